// The "Add to explorer menu" option.
#include "shell/ExplorerMenu.h"
#include "ui/uMain.h"

void TForm1::cbExplorerClick(vcl::TObject*)
{
    // Writes or corrects the Explorer folder menu entry when ticked, removes it when unticked.
    SetExplorerMenuEntry(kExplorerVerb, kExplorerCaption, cbExplorer->Checked());
}
