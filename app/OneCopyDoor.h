#pragma once
// The block the copies of the program in one folder share under "<key>-window" (see OneCopy): who
// holds the folder, and the window that takes later starts' folders. 64 bits for the window whatever
// the build, so the 32 and 64-bit programs read one layout.

#include <cstdint>

struct OneCopyDoor {
    std::uint64_t Window;   // set once the claimant can take folders
    std::uint32_t Claimant; // the process id of the copy that holds the folder; 0 for none
    std::uint32_t Reserved;
};
static_assert(sizeof(OneCopyDoor) == 16);
