// The About box and the documents and web pages opened through the shell.
#include "ui/uMain.h"

void TForm1::About1Click(vcl::TObject*)
{
    // Shows the About box modally.
}

void TForm1::Homepage1Click(vcl::TObject*)
{
    // Opens the home page.
}

void TForm1::Label2Click(vcl::TObject*)
{
    // Opens the purchase page.
}

void TForm1::OpenEula1Click(vcl::TObject*)
{
    // Opens "Eula.rtf" beside the executable when it is there.
}

void TForm1::HelpFile1Click(vcl::TObject*)
{
    // Opens "HelpFile.chm" beside the executable when it is there.
}
