#pragma once
// What became of one folder of the command line: what the summary, the list of what stayed, the exit
// code and the report are made from.

#include <cstdint>
#include <string>

#include "console/ExitCode.h"
#include "erase/EraseRun.h"
#include "holders/HolderLookup.h"

enum class FolderEnd {
    Done,       // the run ended (something may have stayed)
    Stopped,    // Ctrl+C during the run or before it started: nothing was removed after it
    Refused,    // refused before anything of it went; `Reason` says why
    Missing,    // no such folder; `Reason` says so
    Failed,     // the run failed unexpectedly; `Reason` says what
    Declined,   // the question was answered no
    NotStarted, // a stop came before its turn
    Previewed,  // /Preview walked it
};

struct FolderResult {
    std::wstring Path; // as given
    FolderEnd End = FolderEnd::NotStarted;
    std::wstring Reason;
    EraseOutcome Outcome;          // counts and what stayed of a run or a preview
    std::uint64_t Overwritten = 0; // a secure run: the bytes its passes wrote
    HolderLookup Holders;          // who holds what stayed in use, asked once the run is over
    ExitCode Code = ExitCode::Done;
};
