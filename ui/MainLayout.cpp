// The main window's layout: every component with its designed position, text and state, created in
// the window's component order, then the event bindings.
#include "ui/OtherStart.h"
#include "ui/uMain.h"

#include "base/Brand.h"
#include "ui/resource.h"
#include "vcl/DesignedControl.h"

using namespace vcl;

namespace
{

TTabSheet* MakeSheet(TComponent* owner, TPageControl* pages, const char* name, const char* caption)
{
    auto* sheet = new TTabSheet(owner, pages);
    sheet->SetName(name);
    sheet->SetCaption(caption);
    return sheet;
}

TCheckBox* MakeCheckBox(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
                        const char* caption)
{
    auto* box = Make<TCheckBox>(owner, parent, name, left, top, width, 17);
    box->SetCaption(caption);
    return box;
}

TRadioButton* MakeRadio(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
                        const char* caption, bool selected, bool enabled)
{
    auto* radio = Make<TRadioButton>(owner, parent, name, left, top, width, 17);
    radio->SetCaption(caption);
    radio->SetChecked(selected); // before any handler is bound: designed state, no click
    radio->SetEnabled(enabled);
    return radio;
}

TMenuItem* MakeItem(TComponent* owner, TMenuItem* parent, const char* name, const char* caption)
{
    auto* item = new TMenuItem(owner);
    item->SetName(name);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}

} // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner, "TForm1")
{
    SetName("Form1");
    CreateComponents();
    BindEvents();
}

