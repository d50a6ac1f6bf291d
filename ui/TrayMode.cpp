// The tray icon and the background mode: Show Window, Exit, closing to the tray.
#include "ui/uMain.h"

#include "vcl/Application.h"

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

void TForm1::TrayIconDblClick(vcl::TObject*)
{
    ShowWindow1->Click();
}

void TForm1::Exit1Click(vcl::TObject*)
{
    if (Erasing()) {
        // The run stops first; its end runs this command again (EndRun).
        RequestExitAfterRun();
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
}

void TForm1::cbWorkBackgClick(vcl::TObject*)
{
    // "Enable balloon hints" is available only while "Work in background" is ticked; its tick stays.
    cbBalloons->SetEnabled(cbWorkBackg->Checked());
}
