#pragma once
// The About window: the program's name and version, the maker's notice and the home page link. Created
// hidden at start-up and shown modally from Help, "About"; closing it hides it for the next time.

#include "vcl/Bevel.h"
#include "vcl/Button.h"
#include "vcl/Form.h"
#include "vcl/Label.h"

class TFrmAbout : public vcl::TForm
{
  public:
    explicit TFrmAbout(vcl::TComponent* Owner);
    const char* ClassName() const override { return "TFrmAbout"; }

    // In creation order.
    vcl::TLabel* Label1;
    vcl::TLabel* Label3;
    vcl::TLabel* Label4;
    vcl::TBevel* Bevel1;
    vcl::TButton* Button1;

    void Button1Click(vcl::TObject* Sender);
    void Label4Click(vcl::TObject* Sender);
};

extern TFrmAbout* FrmAbout;
