// Purgewell.exe started as a user starts it: the main window appears with its caption, centred and
// owned by the application's window that carries the title; the process ends with exit code 0 when
// its message loop takes the end request. The About window is made at start-up too, hidden.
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

struct AboutFound {
    DWORD process;
    HWND window = nullptr;
    int count = 0;
};

BOOL CALLBACK FindAbout(HWND hwnd, LPARAM param)
{
    auto* found = reinterpret_cast<AboutFound*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    char cls[32] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (process == found->process && std::string(cls) == "TFrmAbout") {
        found->window = hwnd;
        ++found->count;
    }
    return TRUE;
}

TEST(StartUp, AboutWindowIsCreatedHiddenBesideTheMainWindow)
{
    std::string exe = ProgramPath();
    std::string commandLine = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << exe;
    Found form{pi.dwProcessId};
    for (int i = 0; i < 200 && !form.form; ++i) {
        Sleep(50);
        EnumWindows(FindForm, reinterpret_cast<LPARAM>(&form));
    }
    ASSERT_NE(nullptr, form.form);
    AboutFound about{pi.dwProcessId};
    EnumWindows(FindAbout, reinterpret_cast<LPARAM>(&about));
    bool visible = about.window && IsWindowVisible(about.window);
    char text[64] = {};
    GetWindowTextA(about.window, text, sizeof text);
    HWND owner = GetWindow(about.window, GW_OWNER);
    HWND application = GetWindow(form.form, GW_OWNER);
    PostThreadMessageA(GetWindowThreadProcessId(form.form, nullptr), WM_QUIT, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 20000));

    EXPECT_EQ(1, about.count); // one instance
    EXPECT_FALSE(visible);
    EXPECT_STREQ("About", text);
    EXPECT_NE(nullptr, owner);
    EXPECT_EQ(application, owner); // the application's window, as for the main window
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

} // namespace
