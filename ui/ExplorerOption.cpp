// The "Add to explorer menu" option.
#include "ui/uMain.h"

void TForm1::cbExplorerClick(vcl::TObject*)
{
    // Writes or removes the Explorer folder menu entry as the box is ticked or not.
}
