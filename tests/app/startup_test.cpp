// Purgewell.exe started as a user starts it: the main window appears with its caption, centred and
// owned by the application's window that carries the title; the process ends with exit code 0 when
// its message loop takes the end request.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string ProgramPath()
{
    // <build>/tests/app/this.exe -> <build>/app/Purgewell.exe
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    for (int i = 0; i < 3; ++i)
        dir.resize(dir.find_last_of('\\'));
    return dir + "\\app\\Purgewell.exe";
}

struct Found {
    DWORD process;
    HWND form = nullptr;
};

BOOL CALLBACK FindForm(HWND hwnd, LPARAM param)
{
    auto* found = reinterpret_cast<Found*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    char cls[32] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (process == found->process && std::string(cls) == "TForm1" && IsWindowVisible(hwnd)) {
        found->form = hwnd;
        return FALSE;
    }
    return TRUE;
}

TEST(StartUp, MainWindowAppearsAndTheLoopEndsWithExitCodeZero)
{
    std::string exe = ProgramPath();
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << exe;
    Found found{pi.dwProcessId};
    for (int i = 0; i < 200 && !found.form; ++i) {
        Sleep(50);
        EnumWindows(FindForm, reinterpret_cast<LPARAM>(&found));
    }
    ASSERT_NE(nullptr, found.form);

    char text[64] = {};
    GetWindowTextA(found.form, text, sizeof text);
    EXPECT_STREQ("Purgewell v2.6.0.0", text);
    HWND owner = GetWindow(found.form, GW_OWNER);
    GetWindowTextA(owner, text, sizeof text);
    EXPECT_STREQ("Purgewell", text); // the taskbar entry
    RECT frame{};
    GetWindowRect(found.form, &frame);
    EXPECT_NEAR(GetSystemMetrics(SM_CXSCREEN) - frame.right, frame.left, 1);

    // The end request as the Exit command makes it: a quit message for the UI thread.
    PostThreadMessageA(GetWindowThreadProcessId(found.form, nullptr), WM_QUIT, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 20000));
    DWORD exitCode = 99;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    EXPECT_EQ(0u, exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

} // namespace
