#pragma once
// What the program asks of the shell's notification area, watched from the test side: the test program's
// own import of Shell_NotifyIconA is pointed at a recorder for the whole run, so every request the tray
// icon makes (and the shell's answer) is seen as the shell gets it.

#include <windows.h>

#include <shellapi.h>

#include <vector>

struct TrayRequest {
    DWORD message; // NIM_ADD, NIM_MODIFY or NIM_DELETE
    NOTIFYICONDATAA data;
    bool result;
};

// The requests made for the icon whose messages go to `trayWindow`, oldest first.
std::vector<TrayRequest> TrayRequestsOf(HWND trayWindow);
