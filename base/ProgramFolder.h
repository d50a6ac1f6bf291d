#pragma once
// Where the running executable lives: the one lookup the program, its settings file and its Explorer
// entry share.

#include <string>

namespace base
{

// Full path of the running executable, at any length (the buffer grows until the name fits); empty
// when the system cannot give it.
std::string ProgramPath();

// Folder of the running executable, ending in a backslash.
std::string ProgramFolder();

} // namespace base
