// What the window says about a run is what the run does: a first start deletes the whole folder; during a
// run the path and the options the run took are shown but cannot be changed, while those it reads at its
// end stay live; the summary names its own folder; "Reduce memory usage" says what it costs. The real
// main window, real folders with markers around them.
#include "base/AnsiText.h"
#include "settings/Settings.h"
#include "tests/ui/EraseCommandFixture.h"
#include "vcl/Application.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

using RunOptions = EraseCommandFixture;

bool WindowEnabled(const TControl* control)
{
    return control->Enabled() && IsWindowEnabled(control->Handle());
}

bool MenuItemEnabled(const TForm1* f, const TMenuItem* item)
{
    return item->Enabled() && !(GetMenuState(f->MainMenu1->Handle(), item->Command(), MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(RunOptions, AFirstStartDeletesTheWholeFolderAsTheBannerSays)
{
    ASSERT_FALSE(SettingsFileBesideExe::Read()); // a fresh start: no settings file
    EXPECT_TRUE(f->cbRecurse->Checked());
    MarkedTree files;
    for (const wchar_t* rel : {L"tree\\a", L"tree\\a\\b", L"tree\\c"})
        files.MakeDir(rel);
    for (const wchar_t* rel : {L"tree\\top.txt", L"tree\\a\\one.txt", L"tree\\a\\b\\two.txt", L"tree\\c\\three.txt"})
        files.MakeFile(rel);
    PressDelete(files.Walked());
    EXPECT_FALSE(files.Exists(L"tree"));
    EXPECT_EQ("Processed (4) Files in (4) Directories", SummaryPart(f->Lbl->Caption())); // nothing kept
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// A saved choice is kept as it is; only a file without the key starts the box ticked.
TEST_F(RunOptions, ASavedRecurseChoiceIsKept)
{
    const struct Case {
        const char* file;
        bool ticked;
    } cases[] = {
        {"[Settings]\r\ncbBeep=-1\r\n", true},
        {"[Settings]\r\ncbRecurse=0\r\n", false},
        {"[Settings]\r\ncbRecurse=-1\r\n", true},
        {"[Other]\r\ncbRecurse=0\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        f->cbRecurse->SetChecked(true); // as a fresh window has it
        ASSERT_TRUE(SettingsFileBesideExe::Write(c.file));
        LoadSettings(*f);
        EXPECT_EQ(c.ticked, f->cbRecurse->Checked());
    }
}

// Every control of the window that a run takes its options from, or that names its folder, read-only
// from the start of the run to its end, its value still shown; the rest as live as before.
TEST_F(RunOptions, DuringARunThePathAndTheOptionsItTookAreReadOnly)
{
    // Every dependent control in use: secure deletion with its passes, the extension list.
    f->RadioButton2->SetChecked(true);
    f->cb->SetItemIndex(1);
    f->udPasses->SetPosition(1);
    f->RadioButton5->SetChecked(true);
    f->Edit1->SetText(".txt");
    f->Button1->Click();
    const std::vector<TControl*> taken = {f->edDir,        f->opnFld,       f->cbRecurse,    f->cbReduceMem,
                                          f->RadioButton1, f->RadioButton2, f->RadioButton3, f->cb,
                                          f->edPasses,     f->udPasses,     f->RadioButton4, f->RadioButton5,
                                          f->Lb,           f->Edit1,        f->Button1,      f->Button2};
    const std::vector<TControl*> live = {f->cbSkipMain, f->cbWorkBackg, f->cbExit, f->cbBeep,
                                         f->cbExplorer, f->cbConfirm,   f->Delete};
    std::map<const TControl*, bool> before;
    for (const auto* list : {&taken, &live})
        for (TControl* c : *list) {
            before[c] = WindowEnabled(c);
            ASSERT_TRUE(before[c]) << c->Name();
        }
    ASSERT_TRUE(MenuItemEnabled(f, f->SelectDirectory1));

    MarkedTree files;
    for (int i = 0; i < 20; ++i)
        files.MakeFile(L"tree\\f" + std::to_wstring(i) + L".txt");
    const std::string path = files.Walked();
    std::map<const TControl*, bool> during;
    bool menuDuring = true;
    std::string fieldDuring;
    DuringWalk probe([&] {
        for (const auto& [c, enabled] : before)
            during[c] = WindowEnabled(c);
        menuDuring = MenuItemEnabled(f, f->SelectDirectory1);
        fieldDuring = f->edDir->Text();
    });
    PressDelete(path);
    ASSERT_TRUE(probe.ran);
    for (TControl* c : taken)
        EXPECT_FALSE(during[c]) << c->Name() << " can be changed during the run";
    for (TControl* c : live)
        EXPECT_TRUE(during[c]) << c->Name() << " is not live during the run";
    EXPECT_FALSE(menuDuring) << "Select Directory... during the run";
    EXPECT_EQ(path, fieldDuring); // the value stays in view
    // After the run every control is as it was.
    for (const auto& [c, enabled] : before)
        EXPECT_EQ(enabled, WindowEnabled(c)) << c->Name();
    EXPECT_TRUE(MenuItemEnabled(f, f->SelectDirectory1));
    EXPECT_TRUE(f->cbRecurse->Checked());
    EXPECT_EQ(1, f->Lb->Count());
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// Enter in the path field presses "Delete"; the field is read-only for the run, so the keyboard goes on at
// "Stop", where Space stops the run.
TEST_F(RunOptions, EnterInThePathFieldStartsTheRunAndTheKeyboardGoesOnAtStop)
{
    MarkedTree files;
    for (int i = 0; i < 300; ++i)
        files.MakeFile(L"tree\\f" + std::to_wstring(i) + L".txt");
    f->cbReduceMem->SetChecked(true); // a pause before every entry: time to stop it
    f->edDir->SetText(files.Walked());
    f->edDir->SetFocus();
    HWND focusDuring = nullptr;
    DuringWalk user(
        [&] {
            focusDuring = GetFocus();
            PostMessageA(focusDuring, WM_KEYDOWN, VK_SPACE, 1);
            PostMessageA(focusDuring, WM_KEYUP, VK_SPACE, 0xC0000001);
        },
        [](const std::string& label) { return RemovedFiles(label) >= 1; });
    PostMessageA(f->edDir->Handle(), WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(f->edDir->Handle(), WM_KEYUP, VK_RETURN, 0xC0000001);
    const ULONGLONG limit = GetTickCount64() + 30000;
    while (!f->Erasing() && GetTickCount64() < limit) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        Application.ProcessMessages();
    }
    ASSERT_TRUE(f->Erasing());
    WaitForTheEnd();
    ASSERT_TRUE(user.ran);
    EXPECT_EQ(f->Delete->Handle(), focusDuring);
    EXPECT_TRUE(StartsWith(SummaryPart(f->Lbl->Caption()), "Stopped: ")) << f->Lbl->Caption();
    EXPECT_TRUE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// The summary names the folder the run was about, however the path was typed and whatever the field
// holds afterwards; an "&" in a name shows as it is.
TEST_F(RunOptions, TheSummaryNamesItsFolder)
{
    const struct Case {
        std::wstring folder; // under the tree
        std::string around;  // typed before and after the path
    } cases[] = {
        {L"plain", ""},
        {L"Tom & Jerry", ""},
        {L"typed", "  \t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(base::NarrowAnsi(c.folder));
        tree.MakeDir(c.folder);
        tree.MakeFile(c.folder + L"\\a.txt");
        const std::string path = tree.Path(base::NarrowAnsi(c.folder));
        PressDelete(c.around + path + c.around);
        EXPECT_EQ(path + ": Processed (1) Files in (1) Directories", f->Lbl->Caption());
        EXPECT_FALSE(tree.Exists(c.folder));
        f->edDir->SetText("C:\\somewhere else");
        EXPECT_EQ(0u, f->Lbl->Caption().find(path + ": "));
    }
    EXPECT_TRUE(GetWindowLongPtrA(f->Lbl->Handle(), GWL_STYLE) & SS_NOPREFIX);
}

// Ticking it keeps the system responsive at the price of time, and its hint says so.
TEST_F(RunOptions, ReduceMemoryUsageSaysWhatItCosts)
{
    HWND tips = f->cbReduceMem->HintWindow();
    ASSERT_NE(nullptr, tips);
    char text[512] = {};
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetAncestor(f->cbReduceMem->Handle(), GA_PARENT);
    tool.uId = reinterpret_cast<UINT_PTR>(f->cbReduceMem->Handle());
    tool.lpszText = text;
    SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    const std::string hint = text;
    for (const char* says : {"Slower", "pauses between entries", "keep the system responsive"})
        EXPECT_NE(std::string::npos, hint.find(says)) << hint;
}

} // namespace
