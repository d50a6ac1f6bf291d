/*
 * Looks for an export that Wine's ntdll has and Windows' lacks.
 */
#include "erase/wine/RunsUnderWine.h"

#include <windows.h>

bool RunsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
