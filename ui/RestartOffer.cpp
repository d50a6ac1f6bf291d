/*
 * Puts the restart question in a task dialog and, as a separate step, asks Windows to restart.
 * Neither function calls the other, so the caller has to act on the answer. A dialog that fails or
 * is dismissed counts as Later.
 */
#include "ui/RestartOffer.h"

#include <commctrl.h>

#include <string>

namespace
{

// Both ids stay clear of IDCANCEL (2), which Escape or the close box returns.
constexpr int kRestartNow = 100;
constexpr int kLater = 101;

} // namespace

RestartAnswer AskForRestart(HWND owner, std::uint32_t scheduled)
{
    // A count of 1 reads "1 entry", 3 reads "3 entries". The string must outlive the dialog,
    // because config keeps only its pointer.
    const std::wstring content =
        (scheduled == 1 ? std::wstring(L"1 entry") : std::to_wstring(scheduled) + L" entries") +
        L" will be removed when Windows restarts. Until then they stay where they are.";
    const TASKDIALOG_BUTTON buttons[] = {{kRestartNow, L"&Restart now"}, {kLater, L"&Later"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = L"Purgewell";
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszMainInstruction = L"A restart is needed to finish";
    config.pszContent = content.c_str();
    config.cButtons = static_cast<UINT>(std::size(buttons));
    config.pButtons = buttons;
    config.nDefaultButton = kLater; // Enter never restarts by accident
    int pressed = kLater;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return RestartAnswer::Later;
    return pressed == kRestartNow ? RestartAnswer::Now : RestartAnswer::Later;
}

// True means only that the restart was initiated: ExitWindowsEx returns before programs have
// answered, and one of them may still stop it.
bool RequestSystemRestart()
{
    // The right to shut the system down is held by every interactive user, but off until asked for.
    HANDLE token = nullptr;
    // Failures in this block are not reported here: without the privilege ExitWindowsEx itself
    // fails, and the caller gets false.
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid))
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        CloseHandle(token);
    }
    // No EWX_FORCE: a program with unsaved work may still say no.
    return ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_MAINTENANCE |
                                         SHTDN_REASON_FLAG_PLANNED) != FALSE;
}
