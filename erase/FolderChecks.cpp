#include "erase/FolderChecks.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

#include "base/UniqueHandles.h"
#include "erase/FinalPath.h"
#include "erase/RootFolder.h"

namespace
{

struct Identity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool valid = false;
    bool operator==(const Identity& other) const
    {
        return valid && other.valid && volume == other.volume && high == other.high && low == other.low;
    }
};

Identity IdentityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return {};
    return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, true};
}

Identity IdentityOf(const std::wstring& path)
{
    const base::FileHandle folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, nt::kShareAll, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return folder.valid() ? IdentityOf(folder.get()) : Identity{};
}

// True when `chosen` is `folder` or one of the folders above it, up to its volume root.
bool IsOrHolds(const Identity& chosen, std::wstring folder)
{
    while (!folder.empty()) {
        if (IdentityOf(folder) == chosen)
            return true;
        while (!folder.empty() && folder.back() == L'\\')
            folder.pop_back();
        const size_t cut = folder.rfind(L'\\');
        if (cut == std::wstring::npos)
            break;
        folder.resize(cut + 1);
    }
    return false;
}

// The path of a known folder; empty where the system has none (a 32-bit system has no second Program
// Files folder).
std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::wstring folder = SUCCEEDED(result) && path ? path : L"";
    CoTaskMemFree(path);
    return folder;
}

// Both Program Files folders, where there are two. A 32-bit program on 64-bit Windows is told the
// 32-bit one for FOLDERID_ProgramFiles and nothing for FOLDERID_ProgramFilesX64; the system gives it
// the 64-bit one in ProgramW6432 instead.
std::vector<std::wstring> ProgramFilesFolders()
{
    std::vector<std::wstring> folders = {KnownFolder(FOLDERID_ProgramFiles), KnownFolder(FOLDERID_ProgramFilesX86),
                                         KnownFolder(FOLDERID_ProgramFilesX64)};
    wchar_t native[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(L"ProgramW6432", native, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH)
        folders.emplace_back(native, length);
    return folders;
}

// True when `folder` is one of the folders above the opened folder `chosen`. Each folder above is
// opened and compared by identity; its path serves only to reach it, and the answer only ever refuses.
bool IsInside(HANDLE chosen, const Identity& folder)
{
    std::wstring path = FinalPathOf(chosen);
    for (;;) {
        while (!path.empty() && path.back() == L'\\')
            path.pop_back();
        const size_t cut = path.rfind(L'\\');
        if (cut == std::wstring::npos)
            return false;
        path.resize(cut + 1);
        if (IdentityOf(path) == folder)
            return true;
    }
}

bool IsLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool IsSlash(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsDrivePath(const std::wstring& path, size_t at)
{
    return path.size() >= at + 3 && IsLetter(path[at]) && path[at + 1] == L':' && IsSlash(path[at + 2]);
}

} // namespace

bool IsAbsolutePath(const std::wstring& path)
{
    if (IsDrivePath(path, 0))
        return true;
    if (path.compare(0, 4, L"\\\\?\\") == 0)
        return IsDrivePath(path, 4) ||
               (path.size() > 8 && CompareStringOrdinal(path.data() + 4, 4, L"UNC\\", 4, TRUE) == CSTR_EQUAL);
    // "\\server\share": a server name after two slashes; "\\.\" and "\\?\" name devices, not shares.
    return path.size() > 2 && IsSlash(path[0]) && IsSlash(path[1]) && !IsSlash(path[2]) && path[2] != L'?' &&
           path[2] != L'.';
}

ProtectedFolder ProtectionOf(const RootFolder& root)
{
    if (root.IsVolumeRoot())
        return ProtectedFolder::VolumeRoot;
    const Identity chosen = IdentityOf(root.Handle());
    if (!chosen.valid)
        return ProtectedFolder::None;
    const std::wstring windows = KnownFolder(FOLDERID_Windows);
    if (!windows.empty() && IsOrHolds(chosen, windows))
        return ProtectedFolder::Windows;
    if (!windows.empty() && IsInside(root.Handle(), IdentityOf(windows)))
        return ProtectedFolder::InsideWindows;
    for (const std::wstring& programFiles : ProgramFilesFolders())
        if (!programFiles.empty() && IsOrHolds(chosen, programFiles))
            return ProtectedFolder::ProgramFiles;
    const std::wstring programData = KnownFolder(FOLDERID_ProgramData);
    if (!programData.empty() && IsOrHolds(chosen, programData))
        return ProtectedFolder::ProgramData;
    // The folder of all profiles before the user's own: it holds that too, and more.
    const std::wstring users = KnownFolder(FOLDERID_UserProfiles);
    if (!users.empty() && IsOrHolds(chosen, users))
        return ProtectedFolder::Users;
    const std::wstring profile = KnownFolder(FOLDERID_Profile);
    if (!profile.empty() && IsOrHolds(chosen, profile))
        return ProtectedFolder::Profile;
    return ProtectedFolder::None;
}
