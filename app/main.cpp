// The program's entry: the start-up block.
#include "app/DllSearch.h"
#include "app/OneCopy.h"
#include "report/CommandLine.h"
#include "ui/uFrmAbout.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    RestrictDllSearchToSystem32(); // first of all, before anything loads a DLL by name
    try {
        // A second start in this folder hands its folder to the running copy and ends.
        OneCopy copy;
        if (!copy.First() && copy.HandOver(FolderFromCommandLine(GetCommandLineW()).value_or(std::wstring())))
            return 0;
        vcl::Application.Initialize();            // 1. COM for this thread, the application window
        vcl::Application.SetTitle("Purgewell");   // 2. the taskbar entry shows the title from now on
        vcl::Application.CreateForm(Form1);       // 3. the main window; runs TForm1::FormCreate
        vcl::Application.CreateForm(FrmAbout);    // 4. the About window, hidden
        copy.Publish(Form1->StartDoor->Handle()); // later starts find the window from now on
        vcl::Application.Run();                   // 5. show the main window, handle messages until Exit
    } catch (...) {
        // A window that cannot be made: report it as any other error, and end.
        vcl::Application.HandleException(std::current_exception());
        return 1;
    }
    return 0; // 6. COM is released as the application object goes
}
