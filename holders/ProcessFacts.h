#pragma once
// What the search remembers of a process it met: its program file, when it started, and which of its
// handles is its current folder.

#include <windows.h>

#include <cstdint>
#include <string>

// Whether another process's memory may be read for its current folder. Reading it stops that process for
// the time of the read on some systems (under Wine the whole prefix waits on it): the search's way says
// (holders/wine/ChooseSearch).
enum class ProcessMemory : std::uint8_t {
    Read,
    LeftAlone, // a current folder is then not told from another open folder
};

struct ProcessFacts {
    std::wstring image;          // the program file's full path, as the system recorded it at the start
    std::uint64_t started = 0;   // its start time (the system's 100-ns ticks); 0 when it cannot be told
    ULONG_PTR currentFolder = 0; // the handle of its current folder; 0 when it is not told
};

// The facts of `process`, opened with PROCESS_QUERY_LIMITED_INFORMATION (and PROCESS_VM_READ for its
// current folder, when `memory` allows reading it).
ProcessFacts FactsOf(HANDLE process, ProcessMemory memory);

// The process's program file, its full path as the system recorded it at the start; "" when not told.
std::wstring ImageOf(HANDLE process);
// The file name of a program file's path: "Editor.exe".
std::wstring FileNameOf(const std::wstring& image);
// When the process started, in the system's 100-ns ticks; 0 when it cannot be told.
std::uint64_t StartOf(HANDLE process);
// The handle of the process's current folder, read through its process parameters when it is of this
// program's kind (both 32-bit or both 64-bit); 0 when it cannot be told.
ULONG_PTR CurrentFolderHandle(HANDLE process);
