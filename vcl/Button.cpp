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
    if (code == BN_CLICKED) {
        Click();
        secondOfDouble_ = false;
    }
}

LRESULT TButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A push button takes the second press of a double click (WM_LBUTTONDBLCLK) as a press of its own
    // and clicks again; every other press, and the keyboard, starts a fresh click.
    switch (msg) {
    case WM_LBUTTONDBLCLK:
        secondOfDouble_ = true;
        break;
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
        secondOfDouble_ = false;
        break;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

} // namespace vcl
