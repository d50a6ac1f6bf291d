#pragma once
// What a run leaves behind, entry by entry: the entry's name relative to the chosen folder (for display
// only: never used to reach the entry), why it stayed, and the status of the call that refused it.

#include <cstdint>
#include <string>
#include <vector>

#include "erase/NtApi.h"

enum class StayReason : std::uint8_t {
    InUse,          // another program holds it
    AccessDenied,   // the file system refused the user
    BadName,        // a name Windows cannot open as one entry
    Link,           // a link, left in place (its target is never touched)
    OtherVolume,    // a mount of another volume, never entered
    KeptRecurseOff, // kept: "Recurse child directories" is off
    KeptSkipMain,   // kept: "Skip main directory"
    KeptExtension,  // kept: "Delete only specific file extensions" does not list its extension
    AtRestart,      // in use now, scheduled for removal at the next restart
    HardLinked,     // secure deletion: other names share its data, which is not overwritten
    Unallocated,    // secure deletion: its allocated ranges cannot be listed, nothing is overwritten
    Moved,          // another program moved or renamed it (or a folder above it) while the run went on
    NotScheduled,   // in use; its path could not be handed to the restart exactly or passes a link
    Grew,           // secure deletion: it kept growing while overwritten, its newest part is not
    Failed,         // any other refusal; the status says which
};

struct StayedEntry {
    std::wstring Name; // relative to the chosen folder, "" for the chosen folder itself
    StayReason Reason = StayReason::Failed;
    nt::Status Status = 0;
};

// At most kLimit entries are kept; the rest are only counted.
class StayedList
{
  public:
    static constexpr std::size_t kLimit = 100000;

    void Add(StayedEntry entry)
    {
        if (entries_.size() < kLimit)
            entries_.push_back(std::move(entry));
        else
            ++more_;
    }
    const std::vector<StayedEntry>& Entries() const { return entries_; }
    // Entries beyond the limit, not kept.
    std::uint64_t More() const { return more_; }
    bool Empty() const { return entries_.empty(); }

  private:
    std::vector<StayedEntry> entries_;
    std::uint64_t more_ = 0;
};

// The reason as the "What stayed" window words it.
inline const wchar_t* ReasonText(StayReason reason)
{
    switch (reason) {
    case StayReason::InUse:
        return L"in use by another program";
    case StayReason::AccessDenied:
        return L"access denied";
    case StayReason::BadName:
        return L"a name Windows cannot open";
    case StayReason::Link:
        return L"a link, left in place";
    case StayReason::OtherVolume:
        return L"another volume";
    case StayReason::KeptRecurseOff:
        return L"kept: Recurse child directories is off";
    case StayReason::KeptSkipMain:
        return L"kept: Skip main directory";
    case StayReason::KeptExtension:
        return L"kept: not in the extension list";
    case StayReason::AtRestart:
        return L"removed at restart";
    case StayReason::HardLinked:
        return L"not overwritten: other names (hard links) share its data";
    case StayReason::Unallocated:
        return L"not overwritten: its allocated ranges cannot be listed";
    case StayReason::Moved:
        return L"moved or renamed during the run";
    case StayReason::NotScheduled:
        return L"in use; not scheduled for restart: its path cannot be handed over exactly";
    case StayReason::Grew:
        return L"not overwritten completely: it grew while being overwritten";
    case StayReason::Failed:
        break;
    }
    return L"could not be removed";
}
