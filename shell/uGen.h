#pragma once
// uGen: general helpers of the program.

#include <string>

// Folder of the running executable, ending in a backslash: its exact UTF-16 name.
std::wstring GetAppFolder();
