#pragma once
// The main window: its controls, menus and tray icon under their component names, and the handlers
// bound to them. The handlers live in one file per concern (see the .cpp files beside this one).

#include <functional>

#include "Version.h"
#include "ui/RestartOffer.h"
#include "vcl/Button.h"
#include "vcl/CheckBox.h"
#include "vcl/ComboBox.h"
#include "vcl/CoolTrayIcon.h"
#include "vcl/Edit.h"
#include "vcl/Form.h"
#include "vcl/Image.h"
#include "vcl/Label.h"
#include "vcl/ListBox.h"
#include "vcl/Menus.h"
#include "vcl/MessageWindow.h"
#include "vcl/PageControl.h"
#include "vcl/ProgressBar.h"
#include "vcl/RadioButton.h"
#include "vcl/StatusBar.h"
#include "vcl/UpDown.h"

#include <memory>
#include <string>

struct EraseOptions;
class PreparedFolder;
class RunController;
struct TypedFolder;

// The program's version: the caption's second part, equal to the version resource's.
inline constexpr char AppVersion[] = PURGEWELL_VERSION_STR;

class TForm1 : public vcl::TForm
{
  public:
    explicit TForm1(vcl::TComponent* Owner);
    ~TForm1() override;
    const char* ClassName() const override { return "TForm1"; }

    // Banner, pages, status bar: in the order the window creates them.
    vcl::TImage* Image1;
    vcl::TLabel* Label2;
    vcl::TPageControl* PC1;
    vcl::TTabSheet* TabSheet1;
    vcl::TLabel* Label1;
    vcl::TLabel* Lbl;
    vcl::TEdit* edDir;
    vcl::TButton* Delete;
    vcl::TButton* opnFld;
    vcl::TButton* Details;    // beside the label: what the last run left, and why
    vcl::TProgressBar* pbRun; // under the label while a run goes on
    vcl::TTabSheet* TabSheet2;
    vcl::TCheckBox* cbRecurse;
    vcl::TCheckBox* cbSkipMain;
    vcl::TCheckBox* cbWorkBackg;
    vcl::TCheckBox* cbReduceMem;
    vcl::TCheckBox* cbBeep;
    vcl::TCheckBox* cbBalloons;
    vcl::TCheckBox* cbExit;
    vcl::TCheckBox* cbExplorer;
    vcl::TCheckBox* cbConfirm;
    vcl::TTabSheet* TabSheet3;
    vcl::TRadioButton* RadioButton1;
    vcl::TRadioButton* RadioButton2;
    vcl::TComboBox* cb;
    // Beside the method list: the passes of "Custom Randomized", shown in edPasses, stepped by udPasses.
    vcl::TEdit* edPasses;
    vcl::TUpDown* udPasses;
    vcl::TLabel* Label3;
    vcl::TRadioButton* RadioButton3;
    vcl::TTabSheet* TabSheet4;
    vcl::TRadioButton* RadioButton4;
    vcl::TRadioButton* RadioButton5;
    vcl::TListBox* Lb;
    vcl::TEdit* Edit1;
    vcl::TButton* Button1;
    vcl::TButton* Button2;
    vcl::TStatusBar* StatusBar1;
    // Menus and the tray icon.
    vcl::TMainMenu* MainMenu1;
    vcl::TMenuItem* File1;
    vcl::TMenuItem* SelectDirectory1;
    vcl::TMenuItem* N1;
    vcl::TMenuItem* OpenEula1;
    vcl::TMenuItem* Exit1;
    vcl::TMenuItem* Help1;
    vcl::TMenuItem* HelpFile1;
    vcl::TMenuItem* Homepage1;
    vcl::TMenuItem* About1;
    vcl::TCoolTrayIcon* TrayIcon;
    vcl::TPopupMenu* PopupMenu1;
    vcl::TMenuItem* ShowWindow1;
    vcl::TMenuItem* Exit2;
    // Where a run posts its end and where the progress timer ticks.
    vcl::TMessageWindow* RunWatch;
    // Where a later start of the program in the same folder hands over its folder.
    vcl::TMessageWindow* StartDoor;
    // How the restart offered after a run is asked of the system (a test passes its own: the real one
    // would end the test's own session). False with the system's error set when it is refused.
    std::function<bool()> RestartSystem = RequestSystemRestart;

