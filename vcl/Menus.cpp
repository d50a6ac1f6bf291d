/*
 * Keeps a tree of menu items apart from the window menus built from it. AppendTo turns the tree
 * into menu entries and records in each item the menu that holds it, so later changes of caption
 * or state reach the visible entry. Command ids lead back from a chosen entry to its item through
 * FindItem, and Click runs it. A main menu keeps its built bar, while a pop-up menu is built for
 * each showing and its links are dropped afterwards.
 */
#include "vcl/Menus.h"

#include "vcl/Application.h"

#include <algorithm>
#include <string>

namespace vcl
{

namespace
{
// One counter serves the items of all menus, so an id found in one menu does not name an item of
// another. It has no lock: items are to be created on one thread.
UINT nextCommand = 0x100; // clear of IDOK and IDCANCEL, which the dialog manager sends without a control
}

TShortCut ShortCutOf(WORD key)
{
    // With Ctrl held, the O key (0x4F) gives 0x404F. GetKeyState is negative while a key is down.
    TShortCut shortCut = static_cast<TShortCut>(key & 0xFF);
    if (GetKeyState(VK_SHIFT) < 0)
        shortCut |= scShift;
    if (GetKeyState(VK_CONTROL) < 0)
        shortCut |= scCtrl;
    if (GetKeyState(VK_MENU) < 0)
        shortCut |= scAlt;
    return shortCut;
}

std::string ShortCutToText(TShortCut shortCut)
{
    std::string text;
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scAlt)
        text += "Alt+";
    const int key = shortCut & 0xFF;
    if (key >= VK_F1 && key <= VK_F24) {
        text += 'F';
        // VK_F5 is 0x74 and VK_F1 is 0x70, which gives 4 + 1, "F5".
        text += std::to_string(key - VK_F1 + 1);
    } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        text += static_cast<char>(key);
    else
        return {}; // keys the menus do not use
    return text;
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(nextCommand++) {}

TMenuItem::~TMenuItem()
{
    // Parent and sub-items may go in either order: the sub-items lose their pointer to this item,
    // and the parent's list loses its entry. Sub-items are not deleted here.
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
    // menu_ can outlive the menu it names, so IsMenu checks it first. A separator has no text to
    // change.
    if (menu_ && IsMenu(menu_) && caption_ != "-")
        ModifyMenuA(menu_, command_, MF_BYCOMMAND | MF_STRING, command_, MenuText().c_str());
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    shortCut_ = shortCut;
    // Setting the same caption again rebuilds the entry's text with the new key.
    SetCaption(caption_);
}

std::string TMenuItem::MenuText() const
{
    const std::string key = ShortCutToText(shortCut_);
    // The tab character makes the menu set the key in a column of its own.
    return key.empty() ? caption_ : caption_ + "\t" + key;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut)
{
    // A disabled item also hides the shortcuts of everything below it.
    if (!enabled_)
        return nullptr;
    // Without the scNone test, an item with no shortcut would match a search for scNone.
    if (shortCut_ != scNone && shortCut_ == shortCut)
        return this;
    for (TMenuItem* item : items_)
        if (TMenuItem* found = item->FindShortCut(shortCut))
            return found;
    return nullptr;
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
    // Sub-items get the handle of their own submenu here, not that of the bar.
    menu_ = menu;
    UINT state = enabled_ ? MF_ENABLED : MF_GRAYED;
    if (caption_ == "-") {
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else if (items_.empty()) {
        AppendMenuA(menu, MF_STRING | state, command_, MenuText().c_str());
    } else {
        HMENU sub = CreatePopupMenu();
        for (TMenuItem* item : items_)
            item->AppendTo(sub);
        // From here the submenu belongs to the menu it hangs in and is destroyed along with it.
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
    // A window destroys the menu it holds: take it back first, then it goes with handle_.
    if (window_ && IsWindow(window_) && GetMenu(window_) == handle_.get())
        SetMenu(window_, nullptr);
    else
        handle_.release(); // gone with its window
}

void TMainMenu::AttachTo(HWND window)
{
    MenuHandle bar(CreateMenu());
    for (int i = 0; i < Items()->Count(); ++i)
        Items()->Items(i)->AppendTo(bar.get());
    // SetMenu does not destroy the bar it replaces, so the old one must stay in handle_ until the
    // new one is in place.
    SetMenu(window, bar.get());
    handle_ = std::move(bar); // the bar it replaces goes
    window_ = window;
}

void TPopupMenu::Popup(int x, int y, HWND owner)
{
    UINT command = 0;
    {
        const MenuHandle menu(CreatePopupMenu());
        for (int i = 0; i < Items()->Count(); ++i)
            Items()->Items(i)->AppendTo(menu.get());
        // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND; 0 means
        // nothing was chosen, and no item has that id.
        command = static_cast<UINT>(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0,
                                                   owner ? owner : Application.Handle(), nullptr));
    }
    // The menu is destroyed by now, so the items drop their links before a click handler can
    // change them.
    Items()->ForgetMenu();
    if (command)
        if (TMenuItem* item = FindItem(command))
            item->Click();
}

} // namespace vcl
