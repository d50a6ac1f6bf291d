// Saving the options when the window closes and at Exit. A failed save leaves the file as it was and
// says so once, with the file and the system's reason: a user whose settings are not kept should know,
// but a full disk should not cost a message at every close. No failure leaves the handler.
#include "base/SystemMessage.h"
#include "base/Trace.h"
#include "settings/Settings.h"
#include "ui/uMain.h"

#include <windows.h>

#include <string>

void TForm1::SaveOptions(const char* when)
{
    try {
        SaveSettings(*this);
        saveFailureTold_ = false;
    } catch (const SettingsWriteError& failure) {
        base::TraceCaughtException(when);
        if (saveFailureTold_)
            return;
        saveFailureTold_ = true; // before the box: its loop may run Exit, which saves again
        const std::wstring text =
            L"The settings could not be saved to " + failure.Path() + L": " + base::SystemMessage(failure.Error());
        MessageBoxW(Handle(), text.c_str(), nullptr, MB_OK | MB_ICONERROR);
    } catch (...) {
        base::TraceCaughtException(when);
    }
}
