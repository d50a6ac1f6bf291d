#include "erase/EraseTree.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// One listing request fills this much; a folder keeps only the part it has not handled yet while it
// waits for a subfolder's walk, so memory follows the depth of the tree and not its size.
constexpr ULONG kListingSize = 64 * 1024;

// One folder on the way down: its handle, the listing results not yet handled, and whether anything
// stays inside it.
struct Frame {
    HANDLE handle = nullptr;
    NtHandle owned; // empty for the chosen folder, whose handle belongs to the caller
    std::uint32_t attributes = 0;
    bool canDelete = false;
    bool held = false;
    bool listingDone = false;
    bool inScratch = false;          // the unhandled results are in the shared listing buffer
    std::vector<unsigned char> kept; // or here, copied when a subfolder's walk begins
    size_t at = 0, end = 0;
    size_t nameLength = 0;    // length of the walk's reported name up to this folder (name guard)
    std::uint64_t index = 0;  // the folder's file index (name guard)
    std::uint32_t stayed = 0; // entries of this folder known to stay: kept, left, or holding what stayed
    std::wstring name;        // as its parent listed it; for the report of what stayed
};

StayReason ReasonOf(nt::Status status)
{
    switch (status) {
    case nt::kStatusSharingViolation:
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

class Walk
{
  public:
    Walk(const RootFolder& root, const EraseOptions& options, const EraseCallbacks& callbacks)
        : options_(options), callbacks_(callbacks), access_(root.GuardByName(), callbacks.ReportedAttributes),
          listing_(kListingSize), twins_(root.Twins()), volumeSerial_(root.VolumeSerial())
    {
        if (root.GuardByName())
            mounts_ = MountTable::Read();
        Frame top;
        top.handle = root.Handle();
        top.index = root.Index();
        frames_.push_back(std::move(top));
        reportedName_ = root.ReportedName();
        frames_.back().nameLength = reportedName_.size();
    }

    EraseCounts Run()
    {
        while (!frames_.empty()) {
            if (StopAsked()) {
                // What was not reached yet stays where it is, the folders on the way included.
                counts_.Stopped = true;
                counts_.RootHeld = true;
                frames_.clear();
                break;
            }
            const nt::FileDirectoryInformation* entry = Next(frames_.back());
            if (!entry) {
                Leave();
                continue;
            }
            if (options_.ReduceMem != kBool32False)
                Sleep(10);
            if (counts_.FileCount % 10 == 0 && callbacks_.Pump)
                callbacks_.Pump();
            if (StopAsked())
                continue;
            // The pump may have run for a while; the entry itself is still where it was in the buffer.
            name_.assign(entry->FileName, entry->FileNameLength / sizeof(WCHAR));
            Handle(entry->FileAttributes);
        }
        return counts_;
    }

  private:
    const nt::FileDirectoryInformation* Next(Frame& frame)
    {
        for (;;) {
            if (frame.at < frame.end) {
                const unsigned char* base = frame.inScratch ? listing_.data() : frame.kept.data();
                const auto* entry = reinterpret_cast<const nt::FileDirectoryInformation*>(base + frame.at);
                frame.at = entry->NextEntryOffset ? frame.at + entry->NextEntryOffset : frame.end;
                return entry;
            }
            if (frame.listingDone)
                return nullptr;
            frame.kept = {};
            nt::IoStatusBlock io{};
            const nt::Status status =
                NtQueryDirectoryFile(frame.handle, nullptr, nullptr, nullptr, &io, listing_.data(), kListingSize,
                                     nt::kFileDirectoryInformation, FALSE, nullptr, FALSE);
            if (status != 0 || io.Information == 0) {
                frame.listingDone = true;
                if (status != nt::kStatusNoMoreFiles && status != 0) {
                    // A folder that cannot be listed (further) holds what was not listed.
                    ++counts_.LeftCount;
                    ++frame.stayed;
                    frame.held = true;
                    Report(Relative(std::wstring_view()), ReasonOf(status), status);
                }
                return nullptr;
            }
            frame.inScratch = true;
            frame.at = 0;
            frame.end = io.Information;
        }
    }

    bool Depth0() const { return frames_.size() == 1; }

    void Count(bool folder)
    {
        if (folder) {
            ++counts_.DirCount;
            if (callbacks_.DirsSoFar)
                callbacks_.DirsSoFar->store(counts_.DirCount, std::memory_order_relaxed);
        } else {
            ++counts_.FileCount;
            if (callbacks_.FilesSoFar)
                callbacks_.FilesSoFar->store(counts_.FileCount, std::memory_order_relaxed);
        }
    }

    bool StopAsked() const { return callbacks_.Stop && callbacks_.Stop->load(std::memory_order_relaxed); }

    // The name of `name` in the folder being walked, relative to the chosen folder (for display only).
    std::wstring Relative(std::wstring_view name) const
    {
        std::wstring relative;
        for (size_t i = 1; i < frames_.size(); ++i)
            relative += (i > 1 ? L"\\" : L"") + frames_[i].name;
        if (!name.empty())
            relative += (relative.empty() ? L"" : L"\\") + std::wstring(name);
        return relative;
    }

    void Report(std::wstring relative, StayReason reason, nt::Status status)
    {
        if (callbacks_.Stayed)
            callbacks_.Stayed->Add({std::move(relative), reason, status});
    }

    // An entry that was to go and stays.
    void Left(bool folder, StayReason reason, nt::Status status = 0)
    {
        Count(folder);
        ++counts_.LeftCount;
        Report(Relative(name_), reason, status);
        Stays();
    }

    void Left(bool folder, nt::Status status) { Left(folder, ReasonOf(status), status); }

    // A file the options keep.
    void Kept()
    {
        Count(false);
        ++counts_.KeptCount;
        Report(Relative(name_), Depth0() ? StayReason::KeptSkipMain : StayReason::KeptRecurseOff, 0);
        Stays();
    }

    void Stays()
    {
        frames_.back().held = true;
        ++frames_.back().stayed;
    }

    void Handle(std::uint32_t listed)
    {
        if (name_ == L"." || name_ == L"..")
            return;
        const bool listedFolder = (listed & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!IsOneComponent(name_)) {
            // Names no handle-relative open can take as one entry.
            Left(listedFolder, StayReason::BadName, nt::kStatusObjectNameInvalid);
            return;
        }
        const bool removeFiles = Depth0() ? options_.SkipMain == kBool32False : options_.Recurse != kBool32False;
        if (!listedFolder && !removeFiles) {
            Kept();
            return;
        }
        if (!listedFolder && !access_.GuardByName()) {
            // Where handles report links, a file opened for delete-on-close is gone at its close.
            const nt::Status status = access_.DeleteFileOnClose(frames_.back().handle, name_);
            if (nt::Succeeded(status) || Vanished(status)) {
                Count(false);
                return;
            }
            if (status != nt::kStatusCannotDelete && status != nt::kStatusAccessDenied &&
                status != nt::kStatusFileIsADirectory) {
                Left(false, status);
                return;
            }
        }
        OpenAndHandle(listedFolder, removeFiles);
    }

    void OpenAndHandle(bool listedFolder, bool removeFiles)
    {
        NtHandle entry;
        bool canDelete = false;
        EntryAccess::Inspection inspection;
        bool list = listedFolder;
        for (int attempt = 0;; ++attempt) {
            nt::Status status = access_.Open(frames_.back().handle, name_, list, entry, canDelete);
            if (Vanished(status)) {
                Count(listedFolder);
                return;
            }
            if (nt::Succeeded(status))
                status = access_.Inspect(entry.get(), name_, std::wstring_view(reportedName_), inspection, childName_);
            if (!nt::Succeeded(status)) {
                Left(listedFolder, status);
                return;
            }
            const bool folder = (inspection.Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // Listed as a file, a folder now: open it again with the right to list it.
            if (folder && !list && !inspection.Alien && !(inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                attempt == 0) {
                list = true;
                continue;
            }
            break;
        }
        const bool folder = (inspection.Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool plainFolder = folder && !(inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT);
        std::uint64_t index = 0;
        if (inspection.Alien || (!folder && access_.GuardByName() && !twins_.Empty() &&
                                 (!nt::Succeeded(QueryFileIndex(entry.get(), index)) || twins_.Holds(index)))) {
            Left(folder || listedFolder, StayReason::Link);
            return;
        }
        if (plainFolder && !SameVolume(entry.get(), index)) {
            Left(true, mountSeen_ ? StayReason::OtherVolume : StayReason::Link);
            return;
        }
        if (plainFolder) {
            Enter(std::move(entry), inspection.Attributes, canDelete, index);
            return;
        }
        if (!folder && !removeFiles) {
            Kept();
            return;
        }
        // A file, or a link of either kind: the entry itself goes, whatever it points to stays.
        if (StopAsked())
            return;
        const nt::Status status =
            canDelete ? access_.Dispose(entry.get(), inspection.Attributes) : nt::kStatusAccessDenied;
        if (nt::Succeeded(status))
            Count(folder);
        else
            Left(folder, status);
    }

    // A folder to enter is on the volume of the folder listing it, not a mount of another one. With the
    // name guard its own parent must be the folder that listed it (a link's target has another), it must
    // not be a Linux mount point, and `index` gets its file index.
    bool SameVolume(HANDLE folder, std::uint64_t& index)
    {
        mountSeen_ = true;
        if (!access_.GuardByName())
            return volumeSerial_ == 0 || QueryVolumeSerial(folder) == volumeSerial_;
        if (mounts_.Holds(childName_))
            return false;
        mountSeen_ = false; // from here on, a link's target
        std::uint64_t holder = 0;
        return nt::Succeeded(QueryFileIndex(folder, index)) &&
               nt::Succeeded(QueryParentIndex(frames_.back().handle, name_, index, holder)) &&
               holder == frames_.back().index;
    }

    void Enter(NtHandle folder, std::uint32_t attributes, bool canDelete, std::uint64_t index)
    {
        Frame& parent = frames_.back();
        if (parent.inScratch) {
            // The shared buffer is about to serve the subfolder: keep what the parent still has to handle.
            parent.kept.assign(listing_.begin() + static_cast<std::ptrdiff_t>(parent.at),
                               listing_.begin() + static_cast<std::ptrdiff_t>(parent.end));
            parent.end -= parent.at;
            parent.at = 0;
            parent.inScratch = false;
        }
        ++counts_.DirCount;
        Frame child;
        child.handle = folder.get();
        child.owned = std::move(folder);
        child.attributes = attributes;
        child.canDelete = canDelete;
        child.index = index;
        child.name = name_;
        if (access_.GuardByName()) {
            reportedName_ = childName_;
            child.nameLength = reportedName_.size();
        }
        frames_.push_back(std::move(child));
    }

    // A folder's listing is over: a subfolder is removed through its handle, the chosen folder is left
    // to the caller.
    void Leave()
    {
        Frame done = std::move(frames_.back());
        frames_.pop_back();
        CountWhatStayedUnseen(done);
        if (frames_.empty()) {
            counts_.RootHeld = done.held;
            return;
        }
        if (StopAsked()) {
            Stays();
            return;
        }
        const nt::Status status =
            done.canDelete ? access_.Dispose(done.handle, done.attributes) : nt::kStatusAccessDenied;
        if (!nt::Succeeded(status)) {
            if (!done.held) {
                ++counts_.LeftCount; // in use or denied, not merely holding what stayed
                Report(Relative(done.name), ReasonOf(status), status);
            }
            Stays();
        }
        if (access_.GuardByName())
            reportedName_.resize(frames_.back().nameLength);
    }

    // A removal can fail when its handle closes (Wine: a folder the user may not write to), and another
    // program can add entries: the folder is listed again, and what it still holds beyond what is known
    // to stay was to go and stays.
    void CountWhatStayedUnseen(Frame& done)
    {
        // A second look, entry by entry, only when the folder holds more than is known to stay.
        if (CountPresent(done.handle, false) <= done.stayed)
            return;
        const std::uint32_t present = CountPresent(done.handle, true);
        if (present > done.stayed) {
            counts_.LeftCount += present - done.stayed;
            done.held = true;
            // The names are not told apart from those already reported: the folder stands for them.
            Report(Relative(done.name), StayReason::Failed, nt::kStatusDirectoryNotEmpty);
        }
    }

    std::uint32_t CountPresent(HANDLE folder, bool openEach)
    {
        std::uint32_t present = 0;
        for (BOOLEAN restart = TRUE;; restart = FALSE) {
            nt::IoStatusBlock io{};
            const nt::Status status =
                NtQueryDirectoryFile(folder, nullptr, nullptr, nullptr, &io, listing_.data(), kListingSize,
                                     nt::kFileDirectoryInformation, FALSE, nullptr, restart);
            if (status != 0 || io.Information == 0)
                return present;
            for (size_t at = 0;;) {
                const auto* entry = reinterpret_cast<const nt::FileDirectoryInformation*>(listing_.data() + at);
                const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(WCHAR));
                if (name != L"." && name != L".." && !(openEach && GoneOnItsOwn(folder, name)))
                    ++present;
                if (entry->NextEntryOffset == 0)
                    break;
                at += entry->NextEntryOffset;
            }
        }
    }

    // Marked for deletion by someone else, or gone since the listing.
    bool GoneOnItsOwn(HANDLE folder, std::wstring_view name) const
    {
        if (!IsOneComponent(name))
            return false;
        NtHandle entry;
        bool canDelete = false;
        return Vanished(access_.Open(folder, name, false, entry, canDelete));
    }

    const EraseOptions& options_;
    const EraseCallbacks& callbacks_;
    EntryAccess access_;
    std::vector<unsigned char> listing_;
    std::vector<Frame> frames_;
    EraseCounts counts_;
    std::wstring name_;
    // With the name guard: the reported name of the folder being walked, and of the entry just opened.
    std::wstring reportedName_;
    std::wstring childName_;
    const TwinIndexes& twins_;
    ULONG volumeSerial_;
    MountTable mounts_;
    bool mountSeen_ = false;
};

} // namespace

EraseCounts EraseTree(const RootFolder& root, const EraseOptions& options, const EraseCallbacks& callbacks)
{
    if (!root.Valid() || root.IsVolumeRoot() || root.IsLink())
        return {};
    Walk walk(root, options, callbacks);
    return walk.Run();
}

EraseCounts EraseChosenFolder(RootFolder& root, const EraseOptions& options, const EraseCallbacks& callbacks,
                              const std::function<bool()>& removeRoot)
{
    EraseCounts counts = EraseTree(root, options, callbacks);
    if (!root.Valid() || root.IsVolumeRoot())
        return counts;
    if (counts.Stopped) {
        root.Close();
        return counts;
    }
    const bool remove = removeRoot();
    const bool marked = remove && nt::Succeeded(root.Remove());
    root.Close(); // a folder marked for deletion goes with its last handle
    // Under Wine the removal itself happens at that close and can still fail there.
    if (remove && (!marked || root.StillThere()) && !counts.RootHeld) {
        ++counts.LeftCount;
        if (callbacks.Stayed)
            callbacks.Stayed->Add({L"", root.IsLink() ? StayReason::Link : StayReason::Failed, 0});
    }
    return counts;
}
