#pragma once
// The command line of Purgewell.com: folders and Windows-style switches ("/Name" or "-Name", any
// letter case, a value after ":"), checked whole before any folder is touched.

#include <string>
#include <vector>

#include "erase/EraseOptions.h"

struct ConsoleRequest {
    // In the order given, exactly as passed.
    std::vector<std::wstring> Folders;
    // Recursive, standard removal unless a switch says otherwise.
    EraseOptions Options;
    bool KeepFolder = false; // /KeepFolder: the folder's own files and the folder itself stay
    bool Yes = false;        // /Y: no question
    bool Preview = false;    // /Preview: nothing is removed
    bool Quiet = false;      // /Quiet: no line per entry that stayed
    bool Help = false;       // /?
    unsigned Workers = 0;    // /Workers:N; 0 for the window's default
    std::wstring Report;     // /Report:FILE as given; empty for none
};

struct ParsedCommandLine {
    ConsoleRequest Request;
    // Why the command line is wrong; empty when it is not.
    std::wstring Error;
};

// `args` are the arguments after the program.
ParsedCommandLine ParseConsoleArguments(const std::vector<std::wstring>& args);
