// One erase run on its own thread: the folder judged before it, its progress, a stop, and the report of
// what stayed, entry by entry with its reason.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/UniqueHandles.h"
#include "erase/EraseRun.h"
#include "tests/support/StayedDump.h"
#include "tests/support/TempTree.h"

namespace
{

// WM_APP starts the range Windows leaves to applications, so this number can't collide with a
// system message reaching the STATIC window.
constexpr UINT kRunOver = WM_APP + 1;

// A message-only window that receives the run's end message.
class EndWindow
{
  public:
    // STATIC is a class the system registers itself, so no window class has to be set up here. The
    // window belongs to the thread that creates it, and that same thread must read its messages
    // and destroy it.
    EndWindow() : hwnd_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~EndWindow() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }
    // An end message waiting, taken from the queue.
    bool EndPosted() const
    {
        MSG msg;
        // Doesn't block, and both ends of the filter are kRunOver, so other messages stay queued.
        // PM_REMOVE consumes the message, so an end message found by one check can't be seen again
        // by the next.
        return PeekMessageW(&msg, hwnd_, kRunOver, kRunOver, PM_REMOVE) != FALSE;
    }
    // Waits for the run's end message.
    void WaitForEnd()
    {
        MSG msg;
        // The null window takes in every message of this thread; those that aren't the end message
        // are dispatched and the wait goes on. GetMessageW gives 0 for WM_QUIT and -1 for an
        // error, and either one ends the loop without the end message. There is no timeout.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.hwnd == hwnd_ && msg.message == kRunOver)
                return;
            DispatchMessageW(&msg);
        }
    }

  private:
    HWND hwnd_;
};

