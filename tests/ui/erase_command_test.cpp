// The erase command end to end with the window in front: the real main window, a real press of
// "Delete", real folders on the Wine drive.
#include "tests/ui/DropFiles.h"
#include "tests/ui/EraseCommandFixture.h"
#include "tests/vcl/MessageBoxCatcher.h"

#include <stdexcept>
#include <string>

using namespace vcl;

namespace
{

using EraseCommand = EraseCommandFixture;

TEST_F(EraseCommand, ErasesTheFolderAndReportsWhatTheWalkMet)
{
    tree.MakeDir(L"root");
    tree.MakeFile(L"root\\a.txt");
    tree.MakeFile(L"root\\b.txt", FILE_ATTRIBUTE_READONLY);
    tree.MakeDir(L"root\\sub");
    tree.MakeFile(L"root\\sub\\c.txt");
    f->cbRecurse->SetChecked(true);

    PressDelete("  \t" + tree.Path("root") + " \r\n"); // blanks and control codes around the typed path
    EXPECT_EQ("Processed (3) Files in (2) Directories", SummaryPart(f->Lbl->Caption()));
    EXPECT_FALSE(tree.Exists(L"root"));
    EXPECT_TRUE(f->Delete->Enabled());
    EXPECT_TRUE(IsWindowEnabled(f->Delete->Handle()));
}

TEST_F(EraseCommand, APathWithOrWithoutItsTrailingBackslashIsTheSameFolder)
{
    for (const char* ending : {"", "\\"}) {
        SCOPED_TRACE(ending);
        tree.MakeDir(L"root");
        tree.MakeFile(L"root\\a.txt");
        PressDelete(tree.Path("root") + ending);
        EXPECT_EQ("Processed (1) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
        EXPECT_FALSE(tree.Exists(L"root"));
    }
}

TEST_F(EraseCommand, AnEmptyFolderIsZeroFilesInOneDirectoryAndGone)
{
    tree.MakeDir(L"empty");
    PressDelete(tree.Path("empty"));
    EXPECT_EQ("Processed (0) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
    EXPECT_FALSE(tree.Exists(L"empty"));
}

TEST_F(EraseCommand, SkipMainDirectoryKeepsTheFolderAndItsOwnFiles)
{
    tree.MakeDir(L"root");
    tree.MakeFile(L"root\\own.txt");
    tree.MakeDir(L"root\\sub");
    tree.MakeFile(L"root\\sub\\inner.txt");
    f->cbRecurse->SetChecked(true);
    f->cbSkipMain->SetChecked(true);
    PressDelete(tree.Path("root"));
    // The root still counts as one; its own file is kept, and the summary says so.
    EXPECT_EQ("Processed (2) Files in (2) Directories \x97 1 kept by the options", SummaryPart(f->Lbl->Caption()));
    EXPECT_TRUE(tree.Exists(L"root\\own.txt"));
    EXPECT_FALSE(tree.Exists(L"root\\sub"));

    // Even an empty root stays.
    tree.MakeDir(L"empty");
    PressDelete(tree.Path("empty"));
    EXPECT_EQ("Processed (0) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
    EXPECT_TRUE(tree.Exists(L"empty"));
}

TEST_F(EraseCommand, APathThatIsNoFolderIsRefusedAndChangesNothing)
{
    tree.MakeFile(L"file.txt");
    tree.MakeDir(L"keep");
    tree.MakeFile(L"keep\\a.txt");
    const std::string cases[] = {
        "<DIR>", "", " \t ", tree.Path("file.txt"), tree.Path("missing"), " " + tree.Path("missing\\deeper") + " ",
    };
    for (const auto& typed : cases) {
        SCOPED_TRACE(typed);
        f->Lbl->SetCaption("Processed (7) Files in (9) Directories");
        f->cbRecurse->SetChecked(true); // not copied: the command stops before the options
        MessageBoxCatcher catcher;
        PressDelete(typed);

        ASSERT_EQ(1u, catcher.boxes.size());
        EXPECT_EQ("Directory does not exist!", catcher.boxes[0].text);
        EXPECT_EQ("Error", catcher.boxes[0].caption); // the system's default title
        EXPECT_EQ(nullptr, catcher.boxes[0].owner);
        EXPECT_EQ(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND)), catcher.boxes[0].icon);
        EXPECT_EQ("", f->edDir->Text());
        EXPECT_EQ(f->edDir->Handle(), GetFocus());
        EXPECT_EQ("", f->Lbl->Caption());
        EXPECT_TRUE(f->Delete->Enabled());
        EXPECT_TRUE(IsWindowEnabled(f->Delete->Handle()));
        f->cbRecurse->SetChecked(false);
    }
    EXPECT_TRUE(tree.Exists(L"file.txt"));
    EXPECT_TRUE(tree.Exists(L"keep\\a.txt"));
}

TEST_F(EraseCommand, DuringARunDeleteReadsStopAndTheProgressTextShows)
{
    tree.MakeDir(L"root");
    tree.MakeFile(L"root\\a.txt");
    Snapshot during{};
    DuringWalk probe([&] { during = Take(); });
    f->Lbl->SetCaption("previous");
    PressDelete(tree.Path("root"));
    ASSERT_TRUE(probe.ran);
    EXPECT_TRUE(during.deleteEnabled); // it stops the run
    EXPECT_EQ("&Stop", during.deleteCaption);
    // Before the run's first look: nothing counted yet.
    EXPECT_EQ(kDeleting + " " + tree.Path("root") +
                  "\r\nRemoved (0) Files in (1) Directories \x97 Counting\x85 0 files in 1 folder so far\r\n0:00 "
                  "elapsed",
              during.label);
    EXPECT_TRUE(during.formVisible); // no background run
    EXPECT_EQ("Purgewell", during.hint);
    const Snapshot after = Take();
    EXPECT_TRUE(after.deleteEnabled);
    EXPECT_EQ("&Delete", after.deleteCaption);
    EXPECT_EQ("Processed (1) Files in (1) Directories", SummaryPart(after.label));
    EXPECT_FALSE(tree.Exists(L"root"));
}

struct SkipMainLateCase {
    const char* what;
    bool rootHasOwnFile;
    bool rootGone;
};

TEST_F(EraseCommand, UntickingSkipMainDuringTheRunRemovesTheRootWhenItIsEmptyByThen)
{
    const SkipMainLateCase cases[] = {
        {"only subfolders: emptied by the walk, so the root goes", false, true},
        {"a file of its own, kept by the walk: the root stays", true, false},
    };
    for (const SkipMainLateCase& c : cases) {
        SCOPED_TRACE(c.what);
        tree.MakeDir(L"root");
        tree.MakeDir(L"root\\sub");
        // Enough files, each after a pause, that the walk is still going when the box changes.
        for (int i = 0; i < 30; ++i)
            tree.MakeFile(L"root\\sub\\" + std::to_wstring(i) + L".txt");
        if (c.rootHasOwnFile)
            tree.MakeFile(L"root\\own.txt");
        f->cbRecurse->SetChecked(true);
        f->cbSkipMain->SetChecked(true);
        f->cbReduceMem->SetChecked(true);
        // The user's click once the walk has removed a file.
        DuringWalk probe([&] { SendMessageA(f->cbSkipMain->Handle(), BM_CLICK, 0, 0); },
                         [](const std::string& label) { return RemovedFiles(label) >= 1; });
        PressDelete(tree.Path("root"));
        ASSERT_TRUE(probe.ran);
        EXPECT_FALSE(f->cbSkipMain->Checked());
        EXPECT_EQ(c.rootGone, !tree.Exists(L"root"));
        EXPECT_EQ(c.rootHasOwnFile, tree.Exists(L"root\\own.txt"));
        EXPECT_FALSE(tree.Exists(L"root\\sub"));
        f->cbSkipMain->SetChecked(false);
        if (tree.Exists(L"root\\own.txt")) {
            PressDelete(tree.Path("root")); // clean up for the next case
        }
    }
}

// During a run the field names the run's folder: a drop changes neither the field nor the page.
TEST_F(EraseCommand, AFolderDroppedDuringTheRunLeavesTheFieldAndTheRunAlone)
{
    tree.MakeDir(L"root");
    tree.MakeFile(L"root\\a.txt");
    tree.MakeDir(L"other");
    tree.MakeFile(L"other\\b.txt");
    f->PC1->SetActivePage(f->TabSheet2);
    DuringWalk probe(
        [&] { PostMessageA(f->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({tree.Path("other")})), 0); });
    PressDelete(tree.Path("root"));
    ASSERT_TRUE(probe.ran);
    EXPECT_EQ(tree.Path("root"), f->edDir->Text());
    EXPECT_EQ(f->TabSheet2, f->PC1->ActivePage());
    EXPECT_FALSE(tree.Exists(L"root"));
    EXPECT_TRUE(tree.Exists(L"other\\b.txt"));
}

TEST_F(EraseCommand, AnErrorInsideTheCommandGoesToTheReportAndDeleteComesBack)
{
    tree.MakeDir(L"root");
    f->cbExit->SetChecked(true);
    f->Exit1->OnClick = [](TObject*) { throw std::runtime_error("The settings could not be written."); };
    MessageBoxCatcher catcher;
    PressDelete(tree.Path("root"));
    ASSERT_EQ(1u, catcher.boxes.size()); // the application's default report
    EXPECT_EQ("The settings could not be written.", catcher.boxes[0].text);
    EXPECT_EQ("Purgewell", catcher.boxes[0].caption);
    EXPECT_TRUE(f->Delete->Enabled());
    EXPECT_TRUE(IsWindowEnabled(f->Delete->Handle()));
    EXPECT_EQ("Processed (0) Files in (1) Directories",
              SummaryPart(f->Lbl->Caption())); // the steps before the error ran

    EXPECT_EQ("&Delete", f->Delete->Caption());

    // Started from code, the run ends the same way: the error at its end goes to the report.
    tree.MakeDir(L"again");
    f->edDir->SetText(tree.Path("again"));
    f->DeleteClick(f->Delete);
    WaitForTheEnd();
    ASSERT_EQ(2u, catcher.boxes.size());
    EXPECT_EQ("The settings could not be written.", catcher.boxes[1].text);
    EXPECT_TRUE(f->Delete->Enabled());
    EXPECT_EQ("&Delete", f->Delete->Caption());
    EXPECT_FALSE(tree.Exists(L"again"));
}

} // namespace
