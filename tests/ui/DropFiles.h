#pragma once
// A drop handle made in this process, as the shell hands one to a window that accepts files: a DROPFILES
// header followed by the ANSI names, each ended by a zero, and one more zero at the end. Drop handles
// are not carried between processes, so tests post them from inside.

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

inline HDROP MakeDrop(const std::vector<std::string>& names)
{
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& name : names)
        size += name.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{10, 10};
    header->fNC = FALSE;
    header->fWide = FALSE;
    char* p = reinterpret_cast<char*>(header + 1);
    for (const std::string& name : names) {
        std::memcpy(p, name.c_str(), name.size() + 1);
        p += name.size() + 1;
    }
    *p = '\0';
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}
