/*
 * Decides whether a chosen folder is one to refuse and words the messages for it. ProtectionOf
 * compares the file-system identity behind the folder's open handle, not its spelling, with the
 * Windows folder, the user's profile and the folders above each. RefusalText turns that verdict
 * into a sentence. IsAbsolutePath judges the text alone, without touching the disk, and
 * NotAbsoluteText words the message for a path that is not absolute.
 */
#include "ui/ChosenFolder.h"

#include <windows.h>

#include <shlobj.h>

#include "base/UniqueHandles.h"
#include "erase/RootFolder.h"

namespace
{

struct Identity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool valid = false;
    // Two failed lookups are not equal although their numbers are all zero, so a folder that
    // cannot be read does not match by accident.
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
    // Only attributes are asked for and all sharing is allowed, so a folder in use elsewhere can
    // still be opened. CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
    const base::FileHandle folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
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
        // The backslash stays: C:\Windows becomes C:\, the root, whereas C: alone would mean the
        // drive's current folder. On the next pass the root loses its backslash, no other is found
        // and the loop ends.
        folder.resize(cut + 1);
    }
    return false;
}

std::wstring WindowsFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    // When the buffer is too small the call returns the size it needs, which is above MAX_PATH, so
    // that case gives an empty string like a failure.
    return length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring ProfileFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, buffer)) ? buffer : L"";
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
    const std::wstring windows = WindowsFolder();
    if (!windows.empty() && IsOrHolds(chosen, windows))
        return ProtectedFolder::Windows;
    const std::wstring profile = ProfileFolder();
    if (!profile.empty() && IsOrHolds(chosen, profile))
        return ProtectedFolder::Profile;
    return ProtectedFolder::None;
}

std::wstring RefusalText(ProtectedFolder reason, const std::wstring& path)
{
    const std::wstring quoted = L"\"" + path + L"\"";
    switch (reason) {
    case ProtectedFolder::VolumeRoot:
        return quoted + L" is the root of a drive or share. Purgewell does not delete a whole drive or share: "
                        L"choose a folder on it.";
    case ProtectedFolder::Windows:
        return quoted + L" is the Windows folder or holds it. Deleting it would break the system.";
    case ProtectedFolder::Profile:
        return quoted + L" is your user profile folder or holds it. Deleting it would remove your own files and "
                        L"settings.";
    // Nothing is refused, so the sentence is empty.
    case ProtectedFolder::None:
        break;
    }
    return {};
}

std::wstring NotAbsoluteText(const std::wstring& path)
{
    return L"\"" + path +
           L"\" is not a full path, so it would name a different folder depending on where Purgewell was "
           L"started. Give the folder with its drive, as in C:\\Folder, or as a network path, as in "
           L"\\\\server\\share\\folder.";
}
