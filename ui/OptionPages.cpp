// The Deletion and Filters pages: the radio buttons keep their dependent controls' enabled states
// in step, and "Add"/"Remove" (and Enter in the entry field) maintain the extension list.
#include "ui/uMain.h"

#include "base/SysUtils.h"

namespace
{

bool IsSelected(vcl::TObject* sender)
{
    auto* radio = dynamic_cast<vcl::TRadioButton*>(sender);
    return radio && radio->Checked();
}

} // namespace

void TForm1::SetOverwriteChoiceEnabled(bool enabled)
{
    // The pass count belongs to the method list: usable exactly while the list is.
    cb->SetEnabled(enabled);
    edPasses->SetEnabled(enabled);
    udPasses->SetEnabled(enabled);
    Label3->SetEnabled(enabled);
}

void TForm1::RadioButton1Click(vcl::TObject*)
{
    SetOverwriteChoiceEnabled(false);
}

void TForm1::RadioButton2Click(vcl::TObject* Sender)
{
    SetOverwriteChoiceEnabled(IsSelected(Sender));
}

void TForm1::RadioButton3Click(vcl::TObject*)
{
    SetOverwriteChoiceEnabled(false);
}

void TForm1::RadioButton4Click(vcl::TObject* Sender)
{
    bool enable = !IsSelected(Sender);
    Lb->SetEnabled(enable);
    Edit1->SetEnabled(enable);
    Button1->SetEnabled(enable);
    Button2->SetEnabled(enable);
}

void TForm1::RadioButton5Click(vcl::TObject* Sender)
{
    bool enable = IsSelected(Sender);
    Lb->SetEnabled(enable);
    Edit1->SetEnabled(enable);
    Button1->SetEnabled(enable);
    Button2->SetEnabled(enable);
}

void TForm1::Button1Click(vcl::TObject*)
{
    // Any text with a dot qualifies; it is stored as typed, without surrounding blanks.
    std::string extension = base::Trim(Edit1->Text());
    if (extension.find('.') != std::string::npos && Lb->IndexOf(extension) < 0)
        Lb->InsertItem(0, extension);
    Edit1->Clear();
}

void TForm1::Edit1KeyPress(vcl::TObject*, wchar_t& Key)
{
    // Enter adds what was typed, as "Add" does; the field keeps the focus for the next one.
    if (Key != VK_RETURN)
        return;
    Key = 0;
    Button1Click(Edit1);
}

void TForm1::Button2Click(vcl::TObject*)
{
    int selected = Lb->ItemIndex();
    if (selected >= 0)
        Lb->DeleteItem(selected);
}
