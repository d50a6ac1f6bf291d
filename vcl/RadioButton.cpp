#include "vcl/RadioButton.h"

namespace vcl
{

TRadioButton::TRadioButton(TComponent* owner, TWinControl* parent) : TCheckControl(owner, parent)
{
    // The radio buttons of one parent are one group for the dialog manager, whose groups run in window
    // order from one WS_GROUP window to the next: the first button starts it, and a later one goes right
    // after the last button before it, so a control made between them (a list that belongs to one
    // choice) does not cut the others off from the arrow keys and Tab.
    TRadioButton* previous = nullptr;
    if (parent)
        for (int i = parent->ControlCount() - 2; i >= 0 && !previous; --i)
            previous = dynamic_cast<TRadioButton*>(parent->Controls(i));
    // BS_RADIOBUTTON, not BS_AUTORADIOBUTTON: the selection changes only through SetChecked.
    CreateHandle("BUTTON", BS_RADIOBUTTON | (previous ? 0 : WS_GROUP));
    if (previous)
        SetWindowPos(Handle(), previous->Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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

LRESULT TRadioButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = TCheckControl::WndProc(msg, wParam, lParam);
    // Reached by the arrow keys, a button is selected, as the system does it for the radio buttons it
    // checks itself (a mouse press selects through its click instead).
    if (msg == WM_SETFOCUS && !checked_ && GetKeyState(VK_LBUTTON) >= 0 && GetKeyState(VK_RBUTTON) >= 0)
        SetChecked(true);
    return result;
}

} // namespace vcl
