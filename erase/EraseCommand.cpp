// The erase command behind the "Delete" button: from the path field to the summary, the removal of the
// chosen folder and the actions that the options ask for at the end of a run.
#include "erase/EraseTree.h"
#include "erase/RunState.h"
#include "ui/uMain.h"
#include "vcl/Application.h"
#include "vcl/SysUtils.h"

#include <windows.h>

#include <cstdio>

namespace
{

constexpr char kDirectoryMissing[] = "Directory does not exist!";
constexpr char kDeleting[] = "Deleting folders... Please wait...";
constexpr char kBalloonStart[] = "Erasing folders in background...";
constexpr char kHintBusy[] = "Erasing...";
constexpr char kBalloonEnd[] = "Finished!";
constexpr int kBalloonSeconds = 10;

// "Delete" stays disabled while the command runs and comes back however the command is left, an
// error included (the error then goes on to the application's report).
class DisabledWhileRunning
{
  public:
    explicit DisabledWhileRunning(vcl::TButton* button) : button_(button) { button_->SetEnabled(false); }
    ~DisabledWhileRunning() { button_->SetEnabled(true); }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

  private:
    vcl::TButton* button_;
};

std::string Summary()
{
    char text[80];
    std::snprintf(text, sizeof text, "Processed (%u) Files in (%u) Directories", static_cast<unsigned>(FileCount),
                  static_cast<unsigned>(DirCount));
    return text;
}

void ShowBalloon(TForm1& form, const char* text)
{
    form.TrayIcon->HideBalloonHint();
    form.TrayIcon->ShowBalloonHint(vcl::Application.Title(), text, vcl::bitInfo, kBalloonSeconds);
}

// The window goes to the tray for the run; the tooltip says the program is busy.
void StartBackgroundRun(TForm1& form)
{
    vcl::Application.Minimize();
    form.TrayIcon->HideMainForm();
    form.TrayIcon->SetIconVisible(true);
    if (form.cbBalloons->Checked())
        ShowBalloon(form, kBalloonStart);
    form.TrayIcon->SetHint(vcl::Application.Title() + '\r' + kHintBusy);
}

void EndBackgroundRun(TForm1& form)
{
    if (form.cbBalloons->Checked())
        ShowBalloon(form, kBalloonEnd);
    form.TrayIcon->SetHint(vcl::Application.Title());
    form.ShowWindow1->Click(); // a toggle: brings a hidden window back, hides a visible one
}

// The Exit command may have run inside the walk (File menu, tray menu). Its quit request is taken by
// the walk's pump, and the icon is gone; the end of the run must not use the icon or exit again.
bool EndOfProgramRequested(const TForm1& form)
{
    return vcl::Application.Terminated() || form.TrayIcon->Disposed();
}

} // namespace

void TForm1::DeleteClick(vcl::TObject*)
{
    const DisabledWhileRunning running(Delete);
    Lbl->SetCaption("");
    vcl::Application.ProcessMessages(); // paints the cleared label and the disabled button

    RootDir = AddTrailingBackslash(vcl::Trim(edDir->Text()));
    if (!vcl::DirectoryExists(RootDir)) {
        MessageBoxA(nullptr, kDirectoryMissing, nullptr, MB_OK | MB_ICONERROR);
        edDir->Clear();
        edDir->SetFocus();
        return;
    }

    FileCount = 0;
    DirCount = 1; // the root folder
    SkipMain = ToBool32(cbSkipMain->Checked());
    Recurse = ToBool32(cbRecurse->Checked());
    ReduceMem = ToBool32(cbReduceMem->Checked());

    if (cbWorkBackg->Checked())
        StartBackgroundRun(*this);
    Lbl->SetCaption(kDeleting);
    EraseTree(RootDir);
    Lbl->SetCaption(Summary());

    // From here on the boxes are read as they are now: the user may have changed them during the walk.
    if (!cbSkipMain->Checked() && vcl::DirectoryExists(RootDir))
        RemoveDirectoryA(RootDir.c_str()); // goes only when empty; what stays is not reported
    if (cbBeep->Checked())
        MessageBeep(0);
    if (EndOfProgramRequested(*this))
        return;
    if (cbWorkBackg->Checked())
        EndBackgroundRun(*this);
    if (cbExit->Checked())
        Exit1->Click();
}
