#include "app/DllSearch.h"

#include <windows.h>

namespace
{
constexpr DWORD kLoadLibrarySearchSystem32 = 0x00000800; // LOAD_LIBRARY_SEARCH_SYSTEM32
}

bool RestrictDllSearchToSystem32()
{
    // Looked up at run time: Vista and an un-updated Windows 7 lack SetDefaultDllDirectories.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    FARPROC proc = GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories");
    if (!proc)
        return false;
    auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void (*)()>(proc));
    return setDefaultDllDirectories(kLoadLibrarySearchSystem32) != FALSE;
}
