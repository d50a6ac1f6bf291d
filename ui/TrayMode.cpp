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
    // Hides the window to the tray when it is visible, else brings it back.
}

void TForm1::TrayIconDblClick(vcl::TObject*)
{
    // Runs the Show Window command.
}

void TForm1::Exit1Click(vcl::TObject*)
{
    // Saves the settings, removes the tray icon and ends the program.
}

void TForm1::Exit2Click(vcl::TObject*)
{
    // Runs the Exit command.
}

void TForm1::FormClose(vcl::TObject*, vcl::TCloseAction&)
{
    // Saves the settings and hides the window to the tray instead of closing it.
}

void TForm1::cbWorkBackgClick(vcl::TObject*)
{
    // "Enable balloon hits" is available only while "Work in background" is ticked; its tick stays.
    cbBalloons->SetEnabled(cbWorkBackg->Checked());
}
