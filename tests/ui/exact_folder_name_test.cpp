// A chosen folder's exact name, from each route into the path field to the folder that goes: names that
// end in a blank beside their twins without one ("Tree " beside "Tree"). The twins sit in the "tree"
// folder of a marked tree, and every folder that is not chosen must keep its files.
#include "base/AnsiText.h"
#include "tests/support/ProgramCopy.h"
#include "tests/ui/BrowseDialogDriver.h"
#include "tests/ui/DropFiles.h"
#include "tests/ui/EraseCommandFixture.h"
#include "tests/vcl/MessageBoxCatcher.h"

#include <string>
#include <vector>

namespace
{

// Folders side by side in "tree", each holding two files of its own.
class Twins
{
  public:
    explicit Twins(const std::vector<std::wstring>& names) : names_(names)
    {
        for (const std::wstring& name : names) {
            files.MakeDir(Rel(name));
            files.MakeFile(Rel(name) + L"\\a.txt");
            files.MakeFile(Rel(name) + L"\\b.txt", FILE_ATTRIBUTE_READONLY);
        }
    }

    std::wstring Path(const std::wstring& name) const { return Widen(files.Walked()) + L"\\" + name; }

    // `gone` (empty for none) was erased; every other folder, the markers and the tree's own folder stay.
    void Expect(const std::wstring& gone) const
    {
        for (const std::wstring& name : names_) {
            SCOPED_TRACE(testing::PrintToString(name));
            if (name == gone) {
                EXPECT_FALSE(files.Exists(Rel(name)));
                continue;
            }
            EXPECT_EQ("data", files.Content(Rel(name) + L"\\a.txt"));
            EXPECT_EQ("data", files.Content(Rel(name) + L"\\b.txt"));
        }
        EXPECT_EQ(names_.size() - (gone.empty() ? 0 : 1), files.CountEntries(L"tree"));
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }

    MarkedTree files;

  private:
    static std::wstring Rel(const std::wstring& name) { return L"tree\\" + name; }
    std::vector<std::wstring> names_;
};

constexpr char kErased[] = "Processed (2) Files in (1) Directories";

class ExactName : public EraseCommandFixture
{
  protected:
    // "Delete" pressed on whatever the field holds now.
    void PressDeleteOnTheField()
    {
        SendMessageA(f->Delete->Handle(), BM_CLICK, 0, 0);
        WaitForTheEnd();
    }

    void Drop(const std::wstring& path) const
    {
        PostMessageW(f->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(std::vector<std::wstring>{path})), 0);
        vcl::Application.ProcessMessages();
    }

    void ExpectRefusedAsAmbiguous(const MessageBoxCatcher& catcher, const std::wstring& typed) const
    {
        ASSERT_EQ(1u, catcher.boxes.size());
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find("cannot be told apart")) << catcher.boxes[0].text;
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find("\"" + base::NarrowAnsi(typed) + "\""));
        EXPECT_EQ(typed, f->edDir->WideText()); // kept, to be corrected
        EXPECT_EQ("", f->Lbl->Caption());
    }
};

using EraseCommandExactName = ExactName;
using FolderSelectionExactName = ExactName;

} // namespace

TEST_F(EraseCommandExactName, ATypedPathKeepsItsTrailingBlanksWhenAFolderIsSpelledWithThem)
{
    const struct Case {
        std::vector<std::wstring> folders;
        std::wstring before; // typed before the path
        std::wstring typed;  // typed after the tree's path and "\"
        std::wstring gone;   // empty: refused, nothing goes
    } cases[] = {
        {{L"Tree", L"Tree "}, L"", L"Tree ", L""}, // the blank may be the name's or a slip: refused
        {{L"Tree", L"Tree "}, L"", L"Tree", L"Tree"},
        {{L"Tree", L"Tree "}, L" \t", L"Tree", L"Tree"},
        {{L"Tree", L"Tree "}, L"", L"Tree\\", L"Tree"},
        {{L"Tree", L"Tree "}, L"", L"Tree \\", L"Tree "}, // the blank is inside the path
        {{L"Alone "}, L"", L"Alone ", L"Alone "},
        {{L"Alone "}, L"  ", L"Alone ", L"Alone "}, // blanks before a path are never part of it
        {{L"Plain"}, L"", L"Plain \t", L"Plain"},   // no folder is spelled with them: trimmed
        {{L"Tree", L"Tree."}, L"", L"Tree.", L"Tree."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before + L"...\\" + c.typed));
        Twins twins(c.folders);
        const std::wstring typed = c.before + twins.Path(c.typed);
        MessageBoxCatcher catcher;
        PressDelete(typed);
        if (c.gone.empty()) {
            ExpectRefusedAsAmbiguous(catcher, typed);
        } else {
            EXPECT_TRUE(catcher.boxes.empty());
            EXPECT_EQ(kErased, SummaryPart(f->Lbl->Caption()));
        }
        twins.Expect(c.gone);
    }
}

TEST_F(FolderSelectionExactName, ADroppedFolderIsErasedUnderItsExactName)
{
    const struct Case {
        std::vector<std::wstring> folders;
        std::wstring dropped;
    } cases[] = {
        {{L"Tree", L"Tree "}, L"Tree "},
        {{L"Tree", L"Tree "}, L"Tree"},
        {{L"Alone "}, L"Alone "}, // plain paths cannot reach it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.dropped));
        Twins twins(c.folders);
        f->edDir->SetWideText(L"<DIR>");
        Drop(twins.Path(c.dropped));
        ASSERT_EQ(twins.Path(c.dropped), f->edDir->WideText());
        MessageBoxCatcher catcher;
        PressDeleteOnTheField();
        EXPECT_TRUE(catcher.boxes.empty());
        EXPECT_EQ(kErased, SummaryPart(f->Lbl->Caption()));
        twins.Expect(c.dropped);
    }
}

