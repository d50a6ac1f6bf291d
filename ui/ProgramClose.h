#pragma once
// Asking another program to close, as Windows asks a program at sign-out: a close request to each of its
// top-level windows, and a wait for it to end. Never by force, and never by closing its handles: a handle
// closed under a program can be reused by it for another file, and its next writes would land there.

#include <windows.h>

// Asks process `processId` to close and waits up to `waitMs` for it to end, handling this thread's
// messages meanwhile. True when it ended.
bool AskToClose(DWORD processId, DWORD waitMs);
