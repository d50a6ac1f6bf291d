// The application's message hook: what the main window takes from the queue before dialog navigation and
// dispatch see it. Escape stops a run; a drop from the shell fills the path field.
#include <windows.h>

#include "ui/RunController.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

void TForm1::InstallMessageHook()
{
    vcl::Application.OnMessage = [this](MSG& msg, bool& handled) {
        if (StopKey(msg)) // the run's own key
            handled = true;
        else
            AppMessage(msg, handled);
    };
}

bool TForm1::StopKey(const MSG& msg)
{
    // Escape in the main window stops a run.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE || !Run().Busy() ||
        (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd)))
        return false;
    Run().Stop();
    return true;
}

void TForm1::AppMessage(MSG& Msg, bool& Handled)
{
    if (Msg.message != WM_DROPFILES)
        return;
    TakeDrop(reinterpret_cast<HDROP>(Msg.wParam));
    Handled = true;
}
