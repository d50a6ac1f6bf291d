#pragma once
// What the search for holders answers: who holds a file, and how; for each file asked about, its holders.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
