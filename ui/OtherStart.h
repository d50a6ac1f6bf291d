#pragma once
// What a later start of the program in the same folder sends the running copy.

#include <windows.h>

// The kind of WM_COPYDATA that carries a later start's folder (UTF-16, without its end; empty: none).
inline constexpr ULONG_PTR kOtherStartData = 0x50574631; // "PWF1"
