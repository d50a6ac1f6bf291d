#include "ui/uFrmAbout.h"

#include "base/Brand.h"
#include "ui/ShellOpen.h"
#include "ui/uMain.h"
#include "vcl/Application.h"
#include "vcl/DesignedControl.h"

using namespace vcl;

TFrmAbout* FrmAbout = nullptr;

TFrmAbout::TFrmAbout(TComponent* Owner) : TForm(Owner, "TFrmAbout")
{
    SetName("FrmAbout");
    SetCaption("About");
    SetBorderIcons(biSystemMenu);
    SetPosition(poMainFormCenter); // owned by the application: centred over the main window
    TFont tahoma;
    tahoma.Name = "Tahoma";
    tahoma.Height = -11;
    SetFont(tahoma);

    Label1 = Make<TLabel>(this, "Label1", 16, 16, 176, 13);
    TFont bold = tahoma;
    bold.Style = fsBold;
    Label1->SetFont(bold);
    // The same title and version as the main window's caption.
    Label1->SetCaption(Application.Title() + " v" + AppVersion);

    Label3 = Make<TLabel>(this, "Label3", 16, 40, 199, 13);
    Label3->SetCaption(PURGEWELL_COPYRIGHT);

    Label4 = Make<TLabel>(this, "Label4", 16, 64, 178, 13);
    TFont link = tahoma;
    link.Style = fsBold | fsUnderline;
    link.Color = clNavy;
    Label4->SetFont(link);
    Label4->SetCursor(crHandPoint);
    Label4->SetCaption(HomePageUrl);

    Bevel1 = Make<TBevel>(this, "Bevel1", 16, 96, 297, 2);
    Bevel1->SetStyle(bsLowered);

    // The window's only tab stop, so the first in its tab order; Enter and Escape press it too.
    Button1 = Make<TButton>(this, "Button1", 16, 112, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetDefault(true);
    Button1->SetCancel(true);

    SetClientSize(329, 158);

    Label4->OnClick = [this](TObject* sender) { Label4Click(sender); };
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
}

void TFrmAbout::Button1Click(TObject*)
{
    Close(); // ends the modal dialog; the window hides
}

void TFrmAbout::Label4Click(TObject*)
{
    ShellOpen(HomePageUrl);
}
