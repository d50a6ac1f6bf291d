#include "console/ConsoleStop.h"

#include "base/UniqueHandles.h"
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

// The thread that waits for the question's answer, while it waits.
std::mutex questionLock;
base::FileHandle questionThread;

// How long the handler tries to cancel a read that has not begun yet (the asking thread is between its
// look at the stop and the read): far longer than that step takes, short enough to let a close go on.
constexpr int kCancelTries = 200;
constexpr DWORD kCancelPauseMs = 10;

void StopAll()
{
    stopRequested.store(true);
    std::lock_guard lock(runLock);
    if (stoppable)
        stoppable->Stop();
}

// Ends the question's read of the console, so the program goes on as stopped.
void CancelQuestion()
{
    for (int attempt = 0; attempt < kCancelTries; ++attempt) {
        {
            std::lock_guard lock(questionLock);
            if (!questionThread.valid())
                return; // no question, or it has ended
            if (CancelSynchronousIo(questionThread.get()) || GetLastError() != ERROR_NOT_FOUND)
                return; // cancelled, or cancelling cannot be done here
        }
        Sleep(kCancelPauseMs); // nothing pending yet: the asking thread sees the stop or starts its read
    }
}

BOOL WINAPI OnConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        StopAll();
        CancelQuestion();
        return TRUE;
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

void RequestStop()
{
    StopAll();
}

PendingQuestion::PendingQuestion()
{
    HANDLE thread = nullptr;
    // CancelSynchronousIo needs THREAD_TERMINATE on the thread.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, THREAD_TERMINATE, FALSE, 0);
    std::lock_guard lock(questionLock);
    questionThread.reset(thread);
}

PendingQuestion::~PendingQuestion()
{
    std::lock_guard lock(questionLock);
    questionThread.reset();
}
