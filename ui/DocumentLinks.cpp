// The About box and the documents and web pages opened through the shell.
#include "base/Brand.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "shell/uGen.h"
#include "ui/ShellOpen.h"
#include "ui/uFrmAbout.h"
#include "ui/uMain.h"

namespace
{

// A document is looked for beside the executable only, never in the current folder; a folder of that
// name is not the document. Missing or not, the user is told nothing.
void OpenDocument(const wchar_t* name)
{
    try {
        const std::wstring path = GetAppFolder() + name;
        if (base::FileExists(path))
            ShellOpen(path);
    } catch (...) {
        base::TraceCaughtException("OpenDocument");
    }
}

} // namespace

void TForm1::About1Click(vcl::TObject*)
{
    FrmAbout->ShowModal();
}

void TForm1::Homepage1Click(vcl::TObject*)
{
    ShellOpen(HomePageUrl);
}

void TForm1::Label2Click(vcl::TObject*)
{
    ShellOpen(PurchasePageUrl);
}

void TForm1::OpenEula1Click(vcl::TObject*)
{
    OpenDocument(L"Eula.rtf");
}

void TForm1::HelpFile1Click(vcl::TObject*)
{
    OpenDocument(L"HelpFile.chm");
}
