#pragma once
// A holder's process opened again later (to ask it to close), only while it is the very process the
// search found: the system hands an id out again once its process has ended.

#include <windows.h>

#include <cstdint>

#include "base/UniqueHandles.h"
#include "holders/Holder.h"

enum class HolderNow : std::uint8_t {
    Running,   // the very process that was found, still running: `process` is open on it
    Ended,     // it ended: its id is free or another process's now
    NotOpened, // it may not be opened (another user's, protected): nothing is known
};

// Opens the process `holder` was found in, for `access` beside the rights to ask its start time and to
// wait for it, and compares its start time and program file with what the search found. While
// `process` stays open the system gives its id to no other process.
HolderNow ReopenHolder(const Holder& holder, DWORD access, base::FileHandle& process);
