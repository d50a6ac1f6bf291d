#include "vcl/Pump.h"

#include <windows.h>

namespace vcl {

namespace {
unsigned long long callCount = 0;
}

void ProcessMessages()
{
    ++callCount;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

unsigned long long ProcessMessagesCallCount()
{
    return callCount;
}

} // namespace vcl
