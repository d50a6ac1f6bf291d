#include "vcl/Button.h"

namespace vcl
{

TButton::TButton(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    CreateHandle("BUTTON", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON);
}

void TButton::CommandNotify(WORD code)
{
    if (code == BN_CLICKED)
        Click();
}

} // namespace vcl
