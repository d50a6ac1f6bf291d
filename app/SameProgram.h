#pragma once
// Whether another process runs this very program file: the same file by identity (volume serial number
// and file index), not by name, so a look-alike elsewhere or under another name is never taken for it.

#include <windows.h>

// `process` needs PROCESS_QUERY_LIMITED_INFORMATION. False when either program file cannot be told.
bool RunsThisProgram(HANDLE process);
