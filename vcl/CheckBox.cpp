#include "vcl/CheckBox.h"

namespace vcl
{

TCheckBox::TCheckBox(TComponent* owner, TWinControl* parent) : TCheckControl(owner, parent)
{
    // BS_CHECKBOX, not BS_AUTOCHECKBOX: the box changes its tick only through SetChecked.
    CreateHandle("BUTTON", WS_TABSTOP | WS_GROUP | BS_CHECKBOX);
}

void TCheckBox::SetChecked(bool value)
{
    if (value == checked_)
        return;
    checked_ = value;
    SendMessageA(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0); // sends no notification
    Click();
}

void TCheckBox::CommandNotify(WORD code)
{
    if (code == BN_CLICKED)
        SetChecked(!checked_);
}

} // namespace vcl
