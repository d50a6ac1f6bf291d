#pragma once
// The full path the system gives for an open file or folder ("\\?\C:\..."), resolved from the handle
// itself: links on the way to it are already followed. Empty when it has none.

#include <windows.h>

#include <string>

std::wstring FinalPathOf(HANDLE handle);
