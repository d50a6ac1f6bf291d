#pragma once
// Small string and file-system helpers shared by the whole program: 8-bit ANSI strings, and UTF-16
// strings for paths that must hold any name.

#include <string>
#include <string_view>

namespace base
{

// The two texts are the same but for letter case, compared ordinally as the file system compares names.
bool SameIgnoringCase(std::wstring_view a, std::wstring_view b);

// Removes every character with a code of 32 or lower from both ends.
std::string Trim(const std::string& s);
std::wstring Trim(const std::wstring& s);
// The same at the start only.
std::wstring TrimLeft(const std::wstring& s);

// True when the path's attributes can be read and include the directory attribute.
bool DirectoryExists(const std::string& path);
bool DirectoryExists(const std::wstring& path);

// True when an entry of that name exists and is not a directory.
bool FileExists(const std::string& path);
bool FileExists(const std::wstring& path);

// Everything up to and including the last backslash or drive colon; empty when there is none.
// The 8-bit form steps over double-byte characters of `codePage` (0: the ANSI code page), whose
// second byte may be the code of "\" (0x5C in code page 932, as in "ソ" or "表").
std::string ExtractFilePath(const std::string& path, unsigned codePage = 0);
std::wstring ExtractFilePath(const std::wstring& path);

// The form of a path that the file-system calls take at any length up to 32,767 characters: a full
// path of MAX_PATH characters or more gets the "\\?\" (or "\\?\UNC\") prefix, after the usual
// normalisation, so it means what the short form would; shorter paths, device paths and paths that
// are already in that form stay as they are.
std::wstring ExtendedLengthPath(const std::wstring& path);

} // namespace base
