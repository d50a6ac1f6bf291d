#pragma once
// How a file that is to go goes: one object per method of the Deletion page, behind one call, chosen
// once per run by MakeFileMethod (ChooseFileMethod.h). A new method is a new file and one line there. The walk has
// opened and judged the file; the method removes it, or says why it stays.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "erase/EntryAccess.h"
#include "erase/NtFiles.h"
#include "erase/Stayed.h"

struct FileToGo {
    HANDLE folder = nullptr;      // the open folder that listed it
    std::wstring_view name;       // as listed
    HANDLE entry = nullptr;       // open on the file itself, judged
    std::uint32_t attributes = 0; // as the entry reports them
    // Its name below the chosen folder, for what the method reports.
    std::function<std::wstring()> relative;
    // The folder's path still leads to the folder, as the host's care sees it (Wine goes by paths).
    std::function<bool()> folderStillThere;
};

struct FileEnd {
    enum class Kind {
        Marked,  // it goes when `marked` closes
        Gone,    // someone else removed it first
        Stays,   // with `reason`, `status` and the `step` that refused it
        Stopped, // a stop came before anything of it was written: it stays, uncounted
    };
    Kind kind = Kind::Stays;
    StayReason reason = StayReason::Failed;
    nt::Status status = 0;
    StayStep step = StayStep::Remove;
    NtHandle marked;
};

class FileMethod
{
  public:
    virtual ~FileMethod() = default;
    virtual FileEnd Remove(const FileToGo& file) = 0;
    // Files listed as files may take the walk's short way: opened, judged and marked in as few requests as
    // the method allows, without this object.
    virtual bool TakesTheShortWay() const { return true; }
};

// Secure deletion: called after each pass over a file has reached the device, with the file's name
// below the chosen folder, the pass (1-based), the passes in all and the bytes the pass wrote.
using PassDoneCallback =
    std::function<void(std::wstring_view name, unsigned pass, unsigned passes, std::uint64_t bytes)>;
// Secure deletion: called after every write of a pass, with the pass (1-based), the passes in all and the
// bytes that write put down; what a progress display follows between two passes.
using WriteDoneCallback = std::function<void(unsigned pass, unsigned passes, std::uint64_t bytes)>;