TEST_F(FolderSelectionExactName, ADroppedPathThatTheUserEditsIsATypedOne)
{
    Twins twins({L"Tree", L"Tree "});
    Drop(twins.Path(L"Tree"));
    ASSERT_EQ(twins.Path(L"Tree"), f->edDir->WideText());
    // A blank added at the end, as the keyboard sends it.
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(f->edDir->Handle()));
    SendMessageW(f->edDir->Handle(), EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(f->edDir->Handle(), WM_CHAR, L' ', 1);
    const std::wstring typed = twins.Path(L"Tree ");
    ASSERT_EQ(typed, f->edDir->WideText());
    MessageBoxCatcher catcher;
    PressDeleteOnTheField();
    ExpectRefusedAsAmbiguous(catcher, typed);
    twins.Expect(L"");
}

TEST_F(FolderSelectionExactName, AFolderChosenInTheBrowseDialogIsErasedUnderItsExactName)
{
    f->Show();
    for (const std::wstring chosen : {L"Tree ", L"Tree"}) {
        SCOPED_TRACE(testing::PrintToString(chosen));
        Twins twins({L"Tree", L"Tree "});
        {
            // The folder holding both, then a click on the item: a path would be read without the blank.
            BrowseDialogDriver driver(Widen(twins.files.Walked()), chosen);
            f->edDir->SetWideText(L"<DIR>");
            f->opnFld->Click();
            ASSERT_EQ(1u, driver.dialogs.size());
        }
        // Nothing but the chosen folder may be pressed "Delete" on.
        ASSERT_EQ(twins.Path(chosen), f->edDir->WideText());
        MessageBoxCatcher catcher;
        PressDeleteOnTheField();
        EXPECT_TRUE(catcher.boxes.empty());
        EXPECT_EQ(kErased, SummaryPart(f->Lbl->Caption()));
        twins.Expect(chosen);
    }
}

TEST_F(FolderSelectionExactName, TheBrowseDialogNeverOpensAtTheTwinOfTheFolderInTheField)
{
    // The shell reads a start folder as a plain path, without a name's trailing blanks: "Tree " would
    // open at "Tree". The dialog opens at the folder that holds both instead.
    f->Show();
    Twins twins({L"Tree", L"Tree ", L"Tree \\sub"});
    const struct {
        std::wstring field;
        std::wstring openedAt;
    } cases[] = {
        {twins.Path(L"Tree "), Widen(twins.files.Walked())},
        {twins.Path(L"Tree \\sub"), Widen(twins.files.Walked())},
        {twins.Path(L"Tree"), twins.Path(L"Tree")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.field));
        Drop(c.field);
        ASSERT_EQ(c.field, f->edDir->WideText());
        BrowseDialogDriver driver; // looks, then cancels
        f->opnFld->Click();
        ASSERT_EQ(1u, driver.dialogs.size());
        const std::vector<std::wstring>& openedAt = driver.dialogs[0].openedAt;
        EXPECT_TRUE(BrowseDialogDriver::IsFolder(openedAt, c.openedAt)) << testing::PrintToString(openedAt);
        // Never at a twin: the names the tree shows are the shell's, and "Tree " may show as "Tree".
        EXPECT_EQ(BrowseDialogDriver::IsFolder(openedAt, twins.Path(L"Tree")), c.field == twins.Path(L"Tree"));
    }
}

// The program started as the folder's context menu starts it, the folder in quotes after the program:
// the field shows the folder exactly, the question names it, and only it goes.
TEST(CommandLineExactName, TheProgramStartedForAFolderErasesThatFolderAndNotItsTwin)
{
    for (const std::wstring chosen : {L"Tree ", L"Tree"}) {
        SCOPED_TRACE(testing::PrintToString(chosen));
        Twins twins({L"Tree", L"Tree "});
        const std::wstring path = twins.Path(chosen);
        ProgramCopy program;
        ASSERT_TRUE(program.Copied());
        ASSERT_TRUE(program.Start(L"\"" + path + L"\""));
        // "Delete" and the path field are the Main page's only button of that caption and only edit field.
        HWND button = program.Control("Button", "&Delete");
        ASSERT_NE(nullptr, button);
        HWND field = nullptr;
        for (HWND child = GetWindow(GetParent(button), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (ClassOf(child) == "Edit")
                field = child;
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(path, WideTextOf(field));

        PostMessageW(button, BM_CLICK, 0, 0);
        // "Ask before deleting" is ticked as designed: the question names the folder.
        HWND question = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (question = program.Find("#32770", true)) != nullptr; }));
        const std::wstring asked = WideTextOf(GetDlgItem(question, 0xFFFF));
        const std::wstring named = chosen == L"Tree " ? L"\"" + path + L"\"" : path;
        // "Recurse child directories" is ticked as designed too: all of it goes.
        EXPECT_EQ(0u, asked.find(L"Delete " + named + L" and everything in it?")) << testing::PrintToString(asked);
        PostMessageW(question, WM_COMMAND, IDYES, 0);

        // The run is over once the summary shows.
        const std::string summary = base::NarrowAnsi(path) + ": " + kErased; // it names its folder
        EXPECT_TRUE(WaitFor([&] { return program.Control("Static", summary) != nullptr; }, 30000));
        twins.Expect(chosen);
        program.PostQuit();
        EXPECT_TRUE(WaitFor([&] { return !program.Running(); }));
    }
}
