#include "console/ConsoleStop.h"

#include "erase/EraseRun.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace
{

// The handler runs on a thread of its own that the system starts: what it needs has to outlive any
// one run.
std::atomic<bool> stopRequested{false};
std::mutex runLock;
EraseRun* stoppable = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT: {
        stopRequested.store(true);
        std::lock_guard lock(runLock);
        if (stoppable)
            stoppable->Stop();
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

void WatchConsoleStop()
{
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void SetStoppableRun(EraseRun* run)
{
    std::lock_guard lock(runLock);
    stoppable = run;
    if (run && stopRequested.load())
        run->Stop();
}

bool StopRequested()
{
    return stopRequested.load();
}
