#pragma once
// Which processes hold files open. Every open handle of another process is found, and a handle counts as
// one on a file when the file it is on has the same identity (volume serial number and file index): never
// by name, so a file of the same name elsewhere is never taken for it. Another process's handle is
// duplicated only to ask which file it is on, and only once its type says it is a disk file; a pipe or a
// device, whose questions can wait for ever, is asked its type alone, on a thread that may be left
// waiting. Nothing here closes, changes or ends anything.

#include <cstdint>
#include <string>
#include <vector>

#include "erase/Stayed.h"

enum class HoldKind : std::uint8_t {
    OpenFile,      // the process has the file open
    OpenFolder,    // the process has the folder open
    CurrentFolder, // it is the process's current folder
};

struct Holder {
    std::uint32_t ProcessId = 0;
    std::wstring Program; // the program file's name, "Editor.exe"
    HoldKind Kind = HoldKind::OpenFile;
    bool operator==(const Holder&) const = default;
};

struct HolderSearch {
    // For each file asked about, in the order asked, the processes found holding it (each process once).
    std::vector<std::vector<Holder>> Holders;
    // Processes that may not be opened for the question (another user's, protected): they may hold any.
    std::vector<std::uint32_t> Uninspected;
    // The time ran out, or a handle's question did not come back: the answer may miss holders.
    bool CutShort = false;
};

// Asks the whole system, on the caller's thread (never the window's: it can take a while), for about
// `budgetMs` at most.
HolderSearch FindHolders(const std::vector<FileIdentity>& files, unsigned budgetMs);

// The processes the system needs, and this one: never offered to close.
bool IsSystemProcess(std::uint32_t processId, const std::wstring& program);
