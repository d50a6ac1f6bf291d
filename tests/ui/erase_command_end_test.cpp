// The erase command's background runs and the end of the program: the window brought back and the Exit
// command at the end of a run, and the same commands chosen by the user during it.
#include "tests/ui/EraseCommandFixture.h"

#include <string>
#include <vector>

using namespace vcl;

namespace
{

using EraseCommandEnd = EraseCommandFixture;
using Texts = std::vector<std::string>;

TEST_F(EraseCommandEnd, AWorkInBackgroundRunHidesTheWindowAndBringsItBack)
{
    for (bool balloons : {false, true}) {
        SCOPED_TRACE(balloons ? "with balloons" : "without balloons");
        tree.MakeDir(L"root");
        tree.MakeFile(L"root\\a.txt");
        f->cbWorkBackg->SetChecked(true);
        f->cbBalloons->SetChecked(balloons);
        const size_t before = Balloons().size();
        Snapshot during{};
        Texts balloonsDuring;
        DuringWalk probe([&] {
            during = Take();
            balloonsDuring = Balloons();
        });
        PressDelete(tree.Path("root"));
        ASSERT_TRUE(probe.ran);
        EXPECT_FALSE(during.formVisible);
        EXPECT_TRUE(during.applicationMinimized);
        EXPECT_FALSE(during.taskbarEntry);
        EXPECT_TRUE(during.iconVisible);
        EXPECT_TRUE(StartsWith(during.hint, kBusyHint)) << during.hint;
        EXPECT_EQ(balloons, during.balloonVisible);
        EXPECT_EQ(balloons ? Texts{"Erasing folders in background..."} : Texts{},
                  Texts(balloonsDuring.begin() + before, balloonsDuring.end()));
        EXPECT_TRUE(StartsWith(during.label, kDeleting)) << during.label;

        const Snapshot after = Take();
        EXPECT_TRUE(after.formVisible);
        EXPECT_FALSE(after.applicationMinimized);
        EXPECT_TRUE(after.taskbarEntry);
        EXPECT_EQ("Purgewell", after.hint);
        EXPECT_TRUE(after.iconVisible);
        // "Finished!" shows once the window is back, and is left to time out.
        EXPECT_EQ(balloons, after.balloonVisible);
        const Texts all = Balloons();
        EXPECT_EQ((balloons ? Texts{"Erasing folders in background...", "", "Finished!"} : Texts{}),
                  Texts(all.begin() + before, all.end()));
        EXPECT_TRUE(after.deleteEnabled);
        EXPECT_EQ("Processed (1) Files in (1) Directories", SummaryPart(after.label));
        EXPECT_FALSE(tree.Exists(L"root"));
    }
}

TEST_F(EraseCommandEnd, WorkInBackgroundTickedDuringTheRunEndsAsABackgroundRun)
{
    for (bool balloons : {false, true}) {
        SCOPED_TRACE(balloons ? "with balloons" : "without balloons");
        if (!f->Visible())
            f->ShowWindow1->Click(); // back from the previous case
        f->cbWorkBackg->SetChecked(false);
        f->cbBalloons->SetChecked(false);
        tree.MakeDir(L"root");
        const size_t before = Balloons().size();
        Snapshot during{};
        DuringWalk probe([&] {
            during = Take();
            PostUserClick(f->cbWorkBackg); // enables "Enable balloon hints" ...
            if (balloons)
                PostUserClick(f->cbBalloons); // ... so this click, queued after it, ticks it
        });
        PressDelete(tree.Path("root"));
        ASSERT_TRUE(probe.ran);
        EXPECT_TRUE(during.formVisible);
        EXPECT_EQ("Purgewell", during.hint);
        ASSERT_TRUE(f->cbWorkBackg->Checked());
        ASSERT_EQ(balloons, f->cbBalloons->Checked());

        // The end of a background run never hides the window; the "Finished!" balloon stays.
        const Snapshot after = Take();
        EXPECT_TRUE(after.formVisible);
        EXPECT_FALSE(after.applicationMinimized);
        EXPECT_EQ("Purgewell", after.hint);
        EXPECT_TRUE(after.iconVisible);
        EXPECT_EQ(balloons, after.balloonVisible);
        const Texts all = Balloons();
        EXPECT_EQ(balloons ? Texts{"Finished!"} : Texts{}, Texts(all.begin() + before, all.end()));
        EXPECT_FALSE(tree.Exists(L"root"));
    }
}

TEST_F(EraseCommandEnd, AWindowBroughtBackDuringABackgroundRunStaysAtTheEnd)
{
    tree.MakeDir(L"root");
    f->cbWorkBackg->SetChecked(true);
    f->cbBalloons->SetChecked(true);
    Snapshot during{};
    DuringWalk probe([&] {
        f->ShowWindow1->Click(); // the tray menu's "Show Window", or a double click on the icon
        during = Take();
    });
    PressDelete(tree.Path("root"));
    ASSERT_TRUE(probe.ran);
    EXPECT_TRUE(during.formVisible);
    EXPECT_TRUE(StartsWith(during.hint, kBusyHint)) << during.hint;
    const Snapshot after = Take();
    EXPECT_TRUE(after.formVisible);
    EXPECT_FALSE(after.applicationMinimized);
    EXPECT_EQ("Purgewell", after.hint);
    EXPECT_TRUE(after.balloonVisible); // "Finished!", shown after the window was back
    EXPECT_EQ("Finished!", Balloons().back());
    EXPECT_FALSE(tree.Exists(L"root"));
}

TEST_F(EraseCommandEnd, ClosingTheWindowDuringARunKeepsItInTheTray)
{
    tree.MakeDir(L"root");
    DuringWalk probe([&] { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); });
    PressDelete(tree.Path("root"));
    ASSERT_TRUE(probe.ran);
    EXPECT_FALSE(tree.Exists(L"root")); // the run went on
    EXPECT_EQ("Processed (0) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
    EXPECT_FALSE(IsWindowVisible(f->Handle())); // no background end brings it back
    EXPECT_FALSE(Application.Terminated());
    EXPECT_TRUE(f->TrayIcon->IconVisible());
    // The end is said where the user now looks, though the run was no background one.
    ASSERT_FALSE(Balloons().empty());
    EXPECT_EQ("Finished!", Balloons().back());
}

// Each test below ends the program; every test case runs in a process of its own.
TEST_F(EraseCommandEnd, ExitWhenFinishedEndsTheProgramAfterTheRun)
{
    tree.MakeDir(L"root");
    f->cbExit->SetChecked(true);
    PressDelete(tree.Path("root"));
    EXPECT_EQ("Processed (0) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
    EXPECT_FALSE(tree.Exists(L"root"));
    EXPECT_TRUE(f->TrayIcon->Disposed());
    EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings", "cbExit").value_or("?")); // saved by Exit
    EXPECT_TRUE(QuitPending());
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    EXPECT_TRUE(f->Delete->Enabled());
    Application.ProcessMessages(); // what the message loop does next
    EXPECT_TRUE(Application.Terminated());
}

TEST_F(EraseCommandEnd, ExitWhenFinishedInTheBackgroundBringsTheWindowBackFirst)
{
    tree.MakeDir(L"root");
    f->cbWorkBackg->SetChecked(true);
    f->cbExit->SetChecked(true);
    PressDelete(tree.Path("root"));
    EXPECT_FALSE(tree.Exists(L"root"));
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    EXPECT_FALSE(IsIconic(Application.Handle()));
    EXPECT_TRUE(f->TrayIcon->Disposed());
    EXPECT_TRUE(QuitPending());
}

TEST_F(EraseCommandEnd, ExitChosenDuringTheRunStopsItThenEndsTheProgramOnce)
{
    MarkedTree files;
    files.MakeDir(L"tree\\sub");
    for (int i = 0; i < 100; ++i)
        files.MakeFile(L"tree\\sub\\" + std::to_wstring(i) + L".txt");
    f->cbRecurse->SetChecked(true);
    f->cbReduceMem->SetChecked(true); // a pause before every entry: the run is still going when Exit comes
    f->cbExit->SetChecked(true);
    f->cbBeep->SetChecked(true);
    DuringWalk probe([&] { PostMenuChoice(f->Exit1); },
                     [](const std::string& label) { return RemovedFiles(label) >= 1; });
    PressDelete(Widen(files.Walked()));
    ASSERT_TRUE(probe.ran);
    EXPECT_TRUE(StartsWith(SummaryPart(f->Lbl->Caption()), "Stopped: Processed (")) << SummaryPart(f->Lbl->Caption());
    EXPECT_TRUE(f->TrayIcon->Disposed());
    EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings", "cbExit").value_or("?")); // saved by Exit
    EXPECT_TRUE(QuitPending());              // one request: "Exit when finished" does not exit again
    EXPECT_TRUE(files.Exists(L"tree\\sub")); // what the run had not reached stays
    EXPECT_GT(files.CountEntries(L"tree\\sub"), 0u);
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    EXPECT_EQ("&Delete", f->Delete->Caption());
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
    Application.ProcessMessages(); // what the message loop does next
    EXPECT_TRUE(Application.Terminated());
    EXPECT_FALSE(QuitPending());
}

TEST_F(EraseCommandEnd, ExitChosenDuringABackgroundRunLeavesTheWindowInTheTray)
{
    MarkedTree files;
    for (int i = 0; i < 100; ++i)
        files.MakeFile(L"tree\\" + std::to_wstring(i) + L".txt");
    f->cbWorkBackg->SetChecked(true);
    f->cbBalloons->SetChecked(true);
    f->cbReduceMem->SetChecked(true);
    DuringWalk probe([&] { PostMenuChoice(f->Exit1); },
                     [](const std::string& label) { return RemovedFiles(label) >= 1; });
    PressDelete(Widen(files.Walked()));
    ASSERT_TRUE(probe.ran);
    EXPECT_TRUE(f->TrayIcon->Disposed());
    EXPECT_TRUE(QuitPending());
    EXPECT_TRUE(files.Exists(L"tree")); // stopped: the chosen folder stays
    EXPECT_TRUE(StartsWith(SummaryPart(f->Lbl->Caption()), "Stopped: ")) << f->Lbl->Caption();
    // No background end: the window is not brought back, and no "Finished!" balloon was asked for.
    EXPECT_FALSE(IsWindowVisible(f->Handle()));
    EXPECT_EQ(Texts{"Erasing folders in background..."}, Balloons());
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

} // namespace
