#include "vcl/Menus.h"

#include "vcl/Application.h"

#include <algorithm>

namespace vcl
{

namespace
{
UINT nextCommand = 0x100; // clear of IDOK and IDCANCEL, which the dialog manager sends without a control
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(nextCommand++) {}

TMenuItem::~TMenuItem()
{
    for (TMenuItem* item : items_)
        item->parent_ = nullptr;
    if (parent_) {
        auto& list = parent_->items_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TMenuItem::SetCaption(const std::string& caption)
{
    caption_ = caption;
    if (menu_ && IsMenu(menu_) && caption_ != "-")
        ModifyMenuA(menu_, command_, MF_BYCOMMAND | MF_STRING, command_, caption_.c_str());
}

void TMenuItem::SetEnabled(bool value)
{
    enabled_ = value;
    if (menu_ && IsMenu(menu_) && items_.empty())
        EnableMenuItem(menu_, command_, MF_BYCOMMAND | (value ? MF_ENABLED : MF_GRAYED));
}

void TMenuItem::Add(TMenuItem* item)
{
    item->parent_ = this;
    items_.push_back(item);
}

TMenuItem* TMenuItem::FindItem(UINT command)
{
    if (command_ == command)
        return this;
    for (TMenuItem* item : items_)
        if (TMenuItem* found = item->FindItem(command))
            return found;
    return nullptr;
}

void TMenuItem::Click()
{
    if (enabled_ && OnClick)
        OnClick(this);
}

void TMenuItem::AppendTo(HMENU menu)
{
    menu_ = menu;
    UINT state = enabled_ ? MF_ENABLED : MF_GRAYED;
    if (caption_ == "-") {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else if (items_.empty()) {
        AppendMenuA(menu, MF_STRING | state, command_, caption_.c_str());
    } else {
        HMENU sub = CreatePopupMenu();
        for (TMenuItem* item : items_)
            item->AppendTo(sub);
        AppendMenuA(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub), caption_.c_str());
    }
}

void TMenuItem::ForgetMenu()
{
    menu_ = nullptr;
    for (TMenuItem* item : items_)
        item->ForgetMenu();
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

TMainMenu::~TMainMenu()
{
    if (window_ && IsWindow(window_) && GetMenu(window_) == handle_)
        SetMenu(window_, nullptr);
    if (handle_ && IsMenu(handle_))
        DestroyMenu(handle_);
}

void TMainMenu::AttachTo(HWND window)
{
    HMENU bar = CreateMenu();
    for (int i = 0; i < Items()->Count(); ++i)
        Items()->Items(i)->AppendTo(bar);
    SetMenu(window, bar);
    if (handle_ && IsMenu(handle_))
        DestroyMenu(handle_);
    handle_ = bar;
    window_ = window;
}

void TPopupMenu::Popup(int x, int y, HWND owner)
{
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < Items()->Count(); ++i)
        Items()->Items(i)->AppendTo(menu);
    UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner ? owner : Application.Handle(), nullptr));
    DestroyMenu(menu);
    Items()->ForgetMenu();
    if (command)
        if (TMenuItem* item = FindItem(command))
            item->Click();
}

} // namespace vcl
