// The tray icon and the background mode: Show Window, Exit, closing to the tray.
#include "ui/uMain.h"

#include "settings/SettingsFile.h"
#include "ui/RunController.h"
#include "vcl/Application.h"

namespace
{

// Said once in the program's life (as long as its settings file remembers it), the first time the
// window closes to the tray.
constexpr char kNoticeSection[] = "Notices";
constexpr char kClosedToTrayKey[] = "ClosedToTray";
constexpr char kClosedToTrayText[] =
    "Purgewell goes on in the notification area. To end it, choose Exit in its icon's menu or in the File menu.";
constexpr int kNoticeSeconds = 10;

bool ClosedToTrayBefore()
{
    const auto seen = ReadSetting(kSettingsFileName, kNoticeSection, kClosedToTrayKey);
    return seen && *seen == "1";
}

} // namespace

void TForm1::ShowTrayIcon()
{
    TrayIcon->SetHint(vcl::Application.Title());
    TrayIcon->SetIconVisible(true);
}

void TForm1::ShowWindow1Click(vcl::TObject*)
{
    // The window's own visible flag: a window minimised to the taskbar still counts as shown.
    if (Visible()) {
        vcl::Application.Minimize();
        TrayIcon->HideMainForm();
        TrayIcon->SetIconVisible(true);
    } else {
        TrayIcon->ShowMainForm();
        if (!Visible())
            Show();
        TrayIcon->HideBalloonHint();
    }
}

void TForm1::TakeOtherStart(const std::wstring& folder)
{
    // During a run the field names the run's folder; the new one waits for the user's next start.
    if (!folder.empty() && !Run().Busy()) {
        SetArrivedFolder(folder);
        PC1->SetActivePageIndex(0);
    }
    TrayIcon->ShowMainForm();
    if (!Visible())
        Show();
    if (IsIconic(Handle()))
        ::ShowWindow(Handle(), SW_RESTORE);
    SetForegroundWindow(Handle());
}

void TForm1::TrayIconDblClick(vcl::TObject*)
{
    ShowWindow1->Click();
}

void TForm1::Exit1Click(vcl::TObject*)
{
    if (Run().Busy()) {
        // The run stops first; its end runs this command again (EndRun).
        Run().StopForExit();
        return;
    }
    SaveOptions("SaveSettings on Exit"); // the program ends all the same
    TrayIcon->Dispose();
    vcl::Application.Terminate();
}

void TForm1::Exit2Click(vcl::TObject*)
{
    Exit1->Click();
}

void TForm1::FormClose(vcl::TObject*, vcl::TCloseAction& Action)
{
    SaveOptions("SaveSettings on closing"); // the window goes to the tray all the same
    Action = vcl::caNone;                   // closing never ends the program: only Exit does
    vcl::Application.Minimize();
    TrayIcon->HideMainForm();
    TrayIcon->SetIconVisible(true);
    if (!closedToTraySaid_ && !ClosedToTrayBefore()) {
        closedToTraySaid_ = true; // once in this run of the program, also when the file cannot keep it
        TrayIcon->HideBalloonHint();
        TrayIcon->ShowBalloonHint(vcl::Application.Title(), kClosedToTrayText, vcl::bitInfo, kNoticeSeconds);
        try {
            WriteSetting(kSettingsFileName, kNoticeSection, kClosedToTrayKey, "1");
        } catch (const SettingsWriteError&) {
            // A read-only folder: the notice comes again at the next start, nothing worse.
        }
    }
}

void TForm1::cbWorkBackgClick(vcl::TObject*)
{
    // "Enable balloon hints" is available only while "Work in background" is ticked; its tick stays.
    cbBalloons->SetEnabled(cbWorkBackg->Checked());
}
