#include "BareWalk.h"

#include <windows.h>

#include "base/NtApi.h"

namespace
{

constexpr int kPathSize = 32768;

// One UTF-16 native path ("\??\C:\...") grown and cut in place as the walk goes down and up.
struct Buffers {
    wchar_t path[kPathSize];
};

// The fastest way to remove a file whose path is known: one open for delete-on-close, one close.
void DeleteOnClose(wchar_t* path, int length)
{
    nt::UnicodeString name{static_cast<USHORT>(length * sizeof(wchar_t)), static_cast<USHORT>(length * sizeof(wchar_t)),
                           path};
    nt::ObjectAttributes attributes{sizeof(attributes), nullptr, &name, nt::kObjCaseInsensitive, nullptr, nullptr};
    nt::IoStatusBlock io{};
    HANDLE handle = nullptr;
    if (nt::Succeeded(NtOpenFile(&handle, DELETE, &attributes, &io,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nt::kFileDeleteOnClose | nt::kFileNonDirectoryFile | nt::kFileOpenReparsePoint)))
        NtClose(handle);
}

void Walk(Buffers& b, int length)
{
    // The listing takes the Win32 form of the path: the same text after the "\??\" prefix.
    lstrcpyW(b.path + length, L"*");
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW(b.path + 4, &entry);
    if (listing == INVALID_HANDLE_VALUE)
        return;
    do {
        const wchar_t* n = entry.cFileName;
        if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0)))
            continue;
        const int nameLength = lstrlenW(n);
        if (length + nameLength + 2 >= kPathSize)
            continue;
        lstrcpyW(b.path + length, n);
        const int childLength = length + nameLength;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                b.path[childLength] = L'\\';
                Walk(b, childLength + 1);
                b.path[childLength] = L'\0';
            }
            RemoveDirectoryW(b.path + 4);
        } else {
            DeleteOnClose(b.path, childLength);
        }
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}

} // namespace

void BareWalk(const std::string& folder)
{
    static Buffers buffers;
    wchar_t wide[MAX_PATH * 4];
    const int length = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide, MAX_PATH * 4);
    if (length <= 0 || length + 8 >= kPathSize)
        return;
    // "\??\" + the folder (which ends in "\"): the Win32 form for the listing starts after the prefix.
    lstrcpyW(buffers.path, L"\\??\\");
    lstrcpyW(buffers.path + 4, wide);
    Walk(buffers, 4 + length - 1);
}
