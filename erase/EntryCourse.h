#pragma once
// The one place that decides what becomes of an entry, as the walk meets it: first from what its folder
// listed, then from what its handle reports. Nothing is opened or removed here; the walk (EntryWork)
// does what the course says and comes back with the handle's facts when the course is to open it.

#include <cstdint>
#include <string_view>

#include "erase/EraseOptions.h"
#include "erase/ExtensionFilter.h"
#include "erase/Stayed.h"
#include "erase/WalkFolder.h"

// What is known of an entry when it is decided on.
struct EntryFacts {
    std::wstring_view name;
    bool listedFolder = false;
    // From the listing: the worker's file method takes the short way, the caller changes attributes.
    bool shortWay = false;
    bool filtered = false;
    // The facts below come from the entry's own handle.
    bool opened = false;
    bool gone = false;           // gone before it could be opened
    bool attributesKnown = true; // false when a file was judged by its name alone
    std::uint32_t attributes = 0;
    bool link = false;    // a link, or reached through one
    bool moved = false;   // moved or renamed since its folder was opened
    bool mayEnter = true; // a plain folder: on this volume, its own parent the folder that listed it
    StayReason notEntered = StayReason::OtherVolume; // why not
    std::uint64_t index = 0;                         // a plain folder's file index, where the care asks
    bool canDelete = false;
    bool stop = false; // a stop was asked
};

enum class EntryCourse {
    Skip,          // "." and ".."
    BadName,       // stays: no handle-relative open takes it as one entry
    EnterLater,    // a listed folder: opened and judged as a task of its own
    Kept,          // stays: the options keep it
    DeleteOnClose, // a listed file, gone when its delete-on-close handle closes
    JudgeByName,   // a listed file, opened as a file and judged by its name alone
    Open,          // opened and judged in full
    Moved,         // stays: moved or renamed during the run
    Link,          // stays: reached through a link
    NotEntered,    // stays: a folder that may not be entered (another volume, a link's target, moved)
    Enter,         // a plain folder: walked
    Stopped,       // the run stopped before it: stays, uncounted
    Denied,        // stays: the right to delete it was refused
    WouldGo,       // a preview: counted as going
    RemoveEntry,   // a link of either kind, or a folder that is one: the entry itself goes
    RemoveFile,    // a file: the run's file method removes it
};

class EntryRules
{
  public:
    // `deleteOnClose`: the host's delete-on-close takes the entry itself; `judgeByName`: the host's
    // care judges files listed as files by name alone.
    EntryRules(const EraseOptions& options, bool deleteOnClose, bool judgeByName);

    EntryCourse Decide(const WalkFolder& folder, const EntryFacts& entry) const;
    // Why a file the options keep stays.
    StayReason KeptReason(const WalkFolder& folder) const;

  private:
    bool RemoveFiles(const WalkFolder& folder) const;
    // The extension filter lets a file (or a link, by its own name) go.
    bool Wanted(std::wstring_view name) const;

    const EraseOptions& options_;
    const ExtensionFilter filter_;
    const bool preview_;
    const bool deleteOnClose_;
    const bool judgeByName_;
};
