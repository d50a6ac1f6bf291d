#include "erase/RootFolder.h"

namespace
{

constexpr nt::Status kStatusObjectPathSyntaxBad = static_cast<nt::Status>(0xC000003B);
constexpr nt::Status kStatusObjectNameInvalid = static_cast<nt::Status>(0xC0000033);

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
        active_ = disable_ && revert_ && disable_(&old_);
    }
    ~RedirectionOff()
    {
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
           CompareStringOrdinal(text.data() + at, static_cast<int>(prefix.size()), prefix.data(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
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
    nt::UnicodeString parsed{};
    if (path.empty() || !RtlDosPathNameToNtPathName_U(path.c_str(), &parsed, nullptr, nullptr))
        return {};
    std::wstring native(parsed.Buffer, parsed.Length / sizeof(WCHAR));
    HeapFree(GetProcessHeap(), 0, parsed.Buffer);
    const size_t root = VolumeRootLength(native);
    while (native.size() > root && native.back() == L'\\')
        native.pop_back();
    // "\\?\" paths are not normalised by the parse: an empty, "." or ".." component is refused here
    // rather than left to each file system's reading of it.
    for (size_t at = root; at < native.size();) {
        size_t end = native.find(L'\\', at);
        if (end == std::wstring::npos)
            end = native.size();
        if (!IsOneComponent(std::wstring_view(native).substr(at, end - at)))
            return {};
        at = end + 1;
    }
    return native;
}

nt::Status RootFolder::Open(const std::wstring& path, bool guardByName, const ReportedAttributesFilter& filter)
{
    handle_.reset();
    volumeRoot_ = link_ = alien_ = canDelete_ = false;
    guardByName_ = guardByName;
    attributes_ = 0;
    reportedName_.clear();

    const std::wstring native = NativeFolderPath(path);
    if (native.empty())
        return kStatusObjectPathSyntaxBad;
    const size_t root = VolumeRootLength(native);
    if (native.size() <= root) {
        volumeRoot_ = true;
        return nt::kStatusAccessDenied;
    }
    const size_t cut = native.rfind(L'\\');
    // The volume root keeps its backslash: without it the name is the volume itself.
    std::wstring parentPath = native.substr(0, cut + 1 == root ? cut + 1 : cut);
    const std::wstring leaf = native.substr(cut + 1);
    if (!IsOneComponent(leaf))
        return kStatusObjectNameInvalid;

    const RedirectionOff redirection;
    NtHandle parent;
    nt::UnicodeString counted{static_cast<USHORT>(parentPath.size() * sizeof(WCHAR)),
                              static_cast<USHORT>(parentPath.size() * sizeof(WCHAR)), parentPath.data()};
    nt::ObjectAttributes objectAttributes{sizeof(objectAttributes), nullptr, &counted,
                                          nt::kObjCaseInsensitive,  nullptr, nullptr};
    nt::IoStatusBlock io{};
    nt::Status status =
        NtOpenFile(parent.put(), FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &objectAttributes, &io,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                   nt::kFileDirectoryFile | nt::kFileSynchronousIoNonAlert | nt::kFileOpenForBackupIntent);
    if (!nt::Succeeded(status))
        return status;
    std::wstring parentName;
    if (guardByName && !nt::Succeeded(status = QueryReportedName(parent.get(), parentName)))
        return status;

    EntryAccess access(guardByName, filter);
    NtHandle folder;
    bool canDelete = false;
    if (!nt::Succeeded(status = access.Open(parent.get(), leaf, true, folder, canDelete)))
        return status;
    EntryAccess::Inspection inspection;
    if (!nt::Succeeded(status = access.Inspect(folder.get(), leaf, parentName, inspection, reportedName_)))
        return status;
    if (!(inspection.Attributes & FILE_ATTRIBUTE_DIRECTORY) && !inspection.Alien)
        return nt::kStatusNotADirectory;
    handle_ = std::move(folder);
    canDelete_ = canDelete;
    attributes_ = inspection.Attributes;
    alien_ = inspection.Alien;
    link_ = alien_ || (inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return 0;
}

nt::Status RootFolder::Remove()
{
    if (!handle_.valid() || alien_ || !canDelete_)
        return nt::kStatusAccessDenied;
    EntryAccess access(false, {}); // removal needs no name guard, only the handle
    return access.Dispose(handle_.get(), attributes_);
}
