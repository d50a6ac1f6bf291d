// The erase command's background runs and the end of the program: the Show Window and Exit commands at
// the end of a run, and the same commands chosen by the user during it.
#include "tests/erase/EraseCommandFixture.h"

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
        EXPECT_EQ(kBusyHint, during.hint);
        EXPECT_EQ(balloons, during.balloonVisible);
        EXPECT_EQ(balloons ? Texts{"Erasing folders in background..."} : Texts{},
                  Texts(balloonsDuring.begin() + before, balloonsDuring.end()));
        EXPECT_EQ("Deleting folders... Please wait...", during.label);

        const Snapshot after = Take();
        EXPECT_TRUE(after.formVisible);
        EXPECT_FALSE(after.applicationMinimized);
        EXPECT_TRUE(after.taskbarEntry);
        EXPECT_EQ("Purgewell", after.hint);
        EXPECT_TRUE(after.iconVisible);
        EXPECT_FALSE(after.balloonVisible);
        // "Finished!" is shown, and cleared at once as the window comes back.
        const Texts all = Balloons();
        EXPECT_EQ((balloons ? Texts{"Erasing folders in background...", "", "Finished!", ""} : Texts{}),
                  Texts(all.begin() + before, all.end()));
        EXPECT_TRUE(after.deleteEnabled);
        EXPECT_EQ("Processed (1) Files in (1) Directories", after.label);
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

        // The Show Window command hides the still visible window; the "Finished!" balloon stays.
        const Snapshot after = Take();
        EXPECT_FALSE(after.formVisible);
        EXPECT_TRUE(after.applicationMinimized);
        EXPECT_EQ("Purgewell", after.hint);
        EXPECT_TRUE(after.iconVisible);
        EXPECT_EQ(balloons, after.balloonVisible);
        const Texts all = Balloons();
        EXPECT_EQ(balloons ? Texts{"Finished!"} : Texts{}, Texts(all.begin() + before, all.end()));
        EXPECT_FALSE(tree.Exists(L"root"));
    }
}

TEST_F(EraseCommandEnd, AWindowBroughtBackDuringABackgroundRunIsHiddenAgainAtTheEnd)
{
    tree.MakeDir(L"root");
    f->cbWorkBackg->SetChecked(true);
    Snapshot during{};
    DuringWalk probe([&] {
        f->ShowWindow1->Click(); // the tray menu's "Show Window", or a double click on the icon
        during = Take();
    });
    PressDelete(tree.Path("root"));
    ASSERT_TRUE(probe.ran);
    EXPECT_TRUE(during.formVisible);
    EXPECT_EQ(kBusyHint, during.hint);
    const Snapshot after = Take();
    EXPECT_FALSE(after.formVisible);
    EXPECT_EQ("Purgewell", after.hint);
    EXPECT_FALSE(tree.Exists(L"root"));
}

TEST_F(EraseCommandEnd, ClosingTheWindowDuringARunKeepsItInTheTray)
{
    tree.MakeDir(L"root");
    DuringWalk probe([&] { PostMessageA(f->Handle(), WM_CLOSE, 0, 0); });
    PressDelete(tree.Path("root"));
    ASSERT_TRUE(probe.ran);
    EXPECT_FALSE(tree.Exists(L"root")); // the run went on
    EXPECT_EQ("Processed (0) Files in (1) Directories", f->Lbl->Caption());
    EXPECT_FALSE(IsWindowVisible(f->Handle())); // no background end brings it back
    EXPECT_FALSE(Application.Terminated());
    EXPECT_TRUE(f->TrayIcon->IconVisible());
}

// Each test below ends the program; every test case runs in a process of its own.
TEST_F(EraseCommandEnd, ExitWhenFinishedEndsTheProgramAfterTheRun)
{
    tree.MakeDir(L"root");
    f->cbExit->SetChecked(true);
    PressDelete(tree.Path("root"));
    EXPECT_EQ("Processed (0) Files in (1) Directories", f->Lbl->Caption());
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

TEST_F(EraseCommandEnd, ExitChosenDuringTheRunLetsTheRunFinishWithoutASecondExit)
{
    tree.MakeDir(L"root");
    tree.MakeFile(L"root\\a.txt");
    f->cbExit->SetChecked(true);
    f->cbBeep->SetChecked(true);
    DuringWalk probe([&] { PostMenuChoice(f->Exit1); });
    PressDelete(tree.Path("root"));
    ASSERT_TRUE(probe.ran);
    EXPECT_TRUE(Application.Terminated()); // the walk's pump took the end request
    EXPECT_TRUE(f->TrayIcon->Disposed());
    EXPECT_EQ("Processed (1) Files in (1) Directories", f->Lbl->Caption());
    EXPECT_FALSE(tree.Exists(L"root")); // the root is still removed
    EXPECT_FALSE(QuitPending());        // no second Exit
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    EXPECT_TRUE(f->Delete->Enabled());
}

TEST_F(EraseCommandEnd, ExitChosenDuringABackgroundRunLeavesTheWindowInTheTray)
{
    tree.MakeDir(L"root");
    f->cbWorkBackg->SetChecked(true);
    f->cbBalloons->SetChecked(true);
    f->cbExit->SetChecked(true);
    DuringWalk probe([&] { PostMenuChoice(f->Exit1); });
    PressDelete(tree.Path("root"));
    ASSERT_TRUE(probe.ran);
    EXPECT_TRUE(Application.Terminated());
    EXPECT_TRUE(f->TrayIcon->Disposed());
    EXPECT_FALSE(tree.Exists(L"root"));
    EXPECT_EQ("Processed (0) Files in (1) Directories", f->Lbl->Caption());
    // No background end: the window is not brought back (Show Window would show it even without the
    // icon), and no "Finished!" balloon was asked for.
    EXPECT_FALSE(IsWindowVisible(f->Handle()));
    EXPECT_EQ(Texts{"Erasing folders in background..."}, Balloons());
    EXPECT_FALSE(QuitPending());
}

} // namespace
