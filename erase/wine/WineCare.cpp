#include "erase/wine/WineCare.h"

#include "base/SysUtils.h"
#include "erase/EntryAccess.h"
#include "erase/FolderListing.h"
#include "erase/RootFolder.h"
#include "erase/WalkFolder.h"

namespace
{

nt::Status OpenFolder(HANDLE parent, std::wstring_view name, ACCESS_MASK access, NtHandle& folder)
{
    return nt::OpenRelative(parent, name, access | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            nt::kFolderOpen | (parent ? nt::kFileOpenReparsePoint : 0), folder, nt::kShareAll, !parent)
        .Status;
}

// The names listed directly in `folder`, "." and ".." left out.
nt::Status ListNames(HANDLE folder, std::vector<std::wstring>& names)
{
    std::vector<unsigned char> listing(64 * 1024);
    return ListFolder(folder, listing, nt::kFileDirectoryInformation, [&](const ListedEntry& entry) {
        names.emplace_back(entry.Name);
        return true;
    });
}

// A folder's reported name only stands for one folder when no folder on its way from the drive's root
// has a twin that differs only in letter case or trailing blanks and dots: the way is walked again by
// listed names, one match a step, and must end at the folder itself.
nt::Status CheckWayDown(const std::wstring& reported, std::uint64_t index)
{
    if (reported.size() < 7 || reported.compare(0, 4, L"\\??\\") != 0 || reported[5] != L':' || reported[6] != L'\\')
        return 0; // not a drive path: nothing of this kind to check
    NtHandle current;
    nt::Status status = OpenFolder(nullptr, std::wstring_view(reported).substr(0, 7), FILE_LIST_DIRECTORY, current);
    if (!nt::Succeeded(status))
        return status;
    for (size_t at = 7; at < reported.size();) {
        size_t end = reported.find(L'\\', at);
        if (end == std::wstring::npos)
            end = reported.size();
        const std::wstring_view step = std::wstring_view(reported).substr(at, end - at);
        at = end + 1;
        std::vector<std::wstring> names;
        if (!nt::Succeeded(status = ListNames(current.get(), names)))
            return status;
        const std::wstring* match = nullptr;
        for (const std::wstring& name : names) {
            if (!base::SameIgnoringCase(WithoutTrailingBlanksAndDots(name), step))
                continue;
            if (match)
                return kStatusAmbiguousName;
            match = &name;
        }
        if (!match)
            return kStatusAmbiguousName;
        NtHandle next;
        if (!nt::Succeeded(status = OpenFolder(current.get(), *match, FILE_LIST_DIRECTORY, next)))
            return status;
        current = std::move(next);
    }
    std::uint64_t reached = 0;
    if (!nt::Succeeded(status = nt::QueryFileIndex(current.get(), reached)))
        return status;
    return reached == index ? 0 : kStatusAmbiguousName;
}

nt::Status SystemUnmark(HANDLE entry)
{
    nt::FileDispositionInformation keep{FALSE};
    nt::IoStatusBlock io{};
    return NtSetInformationFile(entry, &io, &keep, sizeof(keep), nt::kFileDispositionInformation);
}

} // namespace

WineCare::WineCare(Unmark unmark) : unmark_(unmark ? std::move(unmark) : Unmark(SystemUnmark)) {}

WineCare::~WineCare() = default;

std::shared_ptr<HostCare> MakeWineCare(WineCare::Unmark unmark)
{
    return std::make_shared<WineCare>(std::move(unmark));
}

nt::Status WineCare::BeforeChosen(HANDLE parent, std::wstring& leaf, std::wstring& parentReported)
{
    siblings_.clear();
    twins_ = {};
    parentIndex_ = 0;
    nativePath_.clear();
    std::vector<unsigned char> nameBuffer;
    nt::Status status = 0;
    if (!nt::Succeeded(status = nt::QueryFullName(parent, nameBuffer, parentReported)) ||
        !nt::Succeeded(status = nt::QueryFileIndex(parent, parentIndex_)) ||
        !nt::Succeeded(status = CheckWayDown(parentReported, parentIndex_)) ||
        !nt::Succeeded(status = ListNames(parent, siblings_)))
        return status;
    // The folder is named as its parent lists it; two entries that differ only in letter case leave the
    // name ambiguous.
    const std::wstring* listed = nullptr;
    for (const std::wstring& sibling : siblings_) {
        if (!base::SameIgnoringCase(sibling, leaf))
            continue;
        if (listed)
            return kStatusAmbiguousName;
        listed = &sibling;
    }
    if (listed)
        leaf = *listed;
    return 0;
}

