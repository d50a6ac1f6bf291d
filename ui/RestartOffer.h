#pragma once
// After a run that left entries to be removed when Windows restarts: the offer to restart now, and the
// system's own restart request.

#include <windows.h>

#include <cstdint>

enum class RestartAnswer { Now, Later };

// Asks whether to restart now ("Restart now") or later ("Later", the default); `scheduled` entries wait
// for the restart.
RestartAnswer AskForRestart(HWND owner, std::uint32_t scheduled);

// Asks Windows to restart as the Start menu does: programs may still ask to save their work, nothing is
// forced. False with the system's error set when the request is refused.
bool RequestSystemRestart();
