// The Deletion and Filters pages: the radio buttons keep their dependent controls' enabled states
// in step, and "Add"/"Remove" (and Enter in the entry field) maintain the extension list.
#include "ui/uMain.h"

#include "base/AnsiText.h"
#include "base/Brand.h"
#include "base/ExtensionEntry.h"

#include <string>

namespace
{

bool IsSelected(vcl::TObject* sender)
{
    auto* radio = dynamic_cast<vcl::TRadioButton*>(sender);
    return radio && radio->Checked();
}

std::string RefusalWords(EntryRefusal refusal)
{
    switch (refusal) {
    case EntryRefusal::Empty:
        return "Type an extension, for example .tmp.";
    case EntryRefusal::Separator:
        return "An extension holds no \\ or /: type the extension alone, for example .tmp.";
    case EntryRefusal::Wildcard:
        return "An extension holds no * or ? (only a leading *. as in *.tmp).";
    case EntryRefusal::Character:
        return "An extension holds none of : \" < > |.";
    case EntryRefusal::None:
        break;
    }
    return {};
}

constexpr int kCustomRandomized = 1; // the method list's item whose passes can be chosen

} // namespace

void TForm1::SetOverwriteChoiceEnabled(bool enabled)
{
    // The pass count belongs to "Custom Randomized": usable exactly while that method can be chosen.
    cb->SetEnabled(enabled);
    const bool passes = enabled && cb->ItemIndex() == kCustomRandomized;
    edPasses->SetEnabled(passes);
    udPasses->SetEnabled(passes);
    Label3->SetEnabled(passes);
}

void TForm1::cbChange(vcl::TObject*)
{
    SetOverwriteChoiceEnabled(cb->Enabled());
}

void TForm1::edPassesExit(vcl::TObject*)
{
    // Only digits can be typed; a number out of the range (or none) is refused, and the field shows the
    // number the run takes again.
    const std::string typed = edPasses->Text(); // digits as typed; a paste can bring others
    int passes = 0;
    if (!typed.empty() && typed.size() <= 2 && typed.find_first_not_of("0123456789") == std::string::npos)
        passes = std::stoi(typed);
    if (passes >= udPasses->Min() && passes <= udPasses->Max()) {
        udPasses->SetPosition(passes);
        return;
    }
    udPasses->SetPosition(udPasses->Position());
    ShowStatus("The passes can be " + std::to_string(udPasses->Min()) + " to " + std::to_string(udPasses->Max()) +
               "; " + std::to_string(udPasses->Position()) + " is kept.");
}

void TForm1::ShowStatus(const std::string& text)
{
    StatusBar1->SetPanelText(0, text);
}

void TForm1::PC1Change(vcl::TObject*)
{
    StatusBar1->SetPanelText(0, PURGEWELL_COPYRIGHT);
}

void TForm1::LockRunOptions(bool locked)
{
    const bool open = !locked;
    // A disabled window loses the focus to nothing: the keyboard goes on at "Stop" instead.
    HWND focus = GetFocus();
    if (locked && focus && IsChild(Handle(), focus) && focus != Delete->Handle())
        Delete->SetFocus();
    edDir->SetEnabled(open);
    opnFld->SetEnabled(open);
    SelectDirectory1->SetEnabled(open);
    cbRecurse->SetEnabled(open);
    cbReduceMem->SetEnabled(open);
    for (vcl::TRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5})
        radio->SetEnabled(open);
    // The dependent controls as their radio buttons have them.
    SetOverwriteChoiceEnabled(open && RadioButton2->Checked());
    const bool extensions = open && RadioButton5->Checked();
    Lb->SetEnabled(extensions);
    Edit1->SetEnabled(extensions);
    Button1->SetEnabled(extensions);
    Button2->SetEnabled(extensions);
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
    // "tmp", ".TMP" and "*.tmp" are the one extension ".tmp": the list shows each extension once, as
    // the filter reads it. What cannot be an extension stays in the field to be corrected.
    const ExtensionEntry entry = ParseExtensionEntry(Edit1->WideText());
    if (entry.Refused != EntryRefusal::None) {
        ShowStatus(RefusalWords(entry.Refused));
        if (entry.Refused == EntryRefusal::Empty) // nothing worth keeping
            Edit1->Clear();
        Edit1->SetFocus();
        Edit1->SelectAll();
        return;
    }
    const std::string extension = base::NarrowAnsi(entry.Extension);
    if (base::WidenAnsi(extension) != entry.Extension) { // the list holds text of the ANSI code page
        ShowStatus("The list cannot hold this extension: it has characters outside the system's code page.");
        Edit1->SetFocus();
        Edit1->SelectAll();
        return;
    }
    if (Lb->IndexOf(extension) >= 0)
        ShowStatus(extension + " is already in the list.");
    else {
        Lb->InsertItem(0, extension);
        ShowStatus(extension + " added.");
    }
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
