#pragma once
// A file the program writes (the settings, a report, a saved list) goes through this: it is made new in
// the target's folder under a name with a random part, by a create that fails when any entry of that
// name exists, so no file, link or hard link someone left there is ever opened. It is written, flushed,
// and then takes the target's name in one rename through its own handle; on any failure it is removed
// through that same handle. Whoever looks at the target finds the old file or the whole new one.
// Errors are the system's codes.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/UniqueHandles.h"

namespace base
{

// Fills `bits` with random bits for a file name; false when there are none to be had.
using RandomBits = bool (*)(std::uint64_t& bits);
// The system's generator.
bool SystemRandomBits(std::uint64_t& bits);

class NewFile
{
  public:
    NewFile() = default;
    ~NewFile(); // a file not put in place is removed
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // ERROR_SUCCESS with a new, empty file beside `target` (a path as the file calls take it), with
    // `attributes` (0 for none). Writing is this object's alone; others may read it. The folder is held
    // open until the end, and the file is put in place in that folder. `random` gives the name's random
    // part (a test passes its own).
    unsigned long Create(const std::wstring& target, unsigned long attributes = 0,
                         RandomBits random = SystemRandomBits);

    HANDLE Handle() const { return file_.get(); }
    // The file's name in the target's folder while it is not in place.
    const std::wstring& Name() const { return name_; }

    unsigned long Write(std::string_view bytes);
    // Flushed to the disk, then renamed over the target in one step; after that the object holds nothing.
    unsigned long PutInPlace();
    // Removed through its own handle.
    void Discard();

  private:
    FileHandle folder_, file_;
    std::wstring name_, targetName_;
};

} // namespace base