void TForm1::CreateComponents()
{
    TFont tahoma;
    tahoma.Name = "Tahoma";
    tahoma.Height = -11;
    tahoma.Charset = ANSI_CHARSET;
    tahoma.Color = clWindowText;
    SetFont(tahoma);
    SetPosition(poScreenCenter);

    // The banner, 625 x 82, drawn from x = -8 and cut to 81 rows; the "PURCHASE" label over it.
    Image1 = Make<TImage>(this, this, "Image1", -8, 0, 625, 81);
    Image1->LoadJpegResource(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_BANNER));
    Label2 = Make<TLabel>(this, this, "Label2", 512, 40, 59, 13);
    TFont purchase = tahoma;
    purchase.Style = fsBold | fsUnderline;
    purchase.Color = clWhite;
    Label2->SetFont(purchase);
    Label2->SetTransparent(true);
    Label2->SetCursor(crHandPoint);
    Label2->SetCaption("PURCHASE");
    Label2->BringToFront();

    PC1 = Make<TPageControl>(this, this, "PC1", 8, 96, 585, 297);
    PC1->SetTabHeight(23);

    TabSheet1 = MakeSheet(this, PC1, "TabSheet1", "  &Main  ");
    Label1 = Make<TLabel>(this, TabSheet1, "Label1", 16, 24, 79, 13);
    Label1->SetCaption("Select directory:");
    // Its lines break short of "Details...", whatever they say, and it grows downwards.
    Lbl = Make<TLabel>(this, TabSheet1, "Lbl", 16, 88, 456, 13);
    Lbl->SetWordWrap(true);
    Lbl->SetCaption("-");
    Lbl->SetShowAccelChar(false); // it names folders, whose names may hold "&"
    edDir = Make<TEdit>(this, TabSheet1, "edDir", 16, 48, 369, 24);
    edDir->SetText("<DIR>");
    edDir->SetWantReturns(true); // Enter runs "Delete"
    Delete = Make<TButton>(this, TabSheet1, "Delete", 424, 48, 137, 25);
    Delete->SetCaption("&Delete");
    TFont deleteFont;
    deleteFont.Name = "MS Sans Serif";
    deleteFont.Height = -11;
    deleteFont.Style = fsBold;
    deleteFont.Charset = DEFAULT_CHARSET;
    Delete->SetFont(deleteFont);
    opnFld = Make<TButton>(this, TabSheet1, "opnFld", 392, 48, 25, 25);
    opnFld->SetCaption("&..."); // Alt+.: the caption has no letter to underline
    opnFld->PlaceAfter(edDir);  // the Tab key goes as the eye does: field, "...", "Delete"
    // Right of the label, under the right end of "Delete"; shown when a run left or kept anything.
    Details = Make<TButton>(this, TabSheet1, "Details", 480, 82, 81, 25);
    Details->SetCaption("Details...");
    Details->Hide();
    // Placed under the label's text while a run goes on (PlaceRunBar).
    pbRun = Make<TProgressBar>(this, TabSheet1, "pbRun", 16, 110, 545, 17);
    pbRun->Hide();

    // Created in tab order; "Enable balloon hints" comes after "Beep when finished".
    TabSheet2 = MakeSheet(this, PC1, "TabSheet2", "  Settin&gs  ");
    cbRecurse = MakeCheckBox(this, TabSheet2, "cbRecurse", 16, 24, 153, "&Recurse child directories");
    cbSkipMain = MakeCheckBox(this, TabSheet2, "cbSkipMain", 16, 48, 121, "S&kip main directory");
    cbWorkBackg = MakeCheckBox(this, TabSheet2, "cbWorkBackg", 16, 72, 393, "&Work in background");
    cbReduceMem = MakeCheckBox(this, TabSheet2, "cbReduceMem", 16, 120, 393, "Red&uce memory usage");
    cbBeep = MakeCheckBox(this, TabSheet2, "cbBeep", 16, 144, 393, "&Beep when finished");
    cbBalloons = MakeCheckBox(this, TabSheet2, "cbBalloons", 32, 96, 385, "E&nable balloon hints");
    cbBalloons->SetEnabled(false);
    cbBalloons->PlaceAfter(cbWorkBackg); // reached by Tab where it stands, under the box it depends on
    cbExit = MakeCheckBox(this, TabSheet2, "cbExit", 16, 168, 393, "E&xit when finished");
    cbExplorer = MakeCheckBox(this, TabSheet2, "cbExplorer", 16, 192, 393, "Add to ex&plorer menu");
    cbConfirm = MakeCheckBox(this, TabSheet2, "cbConfirm", 16, 216, 393, "Ask before de&leting");
    cbConfirm->SetChecked(true); // before any handler is bound: designed state
    // A first run deletes what the window says it deletes: the whole folder. A saved choice replaces it.
    cbRecurse->SetChecked(true);
    cbReduceMem->SetHint("Slower: pauses between entries to keep the system responsive. A large folder can take "
                         "many minutes longer; it does not change what is removed.");

    TabSheet3 = MakeSheet(this, PC1, "TabSheet3", " Dele&tion ");
    RadioButton1 = MakeRadio(this, TabSheet3, "RadioButton1", 16, 24, 425, "&Standard file deletion", true, true);
    RadioButton2 = MakeRadio(this, TabSheet3, "RadioButton2", 16, 48, 465, "Se&cure file deletion", false, true);
    cb = Make<TComboBox>(this, TabSheet3, "cb", 18, 72, 159, 21);
    cb->AddItem("DoD 7-Pass");
    cb->AddItem("Custom Randomized");
    cb->SetItemIndex(0);
    // The passes of "Custom Randomized": typed digits or the arrows (or Up and Down); a number out of
    // 1 to 35 is refused when the field is left, so the field always shows one the run takes.
    edPasses = Make<TEdit>(this, TabSheet3, "edPasses", 186, 72, 33, 21);
    edPasses->SetNumbersOnly(2);
    udPasses = Make<TUpDown>(this, TabSheet3, "udPasses", 219, 72, 17, 21);
    udPasses->SetRange(1, 35);
    udPasses->SetAssociate(edPasses);
    udPasses->SetPosition(3);
    Label3 = Make<TLabel>(this, TabSheet3, "Label3", 242, 76, 4, 13);
    Label3->SetCaption("passes (Custom Randomized)");
    SetOverwriteChoiceEnabled(false);
    RadioButton3 = MakeRadio(this, TabSheet3, "RadioButton3", 16, 104, 153, "Delete files after reb&oot", false, true);

    TabSheet4 = MakeSheet(this, PC1, "TabSheet4", " F&ilters ");
    RadioButton4 = MakeRadio(this, TabSheet4, "RadioButton4", 16, 24, 145, "D&elete all files", true, true);
    RadioButton5 =
        MakeRadio(this, TabSheet4, "RadioButton5", 16, 48, 529, "Delete onl&y specific file extensions", false, true);
    Lb = Make<TListBox>(this, TabSheet4, "Lb", 16, 72, 257, 105);
    Lb->SetEnabled(false);
    Edit1 = Make<TEdit>(this, TabSheet4, "Edit1", 16, 180, 257, 21);
    Edit1->SetWantReturns(true); // Enter adds what was typed
    Edit1->SetEnabled(false);
    Button1 = Make<TButton>(this, TabSheet4, "Button1", 16, 208, 65, 25);
    Button1->SetCaption("&Add");
    Button1->SetEnabled(false);
    Button2 = Make<TButton>(this, TabSheet4, "Button2", 88, 208, 65, 25);
    Button2->SetCaption("Remo&ve");
    Button2->SetEnabled(false);

    // One panel: designed 50 wide, as the last panel it runs across the whole bar.
    StatusBar1 = Make<TStatusBar>(this, this, "StatusBar1", 0, 404, 601, 19);
    StatusBar1->AddPanel(50, PURGEWELL_COPYRIGHT);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    File1 = MakeItem(this, MainMenu1->Items(), "File1", "&File");
    SelectDirectory1 = MakeItem(this, File1, "SelectDirectory1", "&Select Directory...");
    N1 = MakeItem(this, File1, "N1", "-");
    OpenEula1 = MakeItem(this, File1, "OpenEula1", "&Open Eula");
    Exit1 = MakeItem(this, File1, "Exit1", "E&xit");
    Help1 = MakeItem(this, MainMenu1->Items(), "Help1", "&Help");
    HelpFile1 = MakeItem(this, Help1, "HelpFile1", "&Help File");
    HelpFile1->SetShortCut(VK_F1); // F1 anywhere in the window, as Windows programs have it
    Homepage1 = MakeItem(this, Help1, "Homepage1", "Home&page");
    About1 = MakeItem(this, Help1, "About1", "&About");
    SetMenu(MainMenu1);
    SetClientSize(601, 423);

    TrayIcon = new TCoolTrayIcon(this);
    TrayIcon->SetName("TrayIcon");
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    ShowWindow1 = MakeItem(this, PopupMenu1->Items(), "ShowWindow1", "&Show Window");
    Exit2 = MakeItem(this, PopupMenu1->Items(), "Exit2", "E&xit");
    TrayIcon->SetPopupMenu(PopupMenu1);
    RunWatch = new TMessageWindow(this);
    RunWatch->SetName("RunWatch");
    StartDoor = new TMessageWindow(this);
    StartDoor->SetName("StartDoor");

    PC1->SetActivePageIndex(0);
}

