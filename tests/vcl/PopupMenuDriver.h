#pragma once
// Makes a choice in the next pop-up menu this thread opens, from inside the menu's own loop: a thread
// timer looks for the open menu window, notes where it opened and which window was in the foreground,
// runs an optional check, then posts the keys that choose an item (or Escape to close it unchosen).

#include <windows.h>

#include <functional>
#include <string>

class PopupMenuDriver
{
  public:
    static constexpr int kCancel = -1;

    // item: the index of the item to choose, or kCancel.
    explicit PopupMenuDriver(int item, std::function<void()> whenOpen = {})
        : item_(item), whenOpen_(std::move(whenOpen))
    {
        current = this;
        timer_ = SetTimer(nullptr, 0, 40, Tick);
    }
    ~PopupMenuDriver()
    {
        if (timer_)
            KillTimer(nullptr, timer_);
        current = nullptr;
    }
    PopupMenuDriver(const PopupMenuDriver&) = delete;
    PopupMenuDriver& operator=(const PopupMenuDriver&) = delete;

    bool Seen() const { return menu_ != nullptr; }
    RECT MenuRect() const { return rect_; }
    HWND ForegroundWhenOpen() const { return foreground_; }

  private:
    static BOOL CALLBACK FindMenu(HWND hwnd, LPARAM param)
    {
        char name[16] = {};
        GetClassNameA(hwnd, name, sizeof name);
        if (std::string(name) == "#32768" && IsWindowVisible(hwnd)) {
            *reinterpret_cast<HWND*>(param) = hwnd;
            return FALSE;
        }
        return TRUE;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        PopupMenuDriver* self = current;
        if (!self || self->menu_)
            return;
        HWND menu = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindMenu, reinterpret_cast<LPARAM>(&menu));
        if (!menu)
            return; // not open yet: the pending messages run before it opens
        KillTimer(nullptr, id);
        self->timer_ = 0;
        self->menu_ = menu;
        GetWindowRect(menu, &self->rect_);
        self->foreground_ = GetForegroundWindow();
        if (self->whenOpen_)
            self->whenOpen_();
        if (self->item_ == kCancel) {
            PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
            return;
        }
        for (int i = 0; i <= self->item_; ++i) // the first Down highlights the first item
            PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    }

    static inline PopupMenuDriver* current = nullptr;
    int item_;
    std::function<void()> whenOpen_;
    UINT_PTR timer_ = 0;
    HWND menu_ = nullptr;
    RECT rect_{};
    HWND foreground_ = nullptr;
};
