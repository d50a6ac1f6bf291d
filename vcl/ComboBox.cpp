/*
 * Wraps the system's drop-down list, which itself holds the items and the selection. The user's
 * choices arrive through CommandNotify and the program's through SetItemIndex, and both end in
 * OnChange.
 */
#include "vcl/ComboBox.h"

namespace vcl
{

TComboBox::TComboBox(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    CreateHandle("COMBOBOX", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST, 0);
}

void TComboBox::AddItem(const std::string& text)
{
    SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int TComboBox::Count() const
{
    return static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0));
}

std::string TComboBox::Item(int index) const
{
    auto length = SendMessageA(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        return {};
    // One extra character for the terminating null that CB_GETLBTEXT writes; the resize below
    // drops it.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

int TComboBox::ItemIndex() const
{
    // CB_ERR, which is -1, when nothing is chosen.
    return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index)
{
    if (index == ItemIndex())
        return;
    SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); // sends no notification
    if (OnChange)
        OnChange(this);
}

void TComboBox::CommandNotify(WORD code)
{
    if (code == CBN_SELCHANGE && OnChange)
        OnChange(this);
}

void TComboBox::ApplyBounds(int x, int y, int width, int height)
{
    // The window's height includes the dropped-down list; the closed box keeps the font's height.
    auto itemHeight = static_cast<int>(SendMessageA(Handle(), CB_GETITEMHEIGHT, 0, 0));
    // With 16-pixel items, a scaled height of 21 becomes 21 + 8 * 16 + 2 = 151.
    TWinControl::ApplyBounds(x, y, width, height + kDropDownCount * itemHeight + 2);
}

} // namespace vcl
