#include "BareWalk.h"

#include <windows.h>

#include "erase/NtApi.h"

namespace
{

constexpr int kPathSize = 32768;

struct Buffers {
    char path[kPathSize];
    wchar_t wide[kPathSize];
};

void Walk(Buffers& b, int length)
{
    const int wideLength = MultiByteToWideChar(CP_THREAD_ACP, 0, b.path, length, b.wide, kPathSize - 4);
    lstrcpyW(b.wide + wideLength, L"*.*");
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW(b.wide, &entry);
    if (listing == INVALID_HANDLE_VALUE)
        return;
    do {
        const wchar_t* n = entry.cFileName;
        if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0)))
            continue;
        const int nameSize = WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, n, -1, b.path + length,
                                                 kPathSize - length - 2, nullptr, nullptr);
        const int childLength = length + nameSize - 1;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                b.path[childLength] = '\\';
                b.path[childLength + 1] = '\0';
                Walk(b, childLength + 1);
                b.path[childLength] = '\0';
            }
            RemoveDirectoryA(b.path);
        } else {
            MultiByteToWideChar(CP_THREAD_ACP, 0, b.path, -1, b.wide, kPathSize);
            nt::UnicodeString native{};
            const bool converted = RtlDosPathNameToNtPathName_U(b.wide, &native, nullptr, nullptr);
            nt::ObjectAttributes attributes{sizeof(attributes),      nullptr, &native,
                                            nt::kObjCaseInsensitive, nullptr, nullptr};
            SetFileAttributesA(b.path, 0);
            if (converted) {
                NtDeleteFile(&attributes);
                HeapFree(GetProcessHeap(), 0, native.Buffer);
            }
        }
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}

} // namespace

void BareWalk(const std::string& folder)
{
    static Buffers buffers;
    if (folder.size() + 1 >= static_cast<size_t>(kPathSize))
        return;
    lstrcpyA(buffers.path, folder.c_str());
    Walk(buffers, static_cast<int>(folder.size()));
}
