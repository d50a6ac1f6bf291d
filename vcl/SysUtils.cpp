/*
 * Trims strings, cuts paths and tests paths by their attributes, without opening anything.
 */
#include "vcl/SysUtils.h"

#include <windows.h>

namespace vcl {

std::string Trim(const std::string& s)
{
    size_t first = 0, last = s.size();
    // Where char is signed, bytes from 128 up would be negative and trimmed without the cast.
    while (first < last && static_cast<unsigned char>(s[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32)
        --last;
    return s.substr(first, last - first);
}

bool DirectoryExists(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would accept a missing
    // path.
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ExtractFilePath(const std::string& path)
{
    size_t pos = path.find_last_of("\\:");
    // "C:a.txt" gives "C:"; "a/b.txt" gives an empty string.
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

} // namespace vcl