    // Start-up (uMain.cpp).
    void FormCreate(vcl::TObject* Sender);
    // The erase command (EraseCommand.cpp): starts a run, or stops the one going.
    void DeleteClick(vcl::TObject* Sender);
    void DetailsClick(vcl::TObject* Sender);
    // The last run's folder again, with its options and no question ("Try again"), or with what is in
    // use scheduled for the restart ("Remove at restart").
    void RunAgain(bool atRestart);
    // The search for what holds the last run's entries in use answered.
    void HoldersFound();
    void cbSkipMainClick(vcl::TObject* Sender);
    // A run is going on: from its start until its end has been handled.
    bool Erasing() const;
    // Puts the run's bar under the label's text as it stands, on the label's left.
    void PlaceRunBar();
    // Folder selection (FolderSelection.cpp).
    void opnFldClick(vcl::TObject* Sender);
    void SelectDirectory1Click(vcl::TObject* Sender);
    void edDirMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    void edDirChange(vcl::TObject* Sender);
    // The application's message hook (MessageHook.cpp): what the window takes from the queue itself.
    void AppMessage(MSG& Msg, bool& Handled);
    // Tray and background mode (TrayMode.cpp).
    void ShowWindow1Click(vcl::TObject* Sender);
    void TrayIconDblClick(vcl::TObject* Sender);
    void Exit1Click(vcl::TObject* Sender);
    void Exit2Click(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void cbWorkBackgClick(vcl::TObject* Sender);
    // A later start handed over `folder` ("" for none): the window shows itself with it in the field,
    // and never starts a run by itself.
    void TakeOtherStart(const std::wstring& folder);
    // The Explorer menu option (ExplorerOption.cpp).
    void cbExplorerClick(vcl::TObject* Sender);
    // The About box and the documents (DocumentLinks.cpp).
    void About1Click(vcl::TObject* Sender);
    void Homepage1Click(vcl::TObject* Sender);
    void Label2Click(vcl::TObject* Sender);
    void OpenEula1Click(vcl::TObject* Sender);
    void HelpFile1Click(vcl::TObject* Sender);
    // The Deletion and Filters pages (OptionPages.cpp).
    void RadioButton1Click(vcl::TObject* Sender);
    void RadioButton2Click(vcl::TObject* Sender);
    void RadioButton3Click(vcl::TObject* Sender);
    void RadioButton4Click(vcl::TObject* Sender);
    void RadioButton5Click(vcl::TObject* Sender);
    void Button1Click(vcl::TObject* Sender);
    void Button2Click(vcl::TObject* Sender);
    void Edit1KeyPress(vcl::TObject* Sender, wchar_t& Key);
    void cbChange(vcl::TObject* Sender);
    void edPassesExit(vcl::TObject* Sender);
    // Enter in the path field runs "Delete" (EraseCommand.cpp).
    void edDirKeyPress(vcl::TObject* Sender, wchar_t& Key);
    // Another page in front: the status line shows its caption again (OptionPages.cpp).
    void PC1Change(vcl::TObject* Sender);

  private:
    // Layout (MainLayout.cpp): every component with its designed values, then the event bindings.
    void CreateComponents();
    void BindEvents();

    // The steps of FormCreate that belong to other concerns, in their fixed order.
    void RegisterDropTarget(); // step 3 (FolderSelection.cpp)
    void InstallMessageHook(); // step 4 (MessageHook.cpp)
    void ShowTrayIcon();       // step 5
    void LoadSavedOptions();   // step 6
    void ApplyCommandLine();   // step 7 (FolderSelection.cpp)

    // Folder selection (FolderSelection.cpp). A folder given by the command line, a drop or the browse
    // dialog goes into the field exactly as it came; as long as the field shows that text, it is taken
    // as it stands. Anything else in the field is a typed path (see FolderFromTyped).
    void SetArrivedFolder(const std::wstring& path);
    TypedFolder FolderInField() const;
    // The folders of a drop: the last one that exists goes into the field, unless a run goes on.
    void TakeDrop(HDROP drop);

    // Closing and Exit (SettingsSave.cpp): the options saved; a save that fails is told once, and not
    // again until a save has worked. `when` names the moment on the debugger output.
    void SaveOptions(const char* when);
    bool saveFailureTold_ = false;

    // The Deletion page (OptionPages.cpp): the method list and the pass count go together.
    void SetOverwriteChoiceEnabled(bool enabled);
    // During a run the path and the options the run has taken are read-only: shown, not changeable
    // (OptionPages.cpp). The options it reads at its end stay live.
    void LockRunOptions(bool locked);
    // A word about the last action in the status line, until another page comes to the front.
    void ShowStatus(const std::string& text);
    // The options of a run as the pages show them (EraseCommand.cpp).
    EraseOptions RunOptions() const;

    // The erase run (EraseCommand.cpp) and what the window shows of it; the run itself, and what the last
    // one left, are the controller's (RunController.cpp), made with RunWatch.
    void StartRun(PreparedFolder folder, const std::wstring& path, const EraseOptions& options);
    // The key that stops a run, seen by the message hook before AppMessage: true when it was one
    // (MessageHook.cpp).
    bool StopKey(const MSG& msg);
    void ShowRunProgress();
    void EndRun();
    void RunWatchSetUp();
    RunController& Run() const { return *run_; }

    struct RunControllerDelete {
        void operator()(RunController* run) const;
    };
    std::unique_ptr<RunController, RunControllerDelete> run_;
    struct RunView {
        bool startedByClick = false; // the last click on "Delete" started a run
        bool starting = false;       // between the click and the start: the judgement and the question
        bool busyHint = false;       // the tray tooltip shows the run
        std::string shownHint;       // the tooltip last set during the run
        std::string endBalloon;      // the balloon shown at the last run's end, "" for none
    } runView_;
    std::wstring arrivedFolder_;    // what the last exact route put into the field
    bool closedToTraySaid_ = false; // the closing-to-the-tray notice was shown
};

extern TForm1* Form1;

// The system's folder-browse dialog, owned by the application's window, with `Title` above the tree,
// opened at `StartFolder` when one is given (else at the desktop).
// True with the chosen path in `Folder` when a file-system folder was chosen; false, `Folder` untouched,
// when the dialog was cancelled or the chosen item has no file-system path.
bool BrowseForFolder(std::wstring& Folder, const std::string& Title, const std::wstring& StartFolder = {});
