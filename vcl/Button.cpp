#include "vcl/Button.h"

namespace vcl
{

TButton::TButton(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    CreateHandle("BUTTON", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON);
}

void TButton::SetDefault(bool value)
{
    default_ = value;
    // The default button's heavier frame.
    SendMessageA(Handle(), BM_SETSTYLE, value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::CommandNotify(WORD code)
{
    if (code == BN_CLICKED)
        Click();
}

} // namespace vcl
