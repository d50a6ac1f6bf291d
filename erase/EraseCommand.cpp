// The erase command behind the "Delete" button.
#include "ui/uMain.h"

void TForm1::DeleteClick(vcl::TObject*)
{
    // Erases the folder named in edDir and reports the counts in Lbl.
}
