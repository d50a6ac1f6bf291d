// Purgewell.exe run as a user runs it, from a folder of its own: closing the window hides it to the
// tray and writes Settings.ini beside the executable, the tray icon brings it back, Exit from the tray
// menu ends the process; a settings file with unreadable values does not stop the start.
#include "tests/support/ProgramCopy.h"
#include "vcl/CoolTrayIcon.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Drives the program as a separate process, through window messages alone, and judges it by its
// windows, its settings file and its exit code. Since that process runs at its own pace, a posted
// step is followed by a polling wait before the next one relies on it. One test goes from a click
// through closing, the icon and the menu to the end of the process; the other puts a settings file
// in place before the start, because it checks what start-up makes of it.
std::string Stored(const std::string& path, const char* section, const char* key)
{
    char value[64] = {};
    // The default text tells a missing key or file apart from a stored value.
    GetPrivateProfileStringA(section, key, "(missing)", value, sizeof value, path.c_str());
    return value;
}

void PostIconMouse(HWND trayWindow, UINT message)
{
    // Posted, not sent: a send would return only once the window had handled the message, and an
    // open menu keeps its own loop running until it closes.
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

    HWND recurse = program.Control("Button", "&Recurse child directories");
    ASSERT_NE(nullptr, recurse);
    // Checked before the click, so that the 0 read from the file later must come from the click
    // and not from the starting state.
    ASSERT_EQ(BST_CHECKED, SendMessageA(recurse, BM_GETCHECK, 0, 0)); // a first start recurses
    SendMessageA(recurse, BM_CLICK, 0, 0);
    ASSERT_EQ(BST_UNCHECKED, SendMessageA(recurse, BM_GETCHECK, 0, 0));

    PostMessageA(form, WM_CLOSE, 0, 0); // the title bar's close button
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
    EXPECT_TRUE(program.Running());
    ASSERT_TRUE(WaitFor([&] { return GetFileAttributesA(program.SettingsPath().c_str()) != INVALID_FILE_ATTRIBUTES; }));
    EXPECT_EQ("0", Stored(program.SettingsPath(), "Settings", "cbRecurse"));
    EXPECT_EQ("0", Stored(program.SettingsPath(), "Settings", "cbExplorer"));
    EXPECT_EQ("-1", Stored(program.SettingsPath(), "Settings2", "RadioButton1"));

    PostIconMouse(trayWindow, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; }));

    PostMessageA(form, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));

    PostIconMouse(trayWindow, WM_RBUTTONUP);
    HWND menu = nullptr;
    // #32768 is the system's window class for popup menus; the handle is kept from the poll that
    // finds it.
    ASSERT_TRUE(WaitFor([&] { return (menu = program.Find("#32768", true)) != nullptr; }));
    // A menu just opened by mouse has no item selected: the first Down selects the top item, the
    // second the one below, and Return chooses it.
    PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0); // "Exit"
    bool shown = false;
    ASSERT_TRUE(WaitFor([&] {
        // Gathered over all polls, so a window seen even once on the way out fails the test.
        shown |= IsWindowVisible(form) != FALSE;
        return !program.Running();
    }));
    EXPECT_FALSE(shown);
    // Starts as something other than 0, so a failed query cannot pass for a clean exit.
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
    // Only cbBeep holds a well-formed value, which shows that its bad neighbours do not spoil it.
    // The escape \x02 ends before the g, which is no hex digit.
    const char content[] = "[Settings]\r\ncbRecurse=\x01\x02garbage\r\ncbSkipMain=yes\r\ncbBeep=-1\r\n"
                           "cbWorkBackg=1e\r\n[Settings2]\r\nRadioButton1=maybe\r\n";
    DWORD written = 0;
    // One byte less than the array, to leave the closing zero out of the file.
    WriteFile(h, content, sizeof content - 1, &written, nullptr);
    CloseHandle(h);

    // The quotes keep the folder, whose name has a space, together as one argument.
    ASSERT_TRUE(program.Start("\"" + target + "\""));
    HWND path = program.Control("Edit", target);
    EXPECT_NE(nullptr, path) << "no field holds " << target;
    HWND beep = program.Control("Button", "&Beep when finished");
    ASSERT_NE(nullptr, beep);
    EXPECT_EQ(BST_CHECKED, SendMessageA(beep, BM_GETCHECK, 0, 0));
    HWND recurse = program.Control("Button", "&Recurse child directories");
    ASSERT_NE(nullptr, recurse);
    EXPECT_EQ(BST_CHECKED, SendMessageA(recurse, BM_GETCHECK, 0, 0)); // garbage: as designed

    program.PostQuit();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), 20000));
}

} // namespace
