#pragma once
// Catches the message boxes this thread opens while the object lives: records their text, caption,
// icon and owner, and dismisses each with `answer` (OK unless a test sets another, or kPressEnter for
// what the Enter key chooses; a WH_CBT hook on the box's activation). `whileShown` runs while each box
// is open, before it is answered.

#include <windows.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

class MessageBoxCatcher
{
  public:
    struct Box {
        std::string text;
        std::wstring wideText; // the same, as the box holds it
        std::string caption;
        HICON icon = nullptr;
        HWND owner = nullptr;
    };
    static constexpr int kPressEnter = -1;

    MessageBoxCatcher()
    {
        current = this;
        hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~MessageBoxCatcher()
    {
        UnhookWindowsHookEx(hook_);
        current = nullptr;
    }
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    std::vector<Box> boxes;
    int answer = IDOK;
    std::function<void()> whileShown;

  private:
    static BOOL CALLBACK FindIcon(HWND child, LPARAM param)
    {
        if ((GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            *reinterpret_cast<HICON*>(param) = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
            return FALSE;
        }
        return TRUE;
    }

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE && current) {
            auto dialog = reinterpret_cast<HWND>(wParam);
            char className[32] = {};
            GetClassNameA(dialog, className, sizeof className);
            if (std::string(className) == "#32770") {
                Box box;
                char buffer[1024] = {};
                GetDlgItemTextA(dialog, 0xFFFF, buffer, sizeof buffer); // the message box's text
                box.text = buffer;
                wchar_t wide[1024] = {};
                GetDlgItemTextW(dialog, 0xFFFF, wide, static_cast<int>(std::size(wide)));
                box.wideText = wide;
                GetWindowTextA(dialog, buffer, sizeof buffer);
                box.caption = buffer;
                EnumChildWindows(dialog, FindIcon, reinterpret_cast<LPARAM>(&box.icon));
                box.owner = GetWindow(dialog, GW_OWNER);
                current->boxes.push_back(box);
                if (current->whileShown)
                    current->whileShown();
                if (current->answer == kPressEnter) // taken by the box's own loop once it has its focus
                    PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
                else
                    PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(current->answer), 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline MessageBoxCatcher* current = nullptr;
    HHOOK hook_ = nullptr;
};
