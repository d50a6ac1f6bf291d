/*
 * Turns the user's path into a native one, splits it into parent and last name, and opens the two
 * in that order so that the last name is looked up through the parent's handle. Open lets the
 * host's care check before and after the folder itself is opened, and stores the handles only when
 * every check has passed. Remove and StillThere then work from those handles and never from the
 * path. The parent's handle outlives Close, because StillThere needs it.
 */
#include "erase/RootFolder.h"

#include <cstring>
#include <vector>

#include "base/SysUtils.h"

#include "erase/FolderListing.h"

namespace
{

constexpr nt::Status kStatusObjectPathSyntaxBad = static_cast<nt::Status>(0xC000003B);

// Turns off the file-system redirection of a 32-bit process on 64-bit Windows for its lifetime; does
// nothing elsewhere (the calls are missing or report failure).
class RedirectionOff
{
  public:
    RedirectionOff()
    {
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        disable_ = reinterpret_cast<Disable>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64DisableWow64FsRedirection")));
        revert_ =
            reinterpret_cast<Revert>(reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64RevertWow64FsRedirection")));
        // Both calls must exist before redirection is turned off, so that it can be turned back
        // on.
        active_ = disable_ && revert_ && disable_(&old_);
    }
    ~RedirectionOff()
    {
        // The setting belongs to the calling thread, so the object must be destroyed on the thread
        // that made it.
        if (active_)
            revert_(old_);
    }
    RedirectionOff(const RedirectionOff&) = delete;
    RedirectionOff& operator=(const RedirectionOff&) = delete;

  private:
    using Disable = BOOL(WINAPI*)(PVOID*);
    using Revert = BOOL(WINAPI*)(PVOID);
    Disable disable_ = nullptr;
    Revert revert_ = nullptr;
    PVOID old_ = nullptr;
    bool active_ = false;
};

bool StartsWithIgnoringCase(const std::wstring& text, size_t at, std::wstring_view prefix)
{
    return text.size() >= at + prefix.size() &&
           base::SameIgnoringCase(std::wstring_view(text).substr(at, prefix.size()), prefix);
}

nt::Status OpenFolder(HANDLE parent, std::wstring_view name, ACCESS_MASK access, NtHandle& folder)
{
    // Without a parent the name is a whole path as the user typed it: letter case is ignored and a
    // link at its end is followed. With a parent the name is matched exactly and a link is opened
    // as itself.
    return nt::OpenRelative(parent, name, access | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            nt::kFolderOpen | (parent ? nt::kFileOpenReparsePoint : 0), folder, nt::kShareAll, !parent)
        .Status;
}

} // namespace

size_t VolumeRootLength(const std::wstring& nativePath)
{
    if (nativePath.compare(0, 4, L"\\??\\") != 0)
        return nativePath.size(); // a form this program does not know is taken as a root
    const int components = StartsWithIgnoringCase(nativePath, 4, L"UNC\\") ? 3 : 1;
    size_t at = 4;
    for (int i = 0; i < components; ++i) {
        const size_t separator = nativePath.find(L'\\', at);
        if (separator == std::wstring::npos)
            return nativePath.size();
        at = separator + 1;
    }
    return at;
}

std::wstring NativeFolderPath(const std::wstring& path)
{
    const auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    std::wstring native;
    size_t at = 0;
    // The slash after the colon is required: "C:a" depends on the drive's current folder, so it is
    // left to the system's parse below.
    if (path.size() >= 3 && path[1] == L':' && slash(path[2]) &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'))) {
        native = L"\\??\\" + path.substr(0, 2) + L"\\";
        at = 3;
    } else if (path.size() > 2 && slash(path[0]) && slash(path[1]) && path[2] != L'?' && path[2] != L'.' &&
               !slash(path[2])) {
        // "\\server\share\...": the server and the share are the volume root.
        const auto component = [&](size_t from) {
            size_t end = from;
            while (end < path.size() && !slash(path[end]))
                ++end;
            return end;
        };
        const size_t serverEnd = component(2);
        const size_t shareEnd = serverEnd < path.size() ? component(serverEnd + 1) : serverEnd;
        // A server with no share after it, as in "\\srv" or "\\srv\", names no folder.
        if (serverEnd >= path.size() || shareEnd == serverEnd + 1)
            return {};
        native = L"\\??\\UNC\\" + path.substr(2, serverEnd - 2) + L"\\" +
                 path.substr(serverEnd + 1, shareEnd - serverEnd - 1) + L"\\";
        at = shareEnd;
    }
    if (!native.empty()) {
        // Built here rather than by the system's parse, which drops a last name's trailing blanks and
        // dots and so names a different folder.
        std::vector<std::wstring> names;
        while (at < path.size()) {
            while (at < path.size() && slash(path[at]))
                ++at;
            size_t end = at;
            while (end < path.size() && !slash(path[end]))
                ++end;
            const std::wstring name = path.substr(at, end - at);
            at = end;
            if (name.empty() || name == L".")
                continue;
            // A ".." at the top has nothing to take back and is dropped, so a path cannot climb
            // above its volume root.
            if (name == L"..") {
                if (!names.empty())
                    names.pop_back();
                continue;
            }
            names.push_back(name);
        }
        for (size_t i = 0; i < names.size(); ++i)
            native += (i ? L"\\" : L"") + names[i];
        return native;
    }

    nt::UnicodeString parsed{};
    if (path.empty() || !RtlDosPathNameToNtPathName_U(path.c_str(), &parsed, nullptr, nullptr))
        return {};
    native.assign(parsed.Buffer, parsed.Length / sizeof(WCHAR));
    // The parse allocates its result on the process heap, and it is freed here once native holds a
    // copy.
    HeapFree(GetProcessHeap(), 0, parsed.Buffer);
    const size_t root = VolumeRootLength(native);
    while (native.size() > root && native.back() == L'\\')
        native.pop_back();
    // "\\?\" paths are not normalised by the parse: an empty, "." or ".." component is refused here
    // rather than left to each file system's reading of it.
    for (size_t at2 = root; at2 < native.size();) {
        size_t end = native.find(L'\\', at2);
        if (end == std::wstring::npos)
            end = native.size();
        // For example "\\?\C:\a\..\b" gives an empty result, which Open reports as a bad path.
        if (!IsOneComponent(std::wstring_view(native).substr(at2, end - at2)))
            return {};
        at2 = end + 1;
    }
    return native;
}

nt::Status RootFolder::Open(const std::wstring& path, std::shared_ptr<HostCare> care,
                            const ReportedAttributesFilter& filter)
{
    // Cleared first, so that a failed Open leaves Valid() false even if an earlier one on this
    // object succeeded.
    handle_.reset();
    parent_.reset();
    leaf_.clear();
    nativePath_.clear();
    volumeRoot_ = link_ = alien_ = canDelete_ = false;
    care_ = std::move(care);
    attributes_ = 0;
    index_ = 0;
    volumeSerial_ = 0;
    reportedName_.clear();

    const std::wstring native = NativeFolderPath(path);
    if (native.empty())
        return kStatusObjectPathSyntaxBad;
    const size_t root = VolumeRootLength(native);
    // Refused before anything is opened; volumeRoot_ lets the caller tell this from an ordinary
    // access denial.
    if (native.size() <= root) {
        volumeRoot_ = true;
        return nt::kStatusAccessDenied;
    }
    const size_t cut = native.rfind(L'\\');
    // The volume root keeps its backslash: without it the name is the volume itself.
    const std::wstring parentPath = native.substr(0, cut + 1 == root ? cut + 1 : cut);
    std::wstring leaf = native.substr(cut + 1);
    if (!IsOneComponent(leaf))
        return nt::kStatusObjectNameInvalid;

    // Stays in force until Open returns, so the parent and the folder are both looked up without
    // redirection.
    const RedirectionOff redirection;
    NtHandle parent;
    nt::Status status = OpenFolder(nullptr, parentPath, FILE_TRAVERSE | care_->ParentAccess(), parent);
    if (!nt::Succeeded(status))
        return status;
    std::wstring parentName;
    // May change leaf and fills parentName, so it must run before the open by leaf and the
    // inspection against parentName.
    if (!nt::Succeeded(status = care_->BeforeChosen(parent.get(), leaf, parentName)))
        return status;

    EntryAccess access(*care_, filter);
    NtHandle folder;
    bool canDelete = false;
    if (!nt::Succeeded(status = access.Open(parent.get(), leaf, true, folder, canDelete)))
        return status;
    EntryAccess::Inspection inspection;
    if (!nt::Succeeded(status = access.Inspect(folder.get(), leaf, parentName, inspection, reportedName_)))
        return status;
    if (inspection.Moved)
        return nt::kStatusObjectNameNotFound; // moved away between its parent's open and its own
    // An alien entry passes without the directory attribute, since it is kept as a link and not as
    // a folder to walk.
    if (!(inspection.Attributes & FILE_ATTRIBUTE_DIRECTORY) && !inspection.Alien)
        return nt::kStatusNotADirectory;
    const std::wstring nativePath = parentPath + (parentPath.back() == L'\\' ? L"" : L"\\") + leaf;
    if (!nt::Succeeded(status =
                           care_->AfterChosen(nativePath, parent.get(), leaf, folder.get(), inspection.Alien, index_)))
        return status;
    // From here nothing can fail. The handles are moved, so the locals no longer close them on
    // return.
    handle_ = std::move(folder);
    parent_ = std::move(parent);
    leaf_ = leaf;
    nativePath_ = nativePath;
    canDelete_ = canDelete;
    attributes_ = inspection.Attributes;
    alien_ = inspection.Alien;
    link_ = alien_ || (inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    volumeSerial_ = care_->VolumeSerial(handle_.get());
    return 0;
}

nt::Status RootFolder::Remove()
{
    // These are refused here, before any delete request is made: nothing open, a folder reached
    // through a hidden link, or a handle opened without the right to delete.
    if (!handle_.valid() || alien_ || !canDelete_)
        return nt::kStatusAccessDenied;
    EntryAccess access(*care_, {});
    return access.Dispose(handle_.get(), attributes_);
}

bool RootFolder::StillThere() const
{
    if (!parent_.valid())
        return false;
    NtHandle entry;
    bool canDelete = false;
    // Any answer but a vanished one, access denied included, counts as still there, unless the
    // care knows that the entry is already on its way out.
    return !nt::Vanished(EntryAccess(*care_, {}).Open(parent_.get(), leaf_, false, entry, canDelete)) &&
           !care_->OnItsWayOut(parent_.get(), leaf_);
}
