/*
 * Trims text, splits paths and asks the file system about names, in 8-bit and UTF-16 forms. The
 * UTF-16 existence checks go through Attributes, which first brings a long path into its extended
 * form, while the 8-bit checks hand the path to the ANSI call as it is. Nothing here keeps state
 * between calls.
 */
#include "base/SysUtils.h"

#include <windows.h>

#include <type_traits>

namespace base
{

namespace
{

template <typename String> String TrimCodes(const String& s, bool trailing = true)
{
    size_t first = 0, last = s.size();
    // The unsigned cast matters for 8-bit text: where char is signed, a letter such as 0xE9 would
    // be negative, pass the test and be trimmed as a blank.
    while (first < last && static_cast<std::make_unsigned_t<typename String::value_type>>(s[first]) <= 32)
        ++first;
    while (trailing && last > first &&
           static_cast<std::make_unsigned_t<typename String::value_type>>(s[last - 1]) <= 32)
        --last;
    return s.substr(first, last - first);
}

DWORD Attributes(const std::wstring& path)
{
    return GetFileAttributesW(ExtendedLengthPath(path).c_str());
}

} // namespace

std::string Trim(const std::string& s)
{
    return TrimCodes(s);
}

std::wstring Trim(const std::wstring& s)
{
    return TrimCodes(s);
}

std::wstring TrimLeft(const std::wstring& s)
{
    return TrimCodes(s, false);
}

bool DirectoryExists(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path)
{
    DWORD attr = Attributes(path);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::wstring& path)
{
    DWORD attr = Attributes(path);
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ExtractFilePath(const std::string& path, unsigned codePage)
{
    // Forward through whole characters: a trail byte of a double-byte character is never a separator.
    size_t end = 0;
    for (size_t i = 0; i < path.size();) {
        const auto byte = static_cast<BYTE>(path[i]);
        // Skipping both bytes keeps a 0x5C trail byte from being taken for a separator: in code
        // page 932, "a\" followed by 0x83 0x5C and "b" gives "a\". A lead byte at the end of the
        // text or before a NUL counts as a single byte, so the index never passes the end.
        if (IsDBCSLeadByteEx(codePage, byte) && i + 1 < path.size() && path[i + 1] != '\0') {
            i += 2;
            continue;
        }
        if (byte == '\\' || byte == ':')
            end = i + 1;
        ++i;
    }
    return path.substr(0, end);
}

std::wstring ExtractFilePath(const std::wstring& path)
{
    size_t pos = path.find_last_of(L"\\:");
    return pos == std::wstring::npos ? std::wstring() : path.substr(0, pos + 1);
}

std::wstring ExtendedLengthPath(const std::wstring& path)
{
    if (path.size() < MAX_PATH || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\"))
        return path;
    // With no buffer the call returns the size including the NUL; the second call returns the
    // length without it. Success therefore means a length below `needed`, and any failure hands
    // back the caller's path unchanged.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return path;
    full.resize(length);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    // A network path swaps its two leading backslashes for the prefix: "\\server\share\x" becomes
    // "\\?\UNC\server\share\x".
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    // Empty views may carry null pointers, so two of them are settled as equal before the call.
    // Lengths are passed because a view need not end in a NUL.
    return a.size() == b.size() && (a.empty() || CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                                      static_cast<int>(b.size()), TRUE) == CSTR_EQUAL);
}

} // namespace base
