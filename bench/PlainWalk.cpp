/*
 * Deletes a folder's contents depth first, calling itself for each real subfolder and building
 * child paths by appending to the folder text, which must therefore end in a backslash.
 */
#include "PlainWalk.h"

#include <windows.h>

void PlainWalk(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE)
        return;
    std::wstring child;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        child.assign(folder).append(name);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A junction or directory link is not entered, so its target keeps its contents; only
            // the link is removed below.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                PlainWalk(child + L"\\");
            RemoveDirectoryW(child.c_str());
        } else {
            // DeleteFileW refuses a read-only file.
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                SetFileAttributesW(child.c_str(), entry.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            DeleteFileW(child.c_str());
        }
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}
