// One erase run on its own thread: the checks before it, its progress, a stop, and the report of what
// stayed, entry by entry with its reason.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "erase/EraseRun.h"
#include "tests/support/TempTree.h"

namespace
{

constexpr UINT kRunOver = WM_APP + 1;

// A message-only window that receives the run's end message.
class EndWindow
{
  public:
    EndWindow() : hwnd_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~EndWindow() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }
    // Waits for the run's end message; `whileWaiting` runs between messages.
    void WaitForEnd()
    {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.hwnd == hwnd_ && msg.message == kRunOver)
                return;
            DispatchMessageW(&msg);
        }
    }

  private:
    HWND hwnd_;
};

EraseOutcome RunToEnd(const std::wstring& path, const EraseOptions& options, bool removeRoot = true)
{
    EndWindow window;
    EraseRun run;
    run.Start(path, options, removeRoot, window.Handle(), kRunOver);
    window.WaitForEnd();
    return run.Take();
}

EraseOptions Recursive()
{
    EraseOptions options;
    options.Recurse = kBool32True;
    return options;
}

} // namespace

TEST(EraseRun, RefusalsComeBackWithoutAnythingRemoved)
{
    MarkedTree files;
    files.MakeFile(L"tree\\mine.txt");
    const struct {
        std::wstring path;
        Refusal refusal;
    } cases[] = {
        {L"", Refusal::Missing},
        {L"tree", Refusal::NotAbsolute},
        {Widen(files.Path("missing")), Refusal::Missing},
        {L"Q:\\", Refusal::Protected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        ProtectedFolder protection;
        EXPECT_EQ(c.refusal, EraseRun::Check(c.path, protection));
        const EraseOutcome outcome = RunToEnd(c.path, Recursive());
        EXPECT_EQ(c.refusal, outcome.Refused);
        EXPECT_EQ(0u, outcome.Counts.FileCount);
    }
    EXPECT_TRUE(files.Exists(L"tree\\mine.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseRun, WhatStayedIsReportedByNameAndReason)
{
    MarkedTree files;
    files.MakeFile(L"tree\\top.txt");
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\kept.txt");
    files.MakeFile(L"tree\\sub\\held.txt");
    files.MakeDir(L"tree\\sub\\deeper");
    files.MakeFile(L"tree\\sub\\deeper\\kept2.txt");
    // Held open without delete sharing: in use by another program.
    HANDLE held = CreateFileW((L"\\\\?\\" + Widen(files.Path("tree\\sub\\held.txt"))).c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    EraseOptions options; // Recurse off: files below the chosen folder stay
    options.SkipMain = kBool32True;
    EraseOutcome outcome = RunToEnd(Widen(files.Walked()), options, false);
    CloseHandle(held);

    EXPECT_EQ(RunEnd::Done, outcome.End);
    std::map<std::wstring, StayReason> stayed;
    for (const StayedEntry& entry : outcome.Stayed.Entries())
        stayed[outcome.Stayed.RelativeName(entry)] = entry.Reason;
    const std::map<std::wstring, StayReason> expected = {
        {L"top.txt", StayReason::KeptSkipMain},
        {L"sub\\kept.txt", StayReason::KeptRecurseOff},
        {L"sub\\held.txt", StayReason::KeptRecurseOff},
        {L"sub\\deeper\\kept2.txt", StayReason::KeptRecurseOff},
    };
    EXPECT_EQ(expected, stayed);
    EXPECT_EQ(4u, outcome.Counts.KeptCount);

    // With Recurse on, the held file is the one that stays, in use.
    held = CreateFileW((L"\\\\?\\" + Widen(files.Path("tree\\sub\\held.txt"))).c_str(), GENERIC_READ, FILE_SHARE_READ,
                       nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    outcome = RunToEnd(Widen(files.Walked()), Recursive());
    CloseHandle(held);
    ASSERT_EQ(1u, outcome.Stayed.Entries().size());
    EXPECT_EQ(L"sub\\held.txt", outcome.Stayed.RelativeName(outcome.Stayed.Entries()[0]));
    EXPECT_EQ(StayReason::InUse, outcome.Stayed.Entries()[0].Reason);
    // Refused when it was opened to go, with the system's status for it.
    EXPECT_EQ(StayStep::Open, outcome.Stayed.Entries()[0].Step);
    EXPECT_EQ(nt::kStatusSharingViolation, outcome.Stayed.Entries()[0].Status);
    EXPECT_EQ(1u, outcome.Counts.LeftCount);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseRun, AStopEndsTheRunLeavesWhatRemainsAndASecondRunClearsIt)
{
    MarkedTree files;
    for (int d = 0; d < 20; ++d) {
        files.MakeDir(L"tree\\d" + std::to_wstring(d));
        for (int f = 0; f < 50; ++f)
            files.MakeFile(L"tree\\d" + std::to_wstring(d) + L"\\f" + std::to_wstring(f));
    }
    EndWindow window;
    EraseRun run;
    EraseOptions options = Recursive();
    options.ReduceMem = kBool32True; // 10 ms an entry: the run is still going when the stop comes
    run.Start(Widen(files.Walked()), options, true, window.Handle(), kRunOver);
    // Stop once the progress shows the run under way.
    while (run.Progress().FileCount < 20)
        Sleep(1);
    run.Stop();
    window.WaitForEnd();
    const EraseOutcome stopped = run.Take();

    EXPECT_EQ(RunEnd::Stopped, stopped.End);
    EXPECT_GE(stopped.Counts.FileCount, 20u);
    EXPECT_LT(stopped.Counts.FileCount, 1000u);
    EXPECT_TRUE(files.Exists(L"tree"));
    size_t remaining = 0;
    for (int d = 0; d < 20; ++d)
        remaining += files.CountEntries(L"tree\\d" + std::to_wstring(d));
    // Nothing was removed after the stop: what the run counted is what is gone.
    EXPECT_EQ(1000u - stopped.Counts.FileCount, remaining);

    const EraseOutcome second = RunToEnd(Widen(files.Walked()), Recursive());
    EXPECT_EQ(RunEnd::Done, second.End);
    EXPECT_EQ(remaining, second.Counts.FileCount);
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseRun, EveryTreeShapeGoesWithOneWorkerOrMany)
{
    const struct Shape {
        const char* what;
        int width, depth, filesPerFolder;
    } shapes[] = {
        {"flat", 1, 0, 300},                              // one folder of files
        {"deep", 1, 64, 1},                               // 64 levels, a file on each
        {"one top folder", 1, 3, 20}, {"wide", 40, 1, 5}, // many small folders side by side
        {"empty root", 0, 0, 0},
    };
    for (const Shape& shape : shapes) {
        for (const unsigned workers : {1u, 4u}) {
            SCOPED_TRACE(testing::Message() << shape.what << ", " << workers << " workers");
            MarkedTree files;
            unsigned expectedFiles = 0, expectedDirs = 1;
            for (int f = 0; f < (shape.depth == 0 ? shape.filesPerFolder : 0); ++f, ++expectedFiles)
                files.MakeFile(L"tree\\f" + std::to_wstring(f), f % 3 ? 0 : FILE_ATTRIBUTE_READONLY);
            for (int w = 0; w < shape.width && shape.depth > 0; ++w) {
                std::wstring folder = L"tree\\w" + std::to_wstring(w);
                for (int d = 0; d < shape.depth; ++d) {
                    files.MakeDir(folder);
                    ++expectedDirs;
                    for (int f = 0; f < shape.filesPerFolder; ++f, ++expectedFiles)
                        files.MakeFile(folder + L"\\f" + std::to_wstring(f));
                    folder += L"\\d";
                }
            }
            RootFolder root;
            ASSERT_EQ(0, root.Open(Widen(files.Walked()), RunsUnderWine()));
            EraseCallbacks callbacks;
            callbacks.Workers = workers;
            const EraseCounts counts = EraseChosenFolder(root, Recursive(), callbacks, [] { return true; });

            EXPECT_EQ(expectedFiles, counts.FileCount);
            EXPECT_EQ(expectedDirs, counts.DirCount);
            EXPECT_EQ(0u, counts.LeftCount);
            EXPECT_FALSE(files.Exists(L"tree"));
            std::string why;
            EXPECT_TRUE(files.MarkersIntact(why)) << why;
        }
    }
}

TEST(EraseRun, WorkersLeaveAHeldFileAndItsFoldersAndRemoveTheRest)
{
    MarkedTree files;
    for (int d = 0; d < 8; ++d) {
        files.MakeDir(L"tree\\d" + std::to_wstring(d));
        files.MakeDir(L"tree\\d" + std::to_wstring(d) + L"\\inner");
        for (int f = 0; f < 30; ++f)
            files.MakeFile(L"tree\\d" + std::to_wstring(d) + L"\\inner\\f" + std::to_wstring(f));
    }
    HANDLE held = CreateFileW((L"\\\\?\\" + Widen(files.Path("tree\\d5\\inner\\f7"))).c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    const EraseOutcome outcome = RunToEnd(Widen(files.Walked()), Recursive());
    CloseHandle(held);

    EXPECT_EQ(240u, outcome.Counts.FileCount);
    EXPECT_EQ(1u, outcome.Counts.LeftCount);
    ASSERT_EQ(1u, outcome.Stayed.Entries().size());
    EXPECT_EQ(L"d5\\inner\\f7", outcome.Stayed.RelativeName(outcome.Stayed.Entries()[0]));
    EXPECT_EQ(std::vector<std::wstring>{L"d5"}, files.List(L"tree"));
    EXPECT_EQ(std::vector<std::wstring>{L"f7"}, files.List(L"tree\\d5\\inner"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
