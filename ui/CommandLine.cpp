/*
 * Splits a command line into arguments and finds the folder that the first one after the program
 * name points to. NextArgument reads one argument at a time, and SplitCommandLine calls it until
 * it yields an empty one. ParamCount and ParamStr split the process's own command line anew on
 * each call.
 */
#include "ui/CommandLine.h"

#include "vcl/SysUtils.h"

#include <windows.h>

namespace {

bool IsSeparator(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // Zero is no separator, or the skipping loop would run past the end of the string.
    return u >= 1 && u <= 32;
}

// Reads one argument starting at p; returns where the scan stopped.
const char* NextArgument(const char* p, std::string& argument)
{
    argument.clear();
    for (;;) {
        while (IsSeparator(*p))
            ++p;
        // Empty quote pairs before an argument are skipped: a "" b gives just a and b.
        if (p[0] == '"' && p[1] == '"')
            p += 2;
        else
            break;
    }
    while (*p != '\0' && !IsSeparator(*p)) {
        // Quotes are dropped and protect the blanks between them: "C:\My Dir"\x is one argument,
        // C:\My Dir\x.
        if (*p == '"') {
            ++p;
            while (*p != '\0' && *p != '"')
                argument += *p++;
            if (*p == '"')
                ++p;
        } else {
            argument += *p++;
        }
    }
    return p;
}

} // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> arguments;
    if (!commandLine)
        return arguments;
    std::string argument;
    for (const char* p = NextArgument(commandLine, argument); !argument.empty(); p = NextArgument(p, argument))
        arguments.push_back(argument);
    return arguments;
}

int ParamCount()
{
    auto arguments = SplitCommandLine(GetCommandLineA());
    return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1;
}

std::string ParamStr(int index)
{
    auto arguments = SplitCommandLine(GetCommandLineA());
    if (index < 0 || static_cast<std::size_t>(index) >= arguments.size())
        return std::string();
    return arguments[index];
}

std::optional<std::string> FolderFromArgument(const std::string& argument)
{
    std::string path = vcl::Trim(argument);
    // A file stands for the folder that holds it.
    if (vcl::FileExists(path))
        return vcl::ExtractFilePath(path);
    if (vcl::DirectoryExists(path))
        return path;
    return std::nullopt;
}

std::optional<std::string> FolderFromCommandLine(const char* commandLine)
{
    auto arguments = SplitCommandLine(commandLine);
    if (arguments.size() < 2)
        return std::nullopt;
    return FolderFromArgument(arguments[1]);
}