nt::Status WineCare::AfterChosen(const std::wstring& nativePath, HANDLE parent, std::wstring_view leaf, HANDLE folder,
                                 bool& link, std::uint64_t& index)
{
    nativePath_ = nativePath;
    if (link)
        return 0;
    // A link's target can carry the folder's reported name: its own parent, or a twin beside it, tells.
    std::uint64_t holder = 0;
    nt::Status status = 0;
    if (!nt::Succeeded(status = nt::QueryFileIndex(folder, index)) ||
        !nt::Succeeded(status = QueryParentIndex(parent, leaf, index, holder)))
        return status;
    link = holder != parentIndex_;
    const std::wstring_view spelled = WithoutTrailingBlanksAndDots(leaf);
    for (const std::wstring& sibling : siblings_) {
        if (link)
            break;
        if (sibling == leaf || WithoutTrailingBlanksAndDots(sibling) != spelled)
            continue;
        NtHandle twin;
        std::uint64_t twinIndex = 0;
        status = OpenFolder(parent, sibling, FILE_LIST_DIRECTORY, twin);
        // A file (or a link to one) reports its own name, never one below the folder; a twin gone since
        // the listing holds nothing.
        if (status == nt::kStatusNotADirectory || nt::Vanished(status))
            continue;
        // What a twin holds that cannot be read cannot be told from the folder's own entries.
        if (!nt::Succeeded(status) || !nt::Succeeded(nt::QueryFileIndex(twin.get(), twinIndex)) ||
            !nt::Succeeded(twins_.Collect(twin.get())))
            return kStatusAmbiguousName;
        link = twinIndex == index;
    }
    return 0;
}

nt::Status WineCare::JudgeName(HANDLE entry, std::wstring_view name, std::wstring_view parentReported,
                               std::vector<unsigned char>& buffer, bool& link, bool& moved,
                               std::wstring& reported) const
{
    const nt::Status status = nt::QueryFullName(entry, buffer, reported);
    // Wine reports no name for a handle whose path (kept from the open) leads nowhere any more.
    moved = nt::Succeeded(status) && reported.empty();
    link = nt::Succeeded(status) && !moved && !IsReportedChild(reported, parentReported, name);
    return status;
}

bool WineCare::LinkedOutside(HANDLE file) const
{
    // A file that carries the index of an entry of the chosen folder's twins is a link into them (or its
    // index cannot be told).
    std::uint64_t index = 0;
    return !twins_.Empty() && (!nt::Succeeded(nt::QueryFileIndex(file, index)) || twins_.Holds(index));
}

bool WineCare::MayEnter(HANDLE parent, std::uint64_t parentIndex, std::wstring_view name, HANDLE entry,
                        const std::wstring& reported, std::uint64_t& index, StayReason& refused) const
{
    // Not a mount, and its own parent is the folder that listed it (a link's target has another).
    refused = StayReason::OtherVolume;
    if (Mounts().Holds(reported))
        return false;
    refused = StayReason::Link;
    std::uint64_t holder = 0;
    if (!nt::Succeeded(nt::QueryFileIndex(entry, index)))
        return false;
    const nt::Status status = QueryParentIndex(parent, name, index, holder);
    // Its name leads nowhere, or to another folder, since it was opened: it was moved or renamed.
    if (nt::Vanished(status))
        refused = StayReason::Moved;
    return nt::Succeeded(status) && holder == parentIndex;
}

bool WineCare::SameFileStill(HANDLE entry, HANDLE second) const
{
    // Wine opens a handle relative to another by the first one's path, walked again.
    return nt::SameFile(entry, second);
}

bool WineCare::CarriesExactly(const std::wstring& path, const std::vector<std::wstring_view>& steps) const
{
    // Wine's restart hands each path, "\??\" taken off, to the plain path calls: only a drive path whose
    // names those calls keep as they are comes through unchanged.
    if (path.size() < 7 || path.compare(0, 4, L"\\??\\") != 0 || path[5] != L':')
        return false;
    for (const std::wstring_view name : steps) {
        if (WithoutTrailingBlanksAndDots(name).size() != name.size())
            return false;
        for (const wchar_t c : name)
            if (c < 32 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos)
                return false;
    }
    return true;
}

bool WineCare::PlainStep(HANDLE parent, HANDLE step, std::wstring_view name) const
{
    // The one its parent lists, not a Linux link's target, and no mount.
    std::vector<unsigned char> buffer;
    std::wstring reported, child;
    return nt::Succeeded(nt::QueryFullName(parent, buffer, reported)) &&
           nt::Succeeded(nt::QueryFullName(step, buffer, child)) && IsReportedChild(child, reported, name) &&
           !Mounts().Holds(child);
}

const MountTable& WineCare::Mounts() const
{
    std::call_once(mountsRead_, [this] { mounts_ = MountTable::Read(); });
    return mounts_;
}
