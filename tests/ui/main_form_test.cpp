// The main window as start-up leaves it, created for real: designed state, component order, captions,
// tab order, the Deletion and Filters handlers and the enabled-state rules.
#include "Version.h"
#include "base/Brand.h"
#include "tests/support/MainFormFixture.h"
#include "ui/uMain.h"
#include "vcl/Application.h"
#include "vcl/Pump.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vcl;

namespace
{

// Creates the real main window and drives it the way a user or the program would, then compares
// what its components report with what the Win32 windows beneath them report. Tests reach the
// window through f, which MainFormFixture supplies. Input takes two routes: sent messages and
// direct calls have taken effect by the next line, while posted keys do nothing until
// ProcessMessages has run. Tests that check the focus call Show first, because start-up leaves the
// window hidden. Several tests list names, captions or orders in full, so a change to the window's
// design needs the same change here.
class MainForm : public MainFormFixture
{
  protected:
    void SetUp() override { MainFormFixture::SetUp(); }
    // The cast gives null both for an unknown name and for a component that is not a TControl. The
    // caption test uses the result directly, so the names it passes must be those of controls.
    TControl* Control(const char* name) { return dynamic_cast<TControl*>(f->FindComponent(name)); }
    // BM_CLICK makes the button go through a press and release and notify its parent, the same
    // path as a mouse click. SendMessageA returns only when that is done, so the next line can
    // check the outcome.
    static void UserClick(TControl* control) { SendMessageA(control->Handle(), BM_CLICK, 0, 0); }
};

TEST_F(MainForm, StartsInItsDesignedState)
{
    EXPECT_EQ(f->TabSheet1, f->PC1->ActivePage());
    EXPECT_EQ("Purgewell v2.6.0.0", f->Caption());
    // The literal above pins the full text, and this line ties it to the version constant. A new
    // version therefore means editing the literal too.
    EXPECT_EQ(std::string("Purgewell v") + PURGEWELL_VERSION_STR, f->Caption());
    EXPECT_EQ("<DIR>", f->edDir->Text());
    EXPECT_EQ("-", f->Lbl->Caption());
    // Goes through all components instead of a fixed list, so a new box that starts ticked, or a
    // new radio button that starts selected, fails here until it is named as an exception.
    for (int i = 0; i < f->ComponentCount(); ++i) {
        auto* component = f->Components(i);
        if (auto* box = dynamic_cast<TCheckBox*>(component)) {
            // Only "Ask before deleting" and "Recurse child directories" (a first run deletes the whole folder).
            EXPECT_EQ(box == f->cbConfirm || box == f->cbRecurse, box->Checked()) << box->Name();
        }
        if (auto* radio = dynamic_cast<TRadioButton*>(component)) {
            // Two buttons are selected at once because the Deletion and Filters pages are separate
            // groups: RadioButton1 belongs to the first, RadioButton4 to the second.
            bool selected = radio == f->RadioButton1 || radio == f->RadioButton4;
            EXPECT_EQ(selected, radio->Checked()) << radio->Name();
        }
    }
    EXPECT_EQ(2, f->cb->Count());
    EXPECT_EQ("DoD 7-Pass", f->cb->Item(0));
    EXPECT_EQ("Custom Randomized", f->cb->Item(1));
    EXPECT_EQ(0, f->cb->ItemIndex());
    EXPECT_EQ("DoD 7-Pass", f->cb->Text());
    EXPECT_EQ(3, f->udPasses->Position());
    EXPECT_EQ(1, f->udPasses->Min());
    EXPECT_EQ(35, f->udPasses->Max());
    EXPECT_EQ("3", f->edPasses->Text());
    EXPECT_EQ(f->edPasses, f->udPasses->Associate());
    // Digits can be typed into it; it is usable only with "Custom Randomized" chosen.
    EXPECT_FALSE(f->edPasses->ReadOnly());
    // Read from the window itself, since this style is what makes the edit control refuse typed
    // characters other than digits.
    EXPECT_TRUE(GetWindowLongPtrA(f->edPasses->Handle(), GWL_STYLE) & ES_NUMBER);
    EXPECT_FALSE(f->edPasses->Enabled());
    EXPECT_EQ(0, f->Lb->Count());
    EXPECT_EQ("", f->Edit1->Text());
    EXPECT_FALSE(f->Visible()); // shown only by the loop, after FormCreate
}

TEST_F(MainForm, StartUpStepsTookEffect)
{
    EXPECT_TRUE(GetWindowLongPtrA(f->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES); // drop target
    // Shows only that some handler is assigned, not which one.
    EXPECT_TRUE(static_cast<bool>(Application.OnMessage));                        // the hook
    EXPECT_EQ("Purgewell", f->TrayIcon->Hint());
    EXPECT_TRUE(f->TrayIcon->IconVisible());
    EXPECT_EQ(f->PopupMenu1, f->TrayIcon->PopupMenu());
}

TEST_F(MainForm, ComponentsInCreationOrderWithTheirKinds)
{
    // The vectors are compared element by element, so position counts as well as name and class.
    // Inserting, removing or moving a component in the window needs the same step in this list.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Image1", "TImage"},
        {"Label2", "TLabel"},
        {"PC1", "TPageControl"},
        {"TabSheet1", "TTabSheet"},
        {"Label1", "TLabel"},
        {"Lbl", "TLabel"},
        {"edDir", "TEdit"},
        {"Delete", "TButton"},
        {"opnFld", "TButton"},
        {"Details", "TButton"},
        {"pbRun", "TProgressBar"},
        {"TabSheet2", "TTabSheet"},
        {"cbRecurse", "TCheckBox"},
        {"cbSkipMain", "TCheckBox"},
        {"cbWorkBackg", "TCheckBox"},
        {"cbReduceMem", "TCheckBox"},
        {"cbBeep", "TCheckBox"},
        {"cbBalloons", "TCheckBox"},
        {"cbExit", "TCheckBox"},
        {"cbExplorer", "TCheckBox"},
        {"cbConfirm", "TCheckBox"},
        {"TabSheet3", "TTabSheet"},
        {"RadioButton1", "TRadioButton"},
        {"RadioButton2", "TRadioButton"},
        {"cb", "TComboBox"},
        {"edPasses", "TEdit"},
        {"udPasses", "TUpDown"},
        {"Label3", "TLabel"},
        {"RadioButton3", "TRadioButton"},
        {"TabSheet4", "TTabSheet"},
        {"RadioButton4", "TRadioButton"},
        {"RadioButton5", "TRadioButton"},
        {"Lb", "TListBox"},
        {"Edit1", "TEdit"},
        {"Button1", "TButton"},
        {"Button2", "TButton"},
        {"StatusBar1", "TStatusBar"},
        {"MainMenu1", "TMainMenu"},
        {"File1", "TMenuItem"},
        {"SelectDirectory1", "TMenuItem"},
        {"N1", "TMenuItem"},
        {"OpenEula1", "TMenuItem"},
        {"Exit1", "TMenuItem"},
        {"Help1", "TMenuItem"},
        {"HelpFile1", "TMenuItem"},
        {"Homepage1", "TMenuItem"},
        {"About1", "TMenuItem"},
        {"TrayIcon", "TCoolTrayIcon"},
        {"PopupMenu1", "TPopupMenu"},
        {"ShowWindow1", "TMenuItem"},
        {"Exit2", "TMenuItem"},
        {"RunWatch", "TMessageWindow"},
        {"StartDoor", "TMessageWindow"},
    };
    std::vector<std::pair<std::string, std::string>> actual;
    for (int i = 0; i < f->ComponentCount(); ++i)
        actual.emplace_back(f->Components(i)->Name(), f->Components(i)->ClassName());
    EXPECT_EQ(expected, actual);
}

TEST_F(MainForm, CaptionsAsDesigned)
{
    // Looked up by name, so the order of the rows is free. The "&" before an access key and the
    // spaces around the tab captions are part of the text compared.
    const std::map<std::string, std::string> captions = {
        {"Label2", "PURCHASE"},
        {"TabSheet1", "  &Main  "},
        {"Label1", "Select directory:"},
        {"Delete", "&Delete"},
        {"opnFld", "&..."},
        {"TabSheet2", "  Settin&gs  "},
        {"cbRecurse", "&Recurse child directories"},
        {"cbSkipMain", "S&kip main directory"},
        {"cbWorkBackg", "&Work in background"},
        {"cbBalloons", "E&nable balloon hints"},
        {"cbReduceMem", "Red&uce memory usage"},
        {"cbBeep", "&Beep when finished"},
        {"cbExit", "E&xit when finished"},
        {"cbExplorer", "Add to ex&plorer menu"},
        {"cbConfirm", "Ask before de&leting"},
        {"Details", "Details..."},
        {"TabSheet3", " Dele&tion "},
        {"RadioButton1", "&Standard file deletion"},
        {"RadioButton2", "Se&cure file deletion"},
        {"RadioButton3", "Delete files after reb&oot"},
        {"Label3", "passes (Custom Randomized)"},
        {"TabSheet4", " F&ilters "},
        {"RadioButton4", "D&elete all files"},
        {"RadioButton5", "Delete onl&y specific file extensions"},
        {"Button1", "&Add"},
        {"Button2", "Remo&ve"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(caption, Control(name.c_str())->Caption()) << name;
    for (int i = 0; i < 4; ++i) { // the tabs show the sheets' captions
        char text[32] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // The size includes the terminating zero. The longest sheet caption, "  Settin&gs  ", has
        // 13 characters and fits well within 32.
        item.cchTextMax = sizeof text;
        // Asks the native tab control for its own copy of the text, which could differ from the
        // sheet's Caption if the two were not kept in step.
        SendMessageA(f->PC1->Handle(), TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(f->PC1->Pages(i)->Caption(), text);
    }
    EXPECT_EQ(PURGEWELL_COPYRIGHT, f->StatusBar1->PanelText(0));
}

TEST_F(MainForm, MenusAsDesigned)
{
    // Each row pairs a menu with the captions of its direct children, top to bottom; "-" is the
    // caption of a separator line.
    const std::vector<std::pair<vcl::TMenuItem*, std::vector<std::string>>> menus = {
        {f->File1, {"&Select Directory...", "-", "&Open Eula", "E&xit"}},
        {f->Help1, {"&Help File", "Home&page", "&About"}},
        {f->PopupMenu1->Items(), {"&Show Window", "E&xit"}},
    };
    for (const auto& [menu, captions] : menus) {
        std::vector<std::string> actual;
        for (int i = 0; i < menu->Count(); ++i)
            actual.push_back(menu->Items(i)->Caption());
        EXPECT_EQ(captions, actual);
    }
    // From here the same menu is read through Win32, which shows that the items reached the real
    // menu bar and not only the component tree. The two assertions stop the test early because the
    // later calls depend on this handle and its two entries.
    HMENU bar = GetMenu(f->Handle());
    ASSERT_EQ(f->MainMenu1->Handle(), bar);
    ASSERT_EQ(2, GetMenuItemCount(bar));
    char text[32] = {};
    GetMenuStringA(bar, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Help", text);
    HMENU file = GetSubMenu(bar, 0);
    EXPECT_EQ(4, GetMenuItemCount(file));
    // Position 1 is the "-" row of the File menu above. The four entries counted include it.
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
}

TEST_F(MainForm, EnabledStatesAsDesigned)
{
    // Every choice of the Deletion and Filters pages can be selected; what belongs to one waits for it.
    const std::set<std::string> disabled = {"cbBalloons", "cb",    "edPasses", "udPasses", "Label3",
                                            "Lb",         "Edit1", "Button1",  "Button2"};
    for (int i = 0; i < f->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(f->Components(i));
        // Components that are not controls have neither an Enabled state nor a window to compare
        // here.
        if (!control)
            continue;
        bool enabled = !disabled.count(control->Name());
        EXPECT_EQ(enabled, control->Enabled()) << control->Name();
        // Enabled() is the component's view and IsWindowEnabled the window's. Both are compared
        // because a control that looks enabled in code but has a disabled window would still
        // refuse the user's input.
        EXPECT_EQ(enabled, IsWindowEnabled(control->Handle()) != FALSE) << control->Name();
    }
}

TEST_F(MainForm, WorkInBackgroundGovernsBalloonHints)
{
    UserClick(f->cbWorkBackg);
    EXPECT_TRUE(f->cbBalloons->Enabled());
    UserClick(f->cbBalloons);
    EXPECT_TRUE(f->cbBalloons->Checked());
    UserClick(f->cbWorkBackg);
    EXPECT_FALSE(f->cbBalloons->Enabled());
    EXPECT_TRUE(f->cbBalloons->Checked()); // disabling keeps the tick
    f->cbWorkBackg->SetChecked(true);      // from code, exactly as a click
    EXPECT_TRUE(f->cbBalloons->Enabled());
}

// The method list is usable exactly while "Secure file deletion" is selected, and the pass count beside
// it while "Custom Randomized" is its choice too.
void ExpectOverwriteChoice(TForm1* f, bool enabled)
{
    EXPECT_EQ(enabled, f->cb->Enabled());
    EXPECT_EQ(enabled, IsWindowEnabled(f->cb->Handle()) != FALSE);
    // With the list off this is false whatever its index. With the list on, index 0 ("DoD 7-Pass")
    // still leaves the pass controls off, and only index 1 ("Custom Randomized") turns them on.
    const bool passes = enabled && f->cb->ItemIndex() == 1;
    for (TControl* c : std::vector<TControl*>{f->edPasses, f->udPasses, f->Label3}) {
        EXPECT_EQ(passes, c->Enabled()) << c->Name();
        EXPECT_EQ(passes, IsWindowEnabled(c->Handle()) != FALSE) << c->Name();
    }
}

TEST_F(MainForm, DeletionRadioButtonsKeepTheMethodListInStep)
{
    // SetChecked is used without a click on purpose: a selection made from code has to update the
    // dependent controls too.
    f->RadioButton2->SetChecked(true);
    ExpectOverwriteChoice(f, true);
    EXPECT_FALSE(f->RadioButton1->Checked());
    f->RadioButton1->SetChecked(true);
    ExpectOverwriteChoice(f, false);
    // Goes back to RadioButton2 first, so that the next line leaves it directly for RadioButton3.
    // The step to RadioButton1 has been covered above, and each way out must switch the list off.
    f->RadioButton2->SetChecked(true);
    f->RadioButton3->SetChecked(true);
    ExpectOverwriteChoice(f, false);
    // RadioButton2's handler follows its sender's selection.
    f->RadioButton2Click(f->RadioButton2);
    // RadioButton3 is selected at this point, so calling the handler with an unselected
    // RadioButton2 must leave the list off, not switch it on.
    ExpectOverwriteChoice(f, false);
    // With "Custom Randomized" chosen the pass count comes along with the list.
    f->cb->SetItemIndex(1);
    f->RadioButton2->SetChecked(true);
    ExpectOverwriteChoice(f, true);
    f->RadioButton1->SetChecked(true);
    ExpectOverwriteChoice(f, false);
}

TEST_F(MainForm, FilterRadioButtonsKeepTheExtensionControlsInStep)
{
    const std::vector<TControl*> dependents = {f->Lb, f->Edit1, f->Button1, f->Button2};
    f->RadioButton5->SetChecked(true);
    for (TControl* c : dependents)
        EXPECT_TRUE(c->Enabled()) << c->Name();
    f->RadioButton4->SetChecked(true);
    for (TControl* c : dependents)
        EXPECT_FALSE(c->Enabled()) << c->Name();
}

// The user's clicks on the page's buttons, each followed by what the pages then offer.
TEST_F(MainForm, EveryChoiceOfTheTwoPagesCanBeClickedAndBringsItsControls)
{
    // The rows below build on one another, starting from RadioButton1 and RadioButton4, so their
    // order matters. For example, RadioButton5 in the third row keeps the extension list on
    // through the next two rows, until RadioButton4 is clicked; in the fourth row RadioButton2
    // brings the method list back while it is still on.
    const std::vector<TControl*> extensionControls = {f->Lb, f->Edit1, f->Button1, f->Button2};
    const struct {
        TRadioButton* clicked;
        bool overwriteChoice, extensionList;
    } steps[] = {
        {f->RadioButton2, true, false},  {f->RadioButton3, false, false}, {f->RadioButton5, false, true},
        {f->RadioButton2, true, true},   {f->RadioButton1, false, true},  {f->RadioButton4, false, false},
        {f->RadioButton3, false, false},
    };
    for (const auto& step : steps) {
        // Names the clicked button in every failure of this round, including those raised inside
        // ExpectOverwriteChoice.
        SCOPED_TRACE(step.clicked->Name());
        UserClick(step.clicked);
        EXPECT_TRUE(step.clicked->Checked());
        ExpectOverwriteChoice(f, step.overwriteChoice);
        for (TControl* c : extensionControls)
            EXPECT_EQ(step.extensionList, c->Enabled()) << c->Name();
    }
    // One selected button per page.
    EXPECT_FALSE(f->RadioButton1->Checked());
    // The last clicks on the two pages were RadioButton3 and RadioButton4, so every other button
    // must have been cleared.
    EXPECT_FALSE(f->RadioButton2->Checked());
    EXPECT_TRUE(f->RadioButton4->Checked());
    EXPECT_FALSE(f->RadioButton5->Checked());
}

// The arrows step the pass count within 1 to 35, shown in the field beside them.
TEST_F(MainForm, ThePassCountStepsFromOneToThirtyFive)
{
    // This click and the choice below bring the arrows and their field into use; with the designed
    // choices both are disabled.
    UserClick(f->RadioButton2);
    f->cb->SetItemIndex(1); // "Custom Randomized"
    // One below the maximum: the first press steps from 34 to 35, and the second must stay at 35
    // without wrapping or overshooting.
    f->udPasses->SetPosition(34);
    RECT area{};
    GetClientRect(f->udPasses->Handle(), &area);
    // Half the width and a quarter of the height is a point inside the upper arrow, whatever size
    // the control has.
    const LPARAM upper = MAKELPARAM(area.right / 2, area.bottom / 4);
    for (int expected : {35, 35}) {
        SendMessageA(f->udPasses->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, upper);
        // The release ends the press; while the button is held, an up-down control goes on
        // stepping by itself.
        SendMessageA(f->udPasses->Handle(), WM_LBUTTONUP, 0, upper);
        EXPECT_EQ(expected, f->udPasses->Position());
        EXPECT_EQ(std::to_string(expected), f->edPasses->Text());
    }
    // Zero lies below Min, so the position is held at 1, and the field must show the corrected
    // value, not the one asked for.
    f->udPasses->SetPosition(0);
    EXPECT_EQ(1, f->udPasses->Position());
    EXPECT_EQ("1", f->edPasses->Text());
}

// With the keyboard: the arrows run through all three methods, and Tab goes from the selected one to the
// method list and the pass count when they are usable.
TEST_F(MainForm, TheDeletionPageIsOneGroupForTheKeyboard)
{
    // Page and window have to be showing before SetFocus, since a hidden control cannot take the
    // keyboard.
    f->PC1->SetActivePage(f->TabSheet3);
    f->Show();
    f->RadioButton1->SetFocus();
    // Starting from RadioButton1, Down goes to the second and third buttons and then wraps round
    // to the first.
    const std::vector<TRadioButton*> arrows = {f->RadioButton2, f->RadioButton3, f->RadioButton1};
    for (TRadioButton* expected : arrows) {
        // Sent to whichever control has the focus at that moment, so each round continues from
        // where the last one ended. The key is posted because it must pass through the
        // application's message loop to act as navigation.
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
        ProcessMessages();
        EXPECT_TRUE(expected->Focused()) << expected->Name();
        EXPECT_TRUE(expected->Checked()) << expected->Name();
    }
    UserClick(f->RadioButton2);
    f->cb->SetItemIndex(1); // "Custom Randomized": its passes can be set
    f->RadioButton2->SetFocus();
    // Tab passes over the other two radio buttons and the arrows beside the field, then leaves the
    // page for the tab strip.
    for (HWND expected : {f->cb->Handle(), f->edPasses->Handle(), f->PC1->Handle()}) {
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        ProcessMessages();
        EXPECT_EQ(expected, GetFocus());
    }
}

// Enter in the entry field adds what was typed, as "Add" does, and the field keeps the focus; "Delete"
// is not pressed.
TEST_F(MainForm, EnterInTheExtensionFieldAddsIt)
{
    bool deleted = false;
    // Takes the place of the real handler, so an Enter that reached "Delete" by mistake would be
    // noted and no deletion would start.
    f->Delete->OnClick = [&](TObject*) { deleted = true; };
    f->PC1->SetActivePage(f->TabSheet4);
    f->Show();
    UserClick(f->RadioButton5);
    f->Edit1->SetFocus();
    for (const char* typed : {" .log ", "*.TMP", "noDot", ".LOG"}) {
        f->Edit1->SetText(typed);
        PostMessageA(f->Edit1->Handle(), WM_KEYDOWN, VK_RETURN, 1);
        // The last argument describes a key release: a repeat count of 1, with the top two bits
        // saying that the key was down and is now going up.
        PostMessageA(f->Edit1->Handle(), WM_KEYUP, VK_RETURN, 0xC0000001);
        ProcessMessages();
        EXPECT_EQ("", f->Edit1->Text()) << typed;
        EXPECT_TRUE(f->Edit1->Focused()) << typed;
    }
    std::vector<std::string> items;
    for (int i = 0; i < f->Lb->Count(); ++i)
        items.push_back(f->Lb->Item(i));
    // " .log " loses its spaces, "*.TMP" is cut to the text from its dot and put in lower case,
    // and "noDot" gains a dot. ".LOG" equals the existing ".log", so it adds nothing and leaves
    // that entry at the bottom.
    EXPECT_EQ((std::vector<std::string>{".nodot", ".tmp", ".log"}), items);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(f->Visible());
}

TEST_F(MainForm, ClickingTheSelectedRadioButtonRunsNoHandler)
{
    // Were the handlers to run, they would disable these again.
    f->cb->SetEnabled(true);
    f->Lb->SetEnabled(true);
    // RadioButton1 and RadioButton4 are already selected at start-up, so these clicks change no
    // selection.
    UserClick(f->RadioButton1);
    UserClick(f->RadioButton4);
    EXPECT_TRUE(f->cb->Enabled());
    EXPECT_TRUE(f->Lb->Enabled());
}

// One round of the add test: the list beforehand, the text typed and the list expected afterwards,
// both lists from top to bottom.
struct AddCase {
    std::vector<std::string> before;
    std::string typed;
    std::vector<std::string> after;
};

TEST_F(MainForm, AddPutsEachExtensionOnTopOnce)
{
    const AddCase cases[] = {
        {{}, "  .txt  ", {".txt"}},
        {{".txt"}, ".TXT", {".txt"}},
        {{".txt"}, "doc", {".doc", ".txt"}},
        {{".txt"}, ".", {".", ".txt"}},
        {{".txt"}, "\t.Log \t", {".log", ".txt"}},
        {{".a"}, "a.b.c", {".c", ".a"}}, // what the filter reads: the text from the last dot
        {{".a"}, "   ", {".a"}},
        {{".tx"}, ".txt", {".txt", ".tx"}}, // whole text compared, not a prefix
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The window is shared by all rows, so each one must start from an empty list.
        f->Lb->Clear();
        for (const std::string& item : c.before)
            f->Lb->AddItem(item);
        f->Edit1->SetText(c.typed);
        // "Delete all files" is still selected here, which leaves this button disabled. The rows
        // therefore rely on Click running the handler from code regardless of that state.
        f->Button1->Click();
        std::vector<std::string> items;
        for (int i = 0; i < f->Lb->Count(); ++i)
            items.push_back(f->Lb->Item(i));
        EXPECT_EQ(c.after, items);
        // The field is emptied even when nothing was added, as with the blank text or the
        // duplicate ".TXT".
        EXPECT_EQ("", f->Edit1->Text());
    }
}

TEST_F(MainForm, RemoveTakesOutTheSelectedEntryOnly)
{
    // Each row gives the selected index and what is left of .a, .b and .c. Index -1 means no
    // selection, and then the list must stay whole.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {-1, {".a", ".b", ".c"}}, {0, {".b", ".c"}}, {1, {".a", ".c"}}, {2, {".a", ".b"}}};
    for (const auto& [selected, after] : cases) {
        SCOPED_TRACE(selected);
        // Refilled for each row, so an index always refers to the same three entries.
        f->Lb->Clear();
        for (const char* item : {".a", ".b", ".c"})
            f->Lb->AddItem(item);
        f->Lb->SetItemIndex(selected);
        f->Button2->Click();
        std::vector<std::string> items;
        for (int i = 0; i < f->Lb->Count(); ++i)
            items.push_back(f->Lb->Item(i));
        EXPECT_EQ(after, items);
    }
}

TEST_F(MainForm, TabOnTheMainPageRunsPathFieldDeleteEllipsis)
{
    f->Show();
    // Asserted because the focus and Tab checks below mean nothing unless this window is the
    // active one.
    ASSERT_EQ(f->Handle(), GetActiveWindow());
    EXPECT_EQ(f->edDir->Handle(), GetFocus()); // the first stop takes the focus
    auto selection = [this] {
        DWORD start = 0, end = 0;
        SendMessageA(f->edDir->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::pair{start, end};
    };
    // The end position is the one after the last selected character, so 0 to 5 covers all five
    // characters of "<DIR>".
    EXPECT_EQ((std::pair<DWORD, DWORD>{0, 5}), selection()); // typing replaces "<DIR>"
    // Shrinks the selection to a bare caret after the second character. Without this, the final
    // check would pass on the selection left over from start-up.
    SendMessageA(f->edDir->Handle(), EM_SETSEL, 2, 2);
    // Real Tab key messages through the application's pump.
    // In the order the eye reads them: "..." stands left of "Delete".
    const std::vector<HWND> stops = {f->opnFld->Handle(), f->Delete->Handle(), f->PC1->Handle(), f->edDir->Handle()};
    for (HWND expected : stops) {
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        ProcessMessages();
        EXPECT_EQ(expected, GetFocus());
    }
    // Entered by keyboard again, the path field selects its whole text once more.
    EXPECT_EQ((std::pair<DWORD, DWORD>{0, 5}), selection());
}

// Laid out again for another dpi, the Main page keeps its tab order; Escape in the path field presses
// nothing, Enter there presses "Delete" (the window has no default button: Enter anywhere else does not).
TEST_F(MainForm, RelaidOutTheTabOrderHoldsEnterInThePathPressesDeleteEscapeNothing)
{
    f->Show();
    RECT frame{};
    GetWindowRect(f->Handle(), &frame);
    // Stands in for a move to a screen at 144 dpi, one and a half times the usual 96. The
    // rectangle is the one Windows would suggest for the window; passing the current frame keeps
    // its place and size.
    SendMessageA(f->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&frame));
    f->edDir->SetFocus();
    const std::vector<HWND> stops = {f->opnFld->Handle(), f->Delete->Handle(), f->PC1->Handle(), f->edDir->Handle()};
    for (HWND expected : stops) {
        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        ProcessMessages();
        EXPECT_EQ(expected, GetFocus());
    }
    // Both handlers are replaced by counters, so key presses can be counted without starting a
    // deletion or opening the folder choice.
    int deletes = 0, browses = 0;
    f->Delete->OnClick = [&](TObject*) { ++deletes; };
    f->opnFld->OnClick = [&](TObject*) { ++browses; };
    const struct {
        WPARAM key;
        // The running total expected once the key has been handled: still 0 after Escape, then 1
        // after Enter.
        int deletes;
    } keys[] = {{VK_ESCAPE, 0}, {VK_RETURN, 1}};
    for (const auto& k : keys) {
        PostMessageA(f->edDir->Handle(), WM_KEYDOWN, k.key, 1);
        PostMessageA(f->edDir->Handle(), WM_KEYUP, k.key, 0xC0000001);
        ProcessMessages();
        EXPECT_EQ(k.deletes, deletes) << k.key;
    }
    EXPECT_EQ(0, browses);
    EXPECT_TRUE(f->Visible());
    EXPECT_EQ("<DIR>", f->edDir->Text());
    // Enter on a box of the Settings page presses nothing.
    f->PC1->SetActivePage(f->TabSheet2);
    f->cbBeep->SetFocus();
    PostMessageA(f->cbBeep->Handle(), WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(f->cbBeep->Handle(), WM_KEYUP, VK_RETURN, 0xC0000001);
    ProcessMessages();
    // The 1 is left from Enter in the path field; Enter on the box must not have raised it.
    EXPECT_EQ(1, deletes);
}

// In the order the eye reads the page: "Enable balloon hints" under "Work in background".
TEST_F(MainForm, SettingsTabOrderFollowsThePage)
{
    f->PC1->SetActivePage(f->TabSheet2);
    // Follows the tab chain from "cbRecurse" until it comes back there, collecting names. The
    // chain skips disabled controls. The limit of 20 names ends the loop if the chain never
    // returns to its start.
    auto order = [this] {
        std::vector<std::string> names;
        HWND start = f->cbRecurse->Handle();
        HWND hwnd = start;
        do {
            // Each stop's window must belong to a TControl, because the result is used without a
            // check.
            names.push_back(TControl::FromHandle(hwnd)->Name());
            hwnd = GetNextDlgTabItem(f->Handle(), hwnd, FALSE);
        } while (hwnd != start && names.size() < 20);
        return names;
    };
    f->Show();
    // "cbBalloons" is missing while "Work in background" is unticked, since it is disabled then.
    // Once enabled it comes straight after that box, although it was created later than
    // "cbReduceMem" and "cbBeep", so tab order here does not follow creation order.
    EXPECT_EQ((std::vector<std::string>{"cbRecurse", "cbSkipMain", "cbWorkBackg", "cbReduceMem", "cbBeep", "cbExit",
                                        "cbExplorer", "cbConfirm", "PC1"}),
              order());
    f->cbWorkBackg->SetChecked(true);
    EXPECT_EQ((std::vector<std::string>{"cbRecurse", "cbSkipMain", "cbWorkBackg", "cbBalloons", "cbReduceMem", "cbBeep",
                                        "cbExit", "cbExplorer", "cbConfirm", "PC1"}),
              order());
}

TEST_F(MainForm, SelectedRadioButtonIsThePagesTabStop)
{
    // In a radio group Tab should stop once, at the selected button, and the arrows move within
    // the group. At start-up that makes RadioButton1 and RadioButton4 the stops of their pages.
    for (TRadioButton* r : {f->RadioButton1, f->RadioButton2, f->RadioButton3, f->RadioButton4, f->RadioButton5})
        EXPECT_EQ(r->Checked(), r->TabStop()) << r->Name();
}

} // namespace
