// Purgewell.exe run as a user runs it, from a folder of its own: closing the window hides it to the
// tray and writes Settings.ini beside the executable, the tray icon brings it back, Exit from the tray
// menu ends the process; a settings file with unreadable values does not stop the start.
#include "vcl/CoolTrayIcon.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

std::string BuiltProgram()
{
    // <build>/tests/ui/this.exe -> <build>/app/Purgewell.exe
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    for (int i = 0; i < 3; ++i)
        dir.resize(dir.find_last_of('\\'));
    return dir + "\\app\\Purgewell.exe";
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000)
{
    for (int waited = 0; !condition() && waited < milliseconds; waited += 20)
        Sleep(20);
    return condition();
}

struct Search {
    DWORD process;
    std::string className;
    bool visibleOnly;
    std::string text;
    HWND found = nullptr;
};

BOOL CALLBACK Match(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (process != search->process || search->className != name || (search->visibleOnly && !IsWindowVisible(hwnd)))
        return TRUE;
    if (!search->text.empty()) {
        char text[256] = {};
        SendMessageA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)); // marshalled across processes
        if (search->text != text)
            return TRUE;
    }
    search->found = hwnd;
    return FALSE;
}

// A copy of the program in a new folder under the temp folder, started there; everything goes at the end.
class ProgramCopy
{
  public:
    ProgramCopy()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "purgewell-run-" + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(GetTickCount()) + "\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        exe_ = folder_ + "Purgewell.exe";
        copied_ = CopyFileA(BuiltProgram().c_str(), exe_.c_str(), TRUE) != FALSE;
    }
    ~ProgramCopy()
    {
        if (process_) {
            if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_, 1);
                WaitForSingleObject(process_, 5000);
            }
            CloseHandle(process_);
        }
        DeleteFileA(exe_.c_str());
        DeleteFileA(SettingsPath().c_str());
        RemoveDirectoryA((folder_ + "Target dir").c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool Copied() const { return copied_; }
    const std::string& Folder() const { return folder_; }
    std::string SettingsPath() const { return folder_ + "Settings.ini"; }

    // Starts the copy with the given arguments and waits for its main window.
    bool Start(const std::string& arguments = "")
    {
        std::string commandLine = "\"" + exe_ + "\"" + (arguments.empty() ? "" : " " + arguments);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(exe_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        id_ = pi.dwProcessId;
        return WaitFor([&] { return (form_ = Find("TForm1", true)) != nullptr; });
    }

    HWND Find(const char* className, bool visibleOnly, const std::string& text = "") const
    {
        Search search{id_, className, visibleOnly, text};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND Control(const char* className, const std::string& text) const
    {
        Search search{id_, className, false, text};
        EnumChildWindows(form_, Match, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND Form() const { return form_; }
    bool Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    HANDLE Process() const { return process_; }

  private:
    std::string folder_, exe_;
    bool copied_ = false;
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    HWND form_ = nullptr;
};

std::string Stored(const std::string& path, const char* section, const char* key)
{
    char value[64] = {};
    GetPrivateProfileStringA(section, key, "(missing)", value, sizeof value, path.c_str());
    return value;
}

void PostIconMouse(HWND trayWindow, UINT message)
{
    PostMessageA(trayWindow, vcl::TCoolTrayIcon::kCallbackMessage, vcl::TCoolTrayIcon::kIconId, message);
}

TEST(TrayRun, ClosingHidesToTheTrayTheTrayBringsItBackAndExitEndsTheProcess)
{
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    ASSERT_TRUE(program.Start());
    HWND form = program.Form();
    HWND trayWindow = program.Find("TCoolTrayIconWindow", false);
    ASSERT_NE(nullptr, trayWindow);

    HWND recurse = program.Control("Button", "Recurse child directories");
    ASSERT_NE(nullptr, recurse);
    SendMessageA(recurse, BM_CLICK, 0, 0);
    ASSERT_EQ(BST_CHECKED, SendMessageA(recurse, BM_GETCHECK, 0, 0));

    PostMessageA(form, WM_CLOSE, 0, 0); // the title bar's close button
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
    EXPECT_TRUE(program.Running());
    ASSERT_TRUE(WaitFor([&] { return GetFileAttributesA(program.SettingsPath().c_str()) != INVALID_FILE_ATTRIBUTES; }));
    EXPECT_EQ("-1", Stored(program.SettingsPath(), "Settings", "cbRecurse"));
    EXPECT_EQ("0", Stored(program.SettingsPath(), "Settings", "cbExplorer"));
    EXPECT_EQ("-1", Stored(program.SettingsPath(), "Settings2", "RadioButton1"));

    PostIconMouse(trayWindow, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; }));

    PostMessageA(form, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));

    PostIconMouse(trayWindow, WM_RBUTTONUP);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = program.Find("#32768", true)) != nullptr; }));
    PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0); // "Exit"
    bool shown = false;
    ASSERT_TRUE(WaitFor([&] {
        shown |= IsWindowVisible(form) != FALSE;
        return !program.Running();
    }));
    EXPECT_FALSE(shown);
    DWORD exitCode = 99;
    GetExitCodeProcess(program.Process(), &exitCode);
    EXPECT_EQ(0u, exitCode);
}

TEST(TrayRun, UnreadableSettingsDoNotStopTheStartAndTheCommandLineFolderArrives)
{
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    std::string target = program.Folder() + "Target dir";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    HANDLE h = CreateFileA(program.SettingsPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    const char content[] = "[Settings]\r\ncbRecurse=\x01\x02garbage\r\ncbSkipMain=yes\r\ncbBeep=-1\r\n"
                           "cbWorkBackg=1e\r\n[Settings2]\r\nRadioButton1=maybe\r\n";
    DWORD written = 0;
    WriteFile(h, content, sizeof content - 1, &written, nullptr);
    CloseHandle(h);

    ASSERT_TRUE(program.Start("\"" + target + "\""));
    HWND path = program.Control("Edit", target);
    EXPECT_NE(nullptr, path) << "no field holds " << target;
    HWND beep = program.Control("Button", "Beep when finished");
    ASSERT_NE(nullptr, beep);
    EXPECT_EQ(BST_CHECKED, SendMessageA(beep, BM_GETCHECK, 0, 0));
    HWND recurse = program.Control("Button", "Recurse child directories");
    ASSERT_NE(nullptr, recurse);
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(recurse, BM_GETCHECK, 0, 0));

    PostThreadMessageA(GetWindowThreadProcessId(program.Form(), nullptr), WM_QUIT, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), 20000));
}

} // namespace
