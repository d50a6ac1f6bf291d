#include "vcl/RadioButton.h"

namespace vcl
{

TRadioButton::TRadioButton(TComponent* owner, TWinControl* parent) : TCheckControl(owner, parent)
{
    // The first radio button of a run of them starts a group for the arrow keys.
    bool startsGroup = true;
    if (parent && parent->ControlCount() >= 2)
        startsGroup = dynamic_cast<TRadioButton*>(parent->Controls(parent->ControlCount() - 2)) == nullptr;
    // BS_RADIOBUTTON, not BS_AUTORADIOBUTTON: the selection changes only through SetChecked.
    CreateHandle("BUTTON", BS_RADIOBUTTON | (startsGroup ? WS_GROUP : 0));
}

void TRadioButton::SetState(bool value)
{
    checked_ = value;
    SendMessageA(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0); // sends no notification
    SetTabStop(value);
}

void TRadioButton::SetChecked(bool value)
{
    if (value == checked_)
        return;
    if (!value) {
        SetState(false);
        return;
    }
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i));
                other && other != this && other->checked_)
                other->SetState(false);
    SetState(true);
    Click();
}

void TRadioButton::CommandNotify(WORD code)
{
    // Clicking the selected button, or reaching it with the arrow keys, changes nothing.
    if (code == BN_CLICKED)
        SetChecked(true);
}

} // namespace vcl
