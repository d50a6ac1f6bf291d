// Purgewell.exe started as a user starts it: the main window appears with its caption, centred and
// owned by the application's window that carries the title; the process ends with exit code 0 when
// its message loop takes the end request. The About window is made at start-up too, hidden.
// The program runs as a copy in a folder of its own, so no Settings.ini of a developer's run applies.
#include "tests/support/ProgramCopy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(StartUp, MainWindowAppearsAndTheLoopEndsWithExitCodeZero)
{
    ProgramCopy program;
    ASSERT_TRUE(program.Copied()) << BuiltProgram();
    ASSERT_TRUE(program.Start());
    HWND form = program.Form();
    ASSERT_NE(nullptr, form);

    char text[64] = {};
    GetWindowTextA(form, text, sizeof text);
    EXPECT_STREQ("Purgewell v2.6.0.0", text);
    HWND owner = GetWindow(form, GW_OWNER);
    GetWindowTextA(owner, text, sizeof text);
    EXPECT_STREQ("Purgewell", text); // the taskbar entry
    RECT frame{};
    GetWindowRect(form, &frame);
    EXPECT_NEAR(GetSystemMetrics(SM_CXSCREEN) - frame.right, frame.left, 1);

    program.PostQuit();
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), 20000));
    DWORD exitCode = 99;
    GetExitCodeProcess(program.Process(), &exitCode);
    EXPECT_EQ(0u, exitCode);
}

TEST(StartUp, AboutWindowIsCreatedHiddenBesideTheMainWindow)
{
    ProgramCopy program;
    ASSERT_TRUE(program.Copied()) << BuiltProgram();
    ASSERT_TRUE(program.Start());
    HWND form = program.Form();
    ASSERT_NE(nullptr, form);
    const std::vector<HWND> abouts = program.FindAll("TFrmAbout", false);
    HWND about = abouts.empty() ? nullptr : abouts.back();
    bool visible = about && IsWindowVisible(about);
    char text[64] = {};
    GetWindowTextA(about, text, sizeof text);
    HWND owner = GetWindow(about, GW_OWNER);
    HWND application = GetWindow(form, GW_OWNER);
    program.PostQuit();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), 20000));

    EXPECT_EQ(1u, abouts.size()); // one instance
    EXPECT_FALSE(visible);
    EXPECT_STREQ("About", text);
    EXPECT_NE(nullptr, owner);
    EXPECT_EQ(application, owner); // the application's window, as for the main window
}

} // namespace
