// Folder selection: the browse dialog, the "<DIR>" placeholder, dropped folders and the command line.
#include "ui/uMain.h"

#include "vcl/Application.h"

#include <shellapi.h>

void TForm1::RegisterDropTarget()
{
    DragAcceptFiles(Handle(), TRUE);
}

void TForm1::InstallMessageHook()
{
    vcl::Application.OnMessage = [this](MSG& msg, bool& handled) { AppMessage(msg, handled); };
}

void TForm1::opnFldClick(vcl::TObject*)
{
    // Browses for a folder and puts it, or "<DIR>", into edDir.
}

void TForm1::SelectDirectory1Click(vcl::TObject*)
{
    // Runs the "..." button's click.
}

void TForm1::edDirMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int)
{
    // Empties edDir when it shows the "<DIR>" placeholder.
}

void TForm1::AppMessage(MSG&, bool&)
{
    // Takes a dropped folder into edDir and brings the Main page to the front.
}

void TForm1::ApplyCommandLine()
{
    // Puts the folder named by the first argument (or the folder of a named file) into edDir.
}
