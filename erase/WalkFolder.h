#pragma once
// A folder of an erase run as the walk holds it. It stays open until it is complete: its listing is over
// and every subfolder it led to is complete. Whoever completes it decides its fate and tells its parent;
// nobody waits for anybody.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "erase/NtHandle.h"

struct WalkFolder {
    std::shared_ptr<WalkFolder> parent;
    NtHandle owned; // empty for the chosen folder, whose handle belongs to the caller
    HANDLE handle = nullptr;
    std::wstring name;     // as its parent listed it ("" for the chosen folder)
    std::wstring reported; // the name its handle reports, where the host's care judges names
    std::uint64_t index = 0;
    std::uint32_t attributes = 0;
    bool canDelete = false;
    bool chosen = false;
    // Work on this folder not finished yet: its listing (one unit, handed from chunk to chunk), the
    // chunks being handled, and its subfolders.
    std::atomic<int> pending{1};
    // Entries known to stay: kept, left, scheduled for removal at restart, or holding what stayed.
    std::atomic<std::uint32_t> stayed{0};
    // Those of them scheduled for removal at restart.
    std::atomic<std::uint32_t> scheduled{0};
    std::atomic<bool> held{false};
    // Its index in the list of what stayed, given when something in it or below it first stays (under
    // the run's lock of that list).
    static constexpr std::uint32_t kNotInStayed = ~std::uint32_t{0};
    std::uint32_t stayedIndex = kNotInStayed;
    // One listing request at a time on the handle.
    std::mutex listing;
    bool listingDone = false;
    // Where the host's care keeps them (Wine's): the names (hashed, see NameHash) of the entries this run
    // marked for deletion, by which the second look tells an entry whose removal failed at its close.
    std::mutex marksLock;
    std::vector<std::uint64_t> marks;
};

using FolderPtr = std::shared_ptr<WalkFolder>;

// Lets go of a folder without one destructor calling the next all the way up a deep chain.
void Release(FolderPtr folder);

std::uint64_t NameHash(std::wstring_view name);

// The name of `name` in `folder`, relative to the chosen folder (for display, and for the paths the
// system is handed at restart).
std::wstring RelativeName(const WalkFolder& folder, std::wstring_view name);
