#pragma once
// A drop handle made in this process, as the shell hands one to a window that accepts files: a DROPFILES
// header followed by the names (ANSI, or UTF-16 as the shell of today sends them), each ended by a zero,
// and one more zero at the end. Drop handles are not carried between processes, so tests post them from
// inside.

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

template <typename Char> HDROP MakeDropOf(const std::vector<std::basic_string<Char>>& names)
{
    size_t size = sizeof(DROPFILES) + sizeof(Char);
    for (const auto& name : names)
        size += (name.size() + 1) * sizeof(Char);
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{10, 10};
    header->fNC = FALSE;
    header->fWide = sizeof(Char) == sizeof(wchar_t);
    auto* p = reinterpret_cast<Char*>(header + 1);
    for (const auto& name : names) {
        std::memcpy(p, name.c_str(), (name.size() + 1) * sizeof(Char));
        p += name.size() + 1;
    }
    *p = Char(0);
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

inline HDROP MakeDrop(const std::vector<std::string>& names)
{
    return MakeDropOf(names);
}

inline HDROP MakeDrop(const std::vector<std::wstring>& names)
{
    return MakeDropOf(names);
}
