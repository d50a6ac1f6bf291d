// One running copy per program folder: a second start in the same folder hands its folder to the running
// copy, which shows itself with it in the field and starts nothing; a copy in another folder runs on its
// own. Real processes of the built program, each copy in a folder of its own.
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Starts the program of `copy` once more with `arguments` and waits for that start to end; its exit code,
// or a code no start gives when it did not end.
DWORD StartAgain(const ProgramCopy& copy, const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + copy.WideExe() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(copy.WideExe().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        copy.WideFolder().c_str(), &startup, &process))
        return 0xFFFF0001;
    CloseHandle(process.hThread);
    DWORD code = 0xFFFF0002;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hProcess);
    return code;
}

TEST(OneCopy, ASecondStartHandsItsFolderToTheRunningCopyWhichShowsItAndStartsNothing)
{
    MarkedTree files;
    files.MakeFile(L"tree\\stays.txt");
    ProgramCopy program;
    ASSERT_TRUE(program.Copied()) << BuiltProgram();
    ASSERT_TRUE(program.Start());
    const HWND form = program.Form();
    // In the tray, as after a close.
    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));

    EXPECT_EQ(0u, StartAgain(program, L"\"" + Widen(files.Walked()) + L"\""));
    EXPECT_TRUE(WaitFor([&] { return program.Control("Edit", files.Walked()) != nullptr; }));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; }));
    EXPECT_EQ(1u, program.FindAll("TForm1", false).size());
    EXPECT_TRUE(program.Running());

    // A start without a folder only brings the window back, the field as it was.
    PostMessageW(form, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }));
    EXPECT_EQ(0u, StartAgain(program, L""));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(form) != FALSE; }));
    EXPECT_NE(nullptr, program.Control("Edit", files.Walked()));

    EXPECT_TRUE(files.Exists(L"tree\\stays.txt")); // nothing was run
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(OneCopy, CopiesInDifferentFoldersRunSideBySide)
{
    ProgramCopy first, second;
    ASSERT_TRUE(first.Copied() && second.Copied()) << BuiltProgram();
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start()); // its own main window appears
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(second.Running());
    EXPECT_NE(first.Form(), second.Form());
}

} // namespace