// Does a whole run synchronously: prepare, start, wait for the end message, then take the outcome.
// The window is declared before the run, so it is destroyed after it and its handle stays valid
// for as long as the run object lives.
EraseOutcome RunToEnd(const std::wstring& path, const EraseOptions& options, bool removeRoot = true)
{
    EndWindow window;
    EraseRun run;
    // ADD_FAILURE records the refusal and carries on, because googletest's fatal ASSERT macros
    // can't be used in a function that returns a value. The caller then gets a default outcome.
    if (!run.Start(EraseRun::Prepare(path), options, removeRoot, window.Handle(), kRunOver)) {
        ADD_FAILURE() << "refused";
        return {};
    }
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

TEST(EraseRun, ARefusedFolderStartsNothingPostsNothingAndRemovesNothing)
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
    EndWindow window;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        PreparedFolder folder = EraseRun::Prepare(c.path);
        // Has to be read before the next step, which moves the folder into Start.
        EXPECT_EQ(c.refusal, folder.Refused());
        EraseRun run;
        EXPECT_FALSE(run.Start(std::move(folder), Recursive(), true, window.Handle(), kRunOver));
        EXPECT_FALSE(run.Running());
        EXPECT_FALSE(window.EndPosted());
        EXPECT_EQ(0u, run.Take().Counts.FileCount);
    }
    EXPECT_TRUE(files.Exists(L"tree\\mine.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseRun, TheRunErasesTheFolderThatWasJudgedWhateverItsPathNamesByTheStart)
{
    MarkedTree files;
    for (const wchar_t* name : {L"tree\\a.txt", L"tree\\b.txt", L"tree\\c.txt"})
        files.MakeFile(name);
    PreparedFolder folder = EraseRun::Prepare(Widen(files.Walked()));
    ASSERT_EQ(Refusal::None, folder.Refused());
    // Between the judgement and the start the folder moves away and another one takes its name.
    ASSERT_TRUE(MoveFileA(files.Walked().c_str(), files.Path("judged").c_str()));
    // The path now names a different folder. A run that opened its folder again by path would
    // erase newcomer.txt, which is what the checks below look for.
    files.MakeDir(L"tree");
    files.MakeFile(L"tree\\newcomer.txt");

    EndWindow window;
    EraseRun run;
    ASSERT_TRUE(run.Start(std::move(folder), Recursive(), true, window.Handle(), kRunOver));
    window.WaitForEnd();
    const EraseOutcome outcome = run.Take();

    std::string stayedText;
    for (const StayedEntry& entry : outcome.Stayed.Entries()) {
        const std::wstring name = outcome.Stayed.RelativeName(entry);
        // The names made here are plain ASCII, so narrowing each wide character loses nothing. The
        // text is only printed when the count below is wrong.
        stayedText += std::string(name.begin(), name.end()) + ":" + std::to_string(static_cast<int>(entry.Reason)) +
                      ":" + std::to_string(static_cast<unsigned long>(entry.Status)) + " ";
    }
    EXPECT_EQ(RunEnd::Done, outcome.End);
    // Files that were met are counted whether or not they went, so 3 is expected even where all of
    // them stay reported as moved.
    EXPECT_EQ(3u, outcome.Counts.FileCount) << stayedText << " left " << outcome.Counts.LeftCount;
    EXPECT_TRUE(files.Exists(L"tree\\newcomer.txt"));
    EXPECT_EQ(1u, files.CountEntries(L"tree"));
    // The judged folder's files go, or stay reported as moved: Wine removes by path, and the path no
    // longer names them (on Windows they go through their handles, and the folder with them).
    std::vector<std::wstring> left = files.Exists(L"judged") ? files.List(L"judged") : std::vector<std::wstring>();
    std::vector<std::wstring> moved;
    for (const StayedEntry& entry : outcome.Stayed.Entries())
        if (entry.Reason == StayReason::Moved)
            moved.push_back(entry.Name);
    // The directory listing and the report may come in different orders, so both are sorted before
    // they are compared.
    std::sort(left.begin(), left.end());
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(left, moved);
    // Together with the comparison above, this rules out entries with any other reason: if three
    // files stayed, there must be three entries and all of them Moved.
    EXPECT_EQ(left.size(), outcome.Stayed.Entries().size());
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
    base::FileHandle held = files.Hold(L"tree\\sub\\held.txt");
    ASSERT_TRUE(held.valid());

    EraseOptions options; // Recurse off: files below the chosen folder stay
    // Files directly in the chosen folder stay as well, so with Recurse off no file may go and all
    // four must be reported.
    options.SkipMain = kBool32True;
    EraseOutcome outcome = RunToEnd(Widen(files.Walked()), options, false);
    held.reset();

    EXPECT_EQ(RunEnd::Done, outcome.End);
    // Keyed by relative name, so the comparison doesn't depend on the order in which entries were
    // reported.
    std::map<std::wstring, StayReason> stayed;
    for (const StayedEntry& entry : outcome.Stayed.Entries())
        stayed[outcome.Stayed.RelativeName(entry)] = entry.Reason;
    // held.txt is open during this run, yet its reason is the option and not InUse. The folders
    // sub and deeper also stay, but get no entry of their own.
    const std::map<std::wstring, StayReason> expected = {
        {L"top.txt", StayReason::KeptSkipMain},
        {L"sub\\kept.txt", StayReason::KeptRecurseOff},
        {L"sub\\held.txt", StayReason::KeptRecurseOff},
        {L"sub\\deeper\\kept2.txt", StayReason::KeptRecurseOff},
    };
    EXPECT_EQ(expected, stayed);
    EXPECT_EQ(4u, outcome.Counts.KeptCount);

    // With Recurse on, the held file is the one that stays, in use.
    held = files.Hold(L"tree\\sub\\held.txt");
    ASSERT_TRUE(held.valid());
    outcome = RunToEnd(Widen(files.Walked()), Recursive());
    held.reset();
    // Fatal, because the checks below index the first entry.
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
    // 20 folders of 50 files make the 1000 files that the counts below are measured against.
    for (int d = 0; d < 20; ++d) {
        files.MakeDir(L"tree\\d" + std::to_wstring(d));
        for (int f = 0; f < 50; ++f)
            files.MakeFile(L"tree\\d" + std::to_wstring(d) + L"\\f" + std::to_wstring(f));
    }
    EndWindow window;
    EraseRun run;
    EraseOptions options = Recursive();
    options.ReduceMem = kBool32True; // 10 ms an entry: the run is still going when the stop comes
    ASSERT_TRUE(run.Start(EraseRun::Prepare(Widen(files.Walked())), options, true, window.Handle(), kRunOver));
    // Stop once the progress shows the run under way.
    while (run.Progress().FileCount < 20)
        Sleep(1);
    run.Stop();
    // Stop doesn't replace the end message: a stopped run posts it too, and the outcome is taken
    // only after it.
    window.WaitForEnd();
    const EraseOutcome stopped = run.Take();

    EXPECT_EQ(RunEnd::Stopped, stopped.End);
    // The loop above saw at least 20 files before the stop, so the final count can't be lower;
    // staying below 1000 shows that the stop cut the run short.
    EXPECT_GE(stopped.Counts.FileCount, 20u);
    EXPECT_LT(stopped.Counts.FileCount, 1000u);
    EXPECT_TRUE(files.Exists(L"tree"));
    // Adds up the files still in each folder. A folder that was emptied may itself be gone and has
    // to count as 0. If the run counted 30 files, 970 must remain.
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

// Calls EraseChosenFolder directly instead of going through EraseRun, so that the number of
// workers can be set.
TEST(EraseRun, EveryTreeShapeGoesWithOneWorkerOrMany)
{
    // Width is the number of folder chains below the root, depth the folders in each chain. "one
    // top folder" gives 3 folders with 60 files, "wide" 40 folders with 200 files. At depth 0 the
    // files lie in the root itself and width has no effect.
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
            // Folders start at 1 because the root is counted too: "deep" expects 65 folders and 64
            // files, "empty root" 1 and 0.
            unsigned expectedFiles = 0, expectedDirs = 1;
            // Runs only for depth 0. Every third file, from f0 on, is read-only, which makes 100
            // of the 300 in "flat".
            for (int f = 0; f < (shape.depth == 0 ? shape.filesPerFolder : 0); ++f, ++expectedFiles)
                files.MakeFile(L"tree\\f" + std::to_wstring(f), f % 3 ? 0 : FILE_ATTRIBUTE_READONLY);
            for (int w = 0; w < shape.width && shape.depth > 0; ++w) {
                std::wstring folder = L"tree\\w" + std::to_wstring(w);
                for (int d = 0; d < shape.depth; ++d) {
                    files.MakeDir(folder);
                    ++expectedDirs;
                    for (int f = 0; f < shape.filesPerFolder; ++f, ++expectedFiles)
                        files.MakeFile(folder + L"\\f" + std::to_wstring(f));
                    // Appended after the files are made, so the next pass builds one level further
                    // down inside a folder that already exists. Single-letter names keep the path
                    // short at 64 levels.
                    folder += L"\\d";
                }
            }
            RootFolder root;
            ASSERT_EQ(0, root.Open(Widen(files.Walked()), ChooseHostCare()));
            EraseControls callbacks;
            callbacks.Workers = workers;
            const EraseCounts counts = EraseChosenFolder(root, Recursive(), callbacks, [] { return true; });

            EXPECT_EQ(expectedFiles, counts.FileCount);
            EXPECT_EQ(expectedDirs, counts.DirCount);
            EXPECT_EQ(0u, counts.LeftCount);
            // The folder must be gone while the root object that opened it is still in scope.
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
    base::FileHandle held = files.Hold(L"tree\\d5\\inner\\f7");
    ASSERT_TRUE(held.valid());
    const EraseOutcome outcome = RunToEnd(Widen(files.Walked()), Recursive());
    held.reset();

    // 8 folders of 30 files make 240, and the held file is among them: it is counted as met and
    // again as left.
    EXPECT_EQ(240u, outcome.Counts.FileCount) << StayedDump(outcome.Stayed);
    EXPECT_EQ(1u, outcome.Counts.LeftCount);
    ASSERT_EQ(1u, outcome.Stayed.Entries().size()) << StayedDump(outcome.Stayed);
    EXPECT_EQ(L"d5\\inner\\f7", outcome.Stayed.RelativeName(outcome.Stayed.Entries()[0]));
    // The other seven folders are gone. d5 and its inner folder remain only because they lead to
    // f7, and neither is reported or adds to the left count.
    EXPECT_EQ(std::vector<std::wstring>{L"d5"}, files.List(L"tree"));
    EXPECT_EQ(std::vector<std::wstring>{L"f7"}, files.List(L"tree\\d5\\inner"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
