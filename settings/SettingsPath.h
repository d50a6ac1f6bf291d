#pragma once
// Where a settings file lives: beside the executable.

#include <string>

// The file's exact UTF-16 path in the executable's folder: the 8-bit form of a folder outside the code
// page would name its best-fit twin. Keys and values stay 8-bit text of the ANSI code page, as the file
// holds them.
std::wstring SettingsFilePath(const std::string& FileName);
