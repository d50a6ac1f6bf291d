// One running copy per program folder: a second start in the same folder hands its folder to the running
// copy, which shows itself with it in the field and starts nothing; a copy in another folder runs on its
// own; another program that took the folder's names first gets no start's folder. Real processes of the
// built program, each copy in a folder of its own.
#include "app/OneCopy.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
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

// tests/app/name_squatter.exe, started on the one-copy names of a folder before any copy of the program.
class Squatter
{
  public:
    Squatter(const std::wstring& names, const wchar_t* mode)
    {
        const std::wstring prefix = L"purgewell-squatter-" + std::to_wstring(GetCurrentProcessId());
        ready_ = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-ready").c_str());
        took_ = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-took").c_str());
        std::string path = std::string("Z:") + PURGEWELL_NAME_SQUATTER; // Wine maps the build tree onto Z:
        std::replace(path.begin(), path.end(), '/', '\\');
        std::wstring commandLine = L"\"" + Widen(path) + L"\" \"" + names + L"\" " + mode + L" \"" + prefix + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!ready_ || !took_ ||
            !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return;
        CloseHandle(process.hThread);
        process_ = process.hProcess;
        const HANDLE waits[] = {ready_, process_};
        holding_ = WaitForMultipleObjects(2, waits, FALSE, 60000) == WAIT_OBJECT_0;
    }
    ~Squatter()
    {
        if (process_) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 60000);
            CloseHandle(process_);
        }
        for (HANDLE event : {ready_, took_})
            if (event)
                CloseHandle(event);
    }
    Squatter(const Squatter&) = delete;
    Squatter& operator=(const Squatter&) = delete;

    bool Holding() const { return holding_; }
    // A start handed it a folder.
    bool Took() const { return WaitForSingleObject(took_, 0) == WAIT_OBJECT_0; }

  private:
    HANDLE ready_ = nullptr, took_ = nullptr, process_ = nullptr;
    bool holding_ = false;
};

// Another program of the user took the folder's names first: one that publishes a window as a running
// copy does, one that only claims the folder, one that holds the names and writes nothing. The first
// start shows its own window with its folder; a later start hands its folder to that copy, never to the
// other program.
TEST(OneCopy, NamesTakenByAnotherProgramNeitherReceiveAStartsFolderNorHoldItUp)
{
    for (const std::wstring mode : {L"publish", L"claim", L"hold"}) {
        SCOPED_TRACE(mode == L"publish" ? "publish" : mode == L"claim" ? "claim" : "hold");
        MarkedTree files;
        files.MakeDir(L"tree\\inner");
        files.MakeFile(L"tree\\inner\\stays.txt");
        const std::string tree = files.Walked(), other = files.Path("tree\\inner");
        ProgramCopy program;
        ASSERT_TRUE(program.Copied()) << BuiltProgram();
        const Squatter squatter(OneCopyKey(program.WideFolder()), mode.c_str());
        ASSERT_TRUE(squatter.Holding());

        ASSERT_TRUE(program.Start("\"" + tree + "\""));
        EXPECT_NE(nullptr, program.Control("Edit", tree));
        EXPECT_EQ(0u, StartAgain(program, L"\"" + Widen(other) + L"\""));
        EXPECT_TRUE(WaitFor([&] { return program.Control("Edit", other) != nullptr; }));
        EXPECT_FALSE(squatter.Took());
        EXPECT_TRUE(program.Running());

        EXPECT_TRUE(files.Exists(L"tree\\inner\\stays.txt")); // nothing was run
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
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
