#pragma once
// The processes "Close program" never asks: those the system needs, and Purgewell itself. Each is asked of
// the system about the process itself, not told from its name; a question the system does not answer
// counts as a yes (the safe side).

#include <windows.h>

#include <cstdint>
#include <string>

// The processes the system needs by their id or program name, and this one. The names are the safe side
// only (a user's program of such a name is refused too); NeededBySystem asks the system about the process
// itself as well.
bool IsSystemProcess(std::uint32_t processId, const std::wstring& program);

// True when process `processId`, open as `process` (with at least PROCESS_QUERY_LIMITED_INFORMATION),
// is one of them:
//   - this process;
//   - an id or program name of the system's own (IsSystemProcess);
//   - in session 0, where services and the system run (ProcessIdToSessionId);
//   - marked critical: the system stops when it ends (NtQueryInformationProcess, ProcessBreakOnTermination);
//   - a service's process (the service manager's list of running services and their processes,
//     EnumServicesStatusExW);
//   - the shell: the owner of the shell's desktop window (GetShellWindow) or of its taskbar (Shell_TrayWnd);
//   - a program file inside the Windows folder (GetWindowsDirectoryW), compared by final path.
// `program` is the program file's name as the search found it.
bool NeededBySystem(HANDLE process, DWORD processId, const std::wstring& program);
