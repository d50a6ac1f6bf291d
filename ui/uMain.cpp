// The main window's start-up: FormCreate and its steps in their fixed order.
#include "ui/uMain.h"

#include "settings/Settings.h"
#include "vcl/Application.h"

TForm1* Form1 = nullptr;

void TForm1::FormCreate(vcl::TObject*)
{
    PC1->SetActivePage(TabSheet1);                            // 1. the Main page in front
    SetCaption(vcl::Application.Title() + " v" + AppVersion); // 2. "Purgewell v2.6.0.0"
    RegisterDropTarget();                                     // 3. folders dropped from the shell
    InstallMessageHook();                                     // 4. AppMessage sees the queue
    ShowTrayIcon();                                           // 5. hint, then the icon
    LoadSavedOptions();                                       // 6. Settings.ini
    ApplyCommandLine();                                       // 7. a folder from the command line
}

void TForm1::LoadSavedOptions()
{
    // A broken settings file must not stop the start: the loader drops every error itself.
    LoadSettings(*this);
}
