#pragma once
// Small string and file-system helpers shared by the whole program (8-bit ANSI strings).

#include <string>

namespace vcl {

// Removes every character with a code of 32 or lower from both ends.
std::string Trim(const std::string& s);

// True when the path's attributes can be read and include the directory attribute.
bool DirectoryExists(const std::string& path);

// True when an entry of that name exists and is not a directory.
bool FileExists(const std::string& path);

// Everything up to and including the last backslash or drive colon; empty when there is none.
std::string ExtractFilePath(const std::string& path);

} // namespace vcl
