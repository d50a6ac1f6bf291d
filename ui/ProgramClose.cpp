#include "ui/ProgramClose.h"

#include "base/UniqueHandles.h"
#include "vcl/Application.h"

namespace
{

BOOL CALLBACK AskWindow(HWND window, LPARAM processId)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId))
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

bool AskToClose(DWORD processId, DWORD waitMs)
{
    const base::FileHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    if (!process.valid())
        return GetLastError() == ERROR_INVALID_PARAMETER; // no such process: it has ended already
    EnumWindows(AskWindow, static_cast<LPARAM>(processId));
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
        const HANDLE waits[] = {process.get()};
        const DWORD woke = MsgWaitForMultipleObjects(1, waits, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0)
            return true;
        if (woke == WAIT_OBJECT_0 + 1)
            vcl::Application.ProcessMessages(); // the window answers while it waits
        else if (woke == WAIT_FAILED)
            return false;
    }
}
