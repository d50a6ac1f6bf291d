#include "report/CommandLine.h"

#include "base/SysUtils.h"
#include "erase/FolderChecks.h"
#include "report/FolderSpelling.h"

#include <windows.h>

namespace
{

bool IsSeparator(wchar_t c)
{
    return c >= 1 && c <= 32;
}

// Reads one argument starting at p; returns where the scan stopped.
const wchar_t* NextArgument(const wchar_t* p, std::wstring& argument)
{
    argument.clear();
    for (;;) {
        while (IsSeparator(*p))
            ++p;
        if (p[0] == L'"' && p[1] == L'"')
            p += 2;
        else
            break;
    }
    while (*p != L'\0' && !IsSeparator(*p)) {
        if (*p == L'"') {
            ++p;
            while (*p != L'\0' && *p != L'"')
                argument += *p++;
            if (*p == L'"')
                ++p;
        } else {
            argument += *p++;
        }
    }
    return p;
}

} // namespace

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine)
{
    std::vector<std::wstring> arguments;
    if (!commandLine)
        return arguments;
    std::wstring argument;
    for (const wchar_t* p = NextArgument(commandLine, argument); !argument.empty(); p = NextArgument(p, argument))
        arguments.push_back(argument);
    return arguments;
}

int ParamCount()
{
    auto arguments = SplitCommandLine(GetCommandLineW());
    return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1;
}

std::wstring ParamStr(int index)
{
    auto arguments = SplitCommandLine(GetCommandLineW());
    if (index < 0 || static_cast<std::size_t>(index) >= arguments.size())
        return std::wstring();
    return arguments[index];
}

std::optional<std::wstring> FolderFromArgument(const std::wstring& argument)
{
    // The Explorer entry passes a folder's exact name, and one that ends in blanks can stand beside its
    // twin without them: the argument as passed first, trimmed only when that names nothing.
    const std::wstring trimmed = base::Trim(argument);
    for (const std::wstring& path : {base::TrimLeft(argument), trimmed}) {
        if (FileExistsAsSpelled(path))
            return base::ExtractFilePath(path);
        if (FolderExistsAsSpelled(path))
            return path;
    }
    // A relative path means what the system makes of it here; the erase command refuses it.
    if (IsAbsolutePath(trimmed))
        return std::nullopt;
    if (base::FileExists(trimmed))
        return base::ExtractFilePath(trimmed);
    if (base::DirectoryExists(trimmed))
        return trimmed;
    return std::nullopt;
}

std::optional<std::wstring> FolderFromCommandLine(const wchar_t* commandLine)
{
    auto arguments = SplitCommandLine(commandLine);
    if (arguments.size() < 2)
        return std::nullopt;
    return FolderFromArgument(arguments[1]);
}
