#pragma once
// Menus: items as components (in the form's component order), a main menu bar and pop-up menus.

#include "vcl/Classes.h"
#include "vcl/GdiHandles.h"

#include <string>
#include <vector>

namespace vcl
{

// A key with the modifiers held with it: the virtual-key code in the low byte.
using TShortCut = unsigned short;
inline constexpr TShortCut scNone = 0, scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
// The shortcut of `key` pressed now, with the modifier keys held at the moment.
TShortCut ShortCutOf(WORD key);
// As a menu shows it beside the caption: "F1", "Ctrl+O".
std::string ShortCutToText(TShortCut shortCut);

class TMenuItem : public TComponent
{
  public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    const char* ClassName() const override { return "TMenuItem"; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption); // "-" makes a separator line
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // A key that runs the item from anywhere in its form (shown beside the caption in the menu).
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut shortCut);
    // The enabled item that `shortCut` runs, this one or below it; nullptr when none.
    TMenuItem* FindShortCut(TShortCut shortCut);

    void Add(TMenuItem* item);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
    TMenuItem* Parent() const { return parent_; }
    // The command id that the item's window menu entry sends.
    UINT Command() const { return command_; }
    TMenuItem* FindItem(UINT command);

    TNotifyEvent OnClick;
    // Runs the item's command as the user's choice does: OnClick, when the item is enabled.
    void Click();

    // Appends this item (and its sub-items) to a window menu; ForgetMenu drops that link again.
    void AppendTo(HMENU menu);
    void ForgetMenu();

  private:
    std::string MenuText() const;

    std::string caption_;
    bool enabled_ = true;
    TShortCut shortCut_ = scNone;
    UINT command_;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
    HMENU menu_ = nullptr; // the window menu the item was appended to
};

class TMenu : public TComponent
{
  public:
    explicit TMenu(TComponent* owner);
    // The root whose sub-items are the menu's entries.
    TMenuItem* Items() const { return items_; }
    TMenuItem* FindItem(UINT command) const { return items_->FindItem(command); }
    TMenuItem* FindShortCut(TShortCut shortCut) const { return items_->FindShortCut(shortCut); }

  private:
    TMenuItem* items_;
};

// The menu bar of a form.
class TMainMenu : public TMenu
{
  public:
    using TMenu::TMenu;
    ~TMainMenu() override;
    const char* ClassName() const override { return "TMainMenu"; }
    // Builds the menu bar from the items and sets it on the window.
    void AttachTo(HWND window);
    HMENU Handle() const { return handle_.get(); }

  private:
    MenuHandle handle_;
    HWND window_ = nullptr;
};

class TPopupMenu : public TMenu
{
  public:
    using TMenu::TMenu;
    const char* ClassName() const override { return "TPopupMenu"; }
    // Shows the menu at screen point (x, y) and waits until it closes; then runs the chosen item's
    // Click. The owner receives the menu's messages (default: the application's window).
    void Popup(int x, int y, HWND owner = nullptr);
};

} // namespace vcl
