/*
 * Both entry points go through Check, which reopens the holder's process and turns what it finds
 * into a CloseCheck. CheckBeforeClosing needs the handle only for that answer, while AskToClose
 * keeps it in a local through the close requests and the timed wait.
 */
#include "ui/ProgramClose.h"

#include "base/UniqueHandles.h"
#include "holders/NeededProcess.h"
#include "holders/ReopenHolder.h"
#include "vcl/Application.h"

namespace
{

CloseCheck Check(const Holder& holder, base::FileHandle& process)
{
    switch (ReopenHolder(holder, 0, process)) {
    case HolderNow::Ended:
        return CloseCheck::HasEnded;
    case HolderNow::NotOpened:
        return CloseCheck::Never;
    case HolderNow::Running:
        break;
    }
    return NeededBySystem(process.get(), holder.ProcessId, holder.Program) ? CloseCheck::Never : CloseCheck::MayAsk;
}

// Posting returns at once, so a hung window cannot hold up the enumeration. TRUE keeps it going,
// since one process may own several top-level windows.
BOOL CALLBACK AskWindow(HWND window, LPARAM processId)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId))
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

CloseCheck CheckBeforeClosing(const Holder& holder)
{
    base::FileHandle process;
    return Check(holder, process);
}

CloseAnswer AskToClose(const Holder& holder, DWORD waitMs)
{
    base::FileHandle process;
    switch (Check(holder, process)) {
    case CloseCheck::HasEnded:
        return CloseAnswer::HadEnded;
    case CloseCheck::Never:
        return CloseAnswer::Never;
    case CloseCheck::MayAsk:
        break;
    }
    // Its top-level windows, listed only now that the open process holds its id.
    EnumWindows(AskWindow, static_cast<LPARAM>(holder.ProcessId));
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        // With waitMs 0 the first pass ends here, and the zero-length wait still tells an ended
        // process from a running one.
        if (now >= deadline)
            return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0 ? CloseAnswer::Ended
                                                                          : CloseAnswer::StillRunning;
        const HANDLE waits[] = {process.get()};
        // Only the time left is waited for: if messages wake a 5000 ms wait after 1200 ms, the
        // next lasts at most 3800 ms. A timeout matches no branch below and ends at the deadline
        // test.
        const DWORD woke = MsgWaitForMultipleObjects(1, waits, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0)
            return CloseAnswer::Ended;
        if (woke == WAIT_OBJECT_0 + 1)
            vcl::Application.ProcessMessages(); // the window answers while it waits
        else if (woke == WAIT_FAILED)
            return CloseAnswer::StillRunning;
    }
}
