#pragma once
// Asking another program to close, as Windows asks a program at sign-out: a close request to each of its
// top-level windows, and a wait for it to end. Never by force, and never by closing its handles: a handle
// closed under a program can be reused by it for another file, and its next writes would land there.
// Only the very process the search found is asked (its start time and program file compared first), and
// never one the system needs (holders/NeededProcess).

#include <windows.h>

#include <cstdint>

#include "holders/Holder.h"

enum class CloseCheck : std::uint8_t {
    MayAsk,   // the process found, still running, and not one the system needs
    HasEnded, // it ended; its id may be another process's now
    Never,    // the system needs it, or it may not be asked what it is
};

// What may be done about `holder`'s process now, asked of the system.
CloseCheck CheckBeforeClosing(const Holder& holder);

enum class CloseAnswer : std::uint8_t {
    Ended,        // asked, and it ended within the wait
    StillRunning, // asked, and it runs on
    HadEnded,     // nothing sent: it had ended before it was asked
    Never,        // nothing sent: the system needs it, or it may not be asked what it is
};

// Checks again, then asks `holder`'s process to close and waits up to `waitMs` for it to end, handling
// this thread's messages meanwhile. The process stays open from the check to the end of the wait, so no
// other process can take its id in between.
CloseAnswer AskToClose(const Holder& holder, DWORD waitMs);
