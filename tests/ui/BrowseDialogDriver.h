#pragma once
// Drives the folder-browse dialogs this thread opens while the object lives, as a user would: when a
// dialog becomes active (a WH_CBT hook), it records the dialog's owner and texts, then cancels it, or
// selects a folder and presses OK. The program under test stays as it ships: no callback of its own.

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

class BrowseDialogDriver
{
  public:
    enum class Action { Cancel, ChoosePath, ChooseItem };
    struct Dialog {
        HWND owner = nullptr;
        std::vector<std::string> texts; // the texts of the dialog's visible child windows
        bool hasVisibleEdit = false;
    };

    // Cancels every dialog.
    BrowseDialogDriver() : BrowseDialogDriver(Action::Cancel, {}, nullptr) {}
    // Chooses `path` (a folder) in every dialog and presses OK.
    explicit BrowseDialogDriver(const std::string& path) : BrowseDialogDriver(Action::ChoosePath, Wide(path), nullptr)
    {
    }
    explicit BrowseDialogDriver(const std::wstring& path) : BrowseDialogDriver(Action::ChoosePath, path, nullptr) {}
    // Chooses a shell item (owned by the caller) in every dialog and presses OK.
    explicit BrowseDialogDriver(LPCITEMIDLIST item) : BrowseDialogDriver(Action::ChooseItem, {}, item) {}

    ~BrowseDialogDriver()
    {
        UnhookWindowsHookEx(hook_);
        current = nullptr;
    }
    BrowseDialogDriver(const BrowseDialogDriver&) = delete;
    BrowseDialogDriver& operator=(const BrowseDialogDriver&) = delete;

    std::vector<Dialog> dialogs;

  private:
    static std::wstring Wide(const std::string& ansi)
    {
        std::wstring wide(ansi.size(), L'\0');
        const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                                          static_cast<int>(wide.size()));
        wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return wide;
    }

    BrowseDialogDriver(Action action, std::wstring path, LPCITEMIDLIST item)
        : action_(action), path_(std::move(path)), item_(item)
    {
        current = this;
        hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }

    static BOOL CALLBACK ReadChild(HWND child, LPARAM param)
    {
        auto* dialog = reinterpret_cast<Dialog*>(param);
        if (!IsWindowVisible(child))
            return TRUE;
        char text[512] = {};
        GetWindowTextA(child, text, sizeof text);
        if (*text)
            dialog->texts.push_back(text);
        char className[64] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Edit") == 0)
            dialog->hasVisibleEdit = true;
        return TRUE;
    }

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE && current) {
            auto window = reinterpret_cast<HWND>(wParam);
            char className[32] = {};
            GetClassNameA(window, className, sizeof className);
            if (std::string(className) == "#32770" && window != current->handled_) {
                // Acts once the dialog has finished setting itself up: from a timer that the dialog's
                // own message loop runs.
                current->handled_ = window;
                current->attempts_ = 0;
                current->timer_ = SetTimer(nullptr, 0, 10, Act);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static void CALLBACK Act(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!current || !IsWindowVisible(current->handled_))
            return; // not shown yet: the first dialog of a process can activate before it is shown
        if (current->Drive(current->handled_))
            KillTimer(nullptr, current->timer_);
    }

    static BOOL CALLBACK FindTree(HWND child, LPARAM param)
    {
        char className[32] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "SysTreeView32") != 0)
            return TRUE;
        *reinterpret_cast<HWND*>(param) = child;
        return FALSE;
    }

    // The text of the item selected in the dialog's folder tree.
    static std::wstring SelectedItemText(HWND dialog)
    {
        HWND tree = nullptr;
        EnumChildWindows(dialog, FindTree, reinterpret_cast<LPARAM>(&tree));
        if (!tree)
            return {};
        auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        wchar_t text[MAX_PATH] = {};
        TVITEMW tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = MAX_PATH;
        if (!item || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)))
            return {};
        return text;
    }

    // Whether the tree shows the folder asked for: its own name, or the drive letter for a root.
    bool PathSelected(HWND dialog) const
    {
        std::wstring leaf = path_;
        while (!leaf.empty() && leaf.back() == L'\\')
            leaf.pop_back();
        leaf = leaf.substr(leaf.find_last_of(L'\\') + 1);
        const std::wstring shown = SelectedItemText(dialog);
        if (!leaf.empty() && leaf.back() == L':')
            return shown.find(leaf) != std::wstring::npos;
        return lstrcmpiW(shown.c_str(), leaf.c_str()) == 0;
    }

    // One step of driving the dialog; false while it should be tried again on the next tick.
    bool Drive(HWND window)
    {
        if (attempts_++ == 0) {
            Dialog dialog;
            dialog.owner = GetWindow(window, GW_OWNER);
            EnumChildWindows(window, ReadChild, reinterpret_cast<LPARAM>(&dialog));
            dialogs.push_back(dialog);
        }
        switch (action_) {
        case Action::Cancel:
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
            return true;
        case Action::ChoosePath:
            // Wine's dialog fills its tree lazily: in a new Wine prefix, or for a folder below one it has
            // not opened yet, a selection request can select nothing new. Ask again on the next ticks
            // until the tree shows the folder (for at most about two seconds), then press OK.
            SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path_.c_str()));
            if (!PathSelected(window) && attempts_ < kMaxAttempts)
                return false;
            break;
        case Action::ChooseItem:
            SendMessageW(window, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(item_));
            break;
        }
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        return true;
    }

    static inline BrowseDialogDriver* current = nullptr;
    HHOOK hook_ = nullptr;
    Action action_;
    std::wstring path_;
    LPCITEMIDLIST item_;
    HWND handled_ = nullptr;
    UINT_PTR timer_ = 0;
    int attempts_ = 0;
    static constexpr int kMaxAttempts = 200;
};
