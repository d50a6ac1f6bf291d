#include "erase/EraseTree.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr nt::Status kStatusObjectNameNotFound = static_cast<nt::Status>(0xC0000034);
constexpr nt::Status kStatusObjectPathNotFound = static_cast<nt::Status>(0xC000003A);
// One listing request fills this much; a folder keeps only the part it has not handled yet while it
// waits for a subfolder's walk, so memory follows the depth of the tree and not its size.
constexpr ULONG kListingSize = 64 * 1024;

bool Vanished(nt::Status status)
{
    return status == kStatusObjectNameNotFound || status == kStatusObjectPathNotFound;
}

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
    size_t nameLength = 0; // length of the walk's reported name up to this folder (name guard)
};

class Walk
{
  public:
    Walk(const RootFolder& root, const EraseOptions& options, const EraseCallbacks& callbacks)
        : options_(options), callbacks_(callbacks), access_(root.GuardByName(), callbacks.ReportedAttributes),
          listing_(kListingSize)
    {
        Frame top;
        top.handle = root.Handle();
        frames_.push_back(std::move(top));
        reportedName_ = root.ReportedName();
        frames_.back().nameLength = reportedName_.size();
    }

    EraseCounts Run()
    {
        while (!frames_.empty()) {
            const nt::FileDirectoryInformation* entry = Next(frames_.back());
            if (!entry) {
                Leave();
                continue;
            }
            if (options_.ReduceMem != kBool32False)
                Sleep(10);
            if (counts_.FileCount % 10 == 0 && callbacks_.Pump)
                callbacks_.Pump();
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
                frame.listingDone = true; // the end, or a folder that cannot be listed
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
        if (folder)
            ++counts_.DirCount;
        else
            ++counts_.FileCount;
    }

    // An entry that was to go and stays.
    void Left(bool folder)
    {
        Count(folder);
        ++counts_.LeftCount;
        frames_.back().held = true;
    }

    void Handle(std::uint32_t listed)
    {
        if (name_ == L"." || name_ == L"..")
            return;
        const bool listedFolder = (listed & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!IsOneComponent(name_)) {
            Left(listedFolder); // names no handle-relative open can take as one entry
            return;
        }
        const bool removeFiles = Depth0() ? options_.SkipMain == kBool32False : options_.Recurse != kBool32False;
        if (!listedFolder && !removeFiles) {
            Count(false);
            ++counts_.KeptCount;
            frames_.back().held = true;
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
                Left(false);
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
                Left(listedFolder);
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
        if (inspection.Alien) {
            Left(folder || listedFolder);
            return;
        }
        if (folder && !(inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            Enter(std::move(entry), inspection.Attributes, canDelete);
            return;
        }
        if (!folder && !removeFiles) {
            Count(false);
            ++counts_.KeptCount;
            frames_.back().held = true;
            return;
        }
        // A file, or a link of either kind: the entry itself goes, whatever it points to stays.
        const nt::Status status =
            canDelete ? access_.Dispose(entry.get(), inspection.Attributes) : nt::kStatusAccessDenied;
        if (nt::Succeeded(status))
            Count(folder);
        else
            Left(folder);
    }

    void Enter(NtHandle folder, std::uint32_t attributes, bool canDelete)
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
        if (frames_.empty()) {
            counts_.RootHeld = done.held;
            return;
        }
        const nt::Status status =
            done.canDelete ? access_.Dispose(done.handle, done.attributes) : nt::kStatusAccessDenied;
        if (!nt::Succeeded(status)) {
            if (!done.held)
                ++counts_.LeftCount; // in use or denied, not merely holding what stayed
            frames_.back().held = true;
        }
        if (access_.GuardByName())
            reportedName_.resize(frames_.back().nameLength);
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
    if (removeRoot() && !nt::Succeeded(root.Remove()) && !counts.RootHeld)
        ++counts.LeftCount;
    root.Close(); // a folder marked for deletion goes with its last handle
    return counts;
}
