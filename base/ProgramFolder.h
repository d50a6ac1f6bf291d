#pragma once
// Where the running executable lives: the one lookup the program, its settings file and its Explorer
// entry share. UTF-16, so a folder named in any script is this folder and never an 8-bit look-alike
// ("Zdjęcia" must not become "Zdjecia").

#include <string>

namespace base
{

// Full path of the running executable, at any length (the buffer grows until the name fits); empty
// when the system cannot give it.
std::wstring ProgramPath();

// Folder of the running executable, ending in a backslash.
std::wstring ProgramFolder();

} // namespace base
