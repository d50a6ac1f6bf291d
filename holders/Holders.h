#pragma once
// Which processes hold files open. Every open handle of another process is found, and a handle counts as
// one on a file when the file it is on has the same identity (volume serial number and file index): never
// by name, so a file of the same name elsewhere is never taken for it. Another process's handle is
// duplicated only to ask which file it is on, and only once its type says it is a disk file; a pipe or a
// device, whose questions can wait for ever, is asked its type alone, on a thread that may be left
// waiting. Nothing here closes, changes or ends anything.

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/UniqueHandles.h"
#include "erase/Stayed.h"

enum class HoldKind : std::uint8_t {
    OpenFile,      // the process has the file open
    OpenFolder,    // the process has the folder open
    CurrentFolder, // it is the process's current folder
};

struct Holder {
    Holder() = default;
    Holder(std::uint32_t processId, std::wstring program, HoldKind kind, std::uint64_t started = 0,
           std::wstring image = {})
        : ProcessId(processId), Program(std::move(program)), Kind(kind), Started(started), Image(std::move(image))
    {
    }

    std::uint32_t ProcessId = 0;
    std::wstring Program; // the program file's name, "Editor.exe"
    HoldKind Kind = HoldKind::OpenFile;
    // Which process had the id when it was found: the system hands an id out again once its process has
    // ended, so the id alone may name another program by the time anything is asked of it.
    std::uint64_t Started = 0; // its start time (the system's 100-ns ticks)
    std::wstring Image;        // its program file's full path
    // The same holder as it is shown: id, program and hold.
    bool operator==(const Holder& other) const
    {
        return ProcessId == other.ProcessId && Program == other.Program && Kind == other.Kind;
    }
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

// The processes the system needs by their id or program name, and this one: never offered to close. The
// names are the safe side only (a user's program of such a name is refused too); the window asks the
// system about the process itself as well (ui/NeededProcess).
bool IsSystemProcess(std::uint32_t processId, const std::wstring& program);

enum class HolderNow : std::uint8_t {
    Running,   // the very process that was found, still running: `process` is open on it
    Ended,     // it ended: its id is free or another process's now
    NotOpened, // it may not be opened (another user's, protected): nothing is known
};

// Opens the process `holder` was found in, for `access` beside the rights to ask its start time and to
// wait for it, and compares its start time and program file with what the search found. While
// `process` stays open the system gives its id to no other process.
HolderNow ReopenHolder(const Holder& holder, DWORD access, base::FileHandle& process);
