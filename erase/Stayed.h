#pragma once
// What a run leaves behind, entry by entry: where the entry is (for display only: never used to reach
// it), why it stayed, the step that refused it and the status of the call that did. The words for all
// of it are the window's business.

#include <cstdint>
#include <string>
#include <vector>

#include "base/NtApi.h"

enum class StayReason : std::uint8_t {
    InUse,             // another program holds it
    AccessDenied,      // the file system refused the user
    BadName,           // a name Windows cannot open as one entry
    Link,              // a link, left in place (its target is never touched)
    OtherVolume,       // a mount of another volume, never entered
    KeptRecurseOff,    // kept: "Recurse child directories" is off
    KeptSkipMain,      // kept: "Skip main directory"
    KeptExtension,     // kept: "Delete only specific file extensions" does not list its extension
    AtRestart,         // in use now, scheduled for removal at the next restart
    HardLinked,        // secure deletion: other names share its data, which is not overwritten
    Unallocated,       // secure deletion: its allocated ranges cannot be listed, nothing is overwritten
    Moved,             // another program moved or renamed it (or a folder above it) while the run went on
    NotScheduled,      // in use; its path could not be handed to the restart exactly or passes a link
    Grew,              // secure deletion: it kept growing while overwritten, its newest part is not
    PartlyOverwritten, // secure deletion: the run stopped while it was overwritten; it stays, damaged
    Failed,            // any other refusal; the status says which
    StillMarked,       // moved during the run, and its mark for deletion could not be taken back: Wine
                       // removed it at its close only if its old path still led to it; the status says why
};

// The step of an entry's way out at which it stayed.
enum class StayStep : std::uint8_t {
    None,      // nothing refused it: the options kept it, or it waits for the restart with what it holds
    List,      // listing the folder
    Open,      // opening it in its folder, or judging what the opened handle is
    Overwrite, // secure deletion: overwriting its data
    Remove,    // marking it for deletion, or its removal when its handle closed
    Schedule,  // handing it to the removal at the next restart
};

// The reason the status of a refused removal gives.
inline StayReason ReasonOf(nt::Status status)
{
    switch (status) {
    case nt::kStatusSharingViolation:
    case nt::kStatusFileLockConflict:
        return StayReason::InUse;
    case nt::kStatusAccessDenied:
    case nt::kStatusCannotDelete:
        return StayReason::AccessDenied;
    case nt::kStatusObjectNameInvalid:
        return StayReason::BadName;
    default:
        return StayReason::Failed;
    }
}

// Which file an entry is, as its own handle reports it: what tells another process's open handle on it
// from one on a file of the same name elsewhere.
struct FileIdentity {
    std::uint64_t Volume = 0; // the volume's serial number
    std::uint64_t Index = 0;  // the file's index on that volume
    bool Known() const { return Index != 0; }
    bool operator==(const FileIdentity&) const = default;
};

struct StayedEntry {
    // Its own name as its folder listed it; "" with Folder kChosen for the chosen folder itself.
    std::wstring Name;
    StayReason Reason = StayReason::Failed;
    nt::Status Status = 0;
    StayStep Step = StayStep::None;
    // The folder that listed it (see StayedList::AddFolder).
    std::uint32_t Folder = 0;
};

// At most kLimit entries are kept; the rest are only counted. A folder is named once, by its parent's
// index and its own name, however many entries in it or below it stay: a deep tree costs each entry its
// own name only.
class StayedList
{
  public:
    static constexpr std::size_t kLimit = 100000;
    // The chosen folder's index.
    static constexpr std::uint32_t kChosen = 0;

    // Names the subfolder `name` of the folder `parent`, for the entries in it and its own subfolders.
    std::uint32_t AddFolder(std::uint32_t parent, std::wstring name)
    {
        folders_.push_back({parent, std::move(name)});
        return static_cast<std::uint32_t>(folders_.size() - 1);
    }
    // `identity`, when known, says which file the entry is (kept only for entries in use).
    void Add(StayedEntry entry, FileIdentity identity = {})
    {
        if (Full()) {
            ++more_;
            return;
        }
        entries_.push_back(std::move(entry));
        if (identity.Known())
            identities_.push_back({static_cast<std::uint32_t>(entries_.size() - 1), identity});
    }
    // Which file entry `at` (an index into Entries()) is; unknown when it was not told.
    FileIdentity IdentityOf(std::size_t at) const
    {
        std::size_t low = 0, high = identities_.size();
        while (low < high) {
            const std::size_t mid = (low + high) / 2;
            if (identities_[mid].Entry < at)
                low = mid + 1;
            else
                high = mid;
        }
        return low < identities_.size() && identities_[low].Entry == at ? identities_[low].Identity : FileIdentity{};
    }
    // The entries whose file is known, in list order: (entry index, identity).
    struct IdentifiedEntry {
        std::uint32_t Entry = 0;
        FileIdentity Identity;
    };
    const std::vector<IdentifiedEntry>& Identified() const { return identities_; }
    bool Full() const { return entries_.size() >= kLimit; }
    const std::vector<StayedEntry>& Entries() const { return entries_; }
    // Entries beyond the limit, not kept.
    std::uint64_t More() const { return more_; }
    bool Empty() const { return entries_.empty(); }

    // Appends the name of the folder `folder` relative to the chosen folder ("" for the chosen folder).
    void AppendFolderName(std::uint32_t folder, std::wstring& out) const
    {
        std::vector<std::uint32_t> chain;
        for (std::uint32_t at = folder; at != kChosen && at < folders_.size(); at = folders_[at].Parent)
            chain.push_back(at);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (it != chain.rbegin())
                out += L'\\';
            out += folders_[*it].Name;
        }
    }
    // The entry's name relative to the chosen folder, "" for the chosen folder itself; built on each call.
    std::wstring RelativeName(const StayedEntry& entry) const
    {
        std::wstring name;
        AppendFolderName(entry.Folder, name);
        if (!name.empty() && !entry.Name.empty())
            name += L'\\';
        return name += entry.Name;
    }

  private:
    struct FolderName {
        std::uint32_t Parent = kChosen;
        std::wstring Name;
    };
    std::vector<FolderName> folders_{FolderName{}}; // [kChosen] is the chosen folder
    std::vector<StayedEntry> entries_;
    std::vector<IdentifiedEntry> identities_; // ascending by entry
    std::uint64_t more_ = 0;
};