void TForm1::BindEvents()
{
    auto on = [this](void (TForm1::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    OnCreate = on(&TForm1::FormCreate);
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
    Label2->OnClick = on(&TForm1::Label2Click);
    edDir->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
        edDirMouseDown(sender, button, shift, x, y);
    };
    Delete->OnClick = on(&TForm1::DeleteClick);
    edDir->OnKeyPress = [this](TObject* sender, wchar_t& key) { edDirKeyPress(sender, key); };
    edDir->OnChange = on(&TForm1::edDirChange);
    cb->OnChange = on(&TForm1::cbChange);
    edPasses->OnExit = on(&TForm1::edPassesExit);
    PC1->OnChange = on(&TForm1::PC1Change);
    Details->OnClick = on(&TForm1::DetailsClick);
    cbSkipMain->OnClick = on(&TForm1::cbSkipMainClick);
    opnFld->OnClick = on(&TForm1::opnFldClick);
    cbWorkBackg->OnClick = on(&TForm1::cbWorkBackgClick);
    cbExplorer->OnClick = on(&TForm1::cbExplorerClick);
    RadioButton1->OnClick = on(&TForm1::RadioButton1Click);
    RadioButton2->OnClick = on(&TForm1::RadioButton2Click);
    RadioButton3->OnClick = on(&TForm1::RadioButton3Click);
    RadioButton4->OnClick = on(&TForm1::RadioButton4Click);
    RadioButton5->OnClick = on(&TForm1::RadioButton5Click);
    Button1->OnClick = on(&TForm1::Button1Click);
    Button2->OnClick = on(&TForm1::Button2Click);
    Edit1->OnKeyPress = [this](TObject* sender, wchar_t& key) { Edit1KeyPress(sender, key); };
    SelectDirectory1->OnClick = on(&TForm1::SelectDirectory1Click);
    OpenEula1->OnClick = on(&TForm1::OpenEula1Click);
    Exit1->OnClick = on(&TForm1::Exit1Click);
    HelpFile1->OnClick = on(&TForm1::HelpFile1Click);
    Homepage1->OnClick = on(&TForm1::Homepage1Click);
    About1->OnClick = on(&TForm1::About1Click);
    TrayIcon->OnDblClick = on(&TForm1::TrayIconDblClick);
    ShowWindow1->OnClick = on(&TForm1::ShowWindow1Click);
    Exit2->OnClick = on(&TForm1::Exit2Click);
    RunWatchSetUp();
    StartDoor->OnCopyData = [this](ULONG_PTR kind, const void* data, DWORD size) {
        if (kind != kOtherStartData || size % sizeof(wchar_t) != 0)
            return false;
        TakeOtherStart(std::wstring(static_cast<const wchar_t*>(data), size / sizeof(wchar_t)));
        return true;
    };
}
