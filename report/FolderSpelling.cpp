#include "report/FolderSpelling.h"

#include <windows.h>

#include "base/SysUtils.h"
#include "erase/FolderChecks.h"
#include "erase/RootFolder.h"

namespace
{

DWORD AttributesAsSpelled(const std::wstring& path)
{
    if (!IsAbsolutePath(path))
        return INVALID_FILE_ATTRIBUTES;
    // "\??\C:\..." with every name as given; its "\\?\" form reaches the file system unparsed.
    std::wstring exact = NativeFolderPath(path);
    if (exact.size() < 4)
        return INVALID_FILE_ATTRIBUTES;
    exact[1] = L'\\';
    return GetFileAttributesW(exact.c_str());
}

bool EndsInSlash(const std::wstring& path)
{
    return !path.empty() && (path.back() == L'\\' || path.back() == L'/');
}

} // namespace

bool FolderExistsAsSpelled(const std::wstring& path)
{
    const DWORD attributes = AttributesAsSpelled(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExistsAsSpelled(const std::wstring& path)
{
    // The native form drops a trailing backslash, which asks for a folder.
    if (EndsInSlash(path))
        return false;
    const DWORD attributes = AttributesAsSpelled(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TypedFolder FolderFromTyped(const std::wstring& text)
{
    TypedFolder typed;
    const std::wstring untrimmed = base::TrimLeft(text);
    typed.Path = base::Trim(text);
    if (untrimmed != typed.Path && FolderExistsAsSpelled(untrimmed)) {
        // "X " and "X" both there: the blank may be the name's or a slip of the keyboard.
        typed.Ambiguous = FolderExistsAsSpelled(typed.Path);
        typed.Path = untrimmed;
    }
    return typed;
}
