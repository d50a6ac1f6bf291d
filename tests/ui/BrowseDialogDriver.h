#pragma once
// Drives the folder-browse dialogs this thread opens while the object lives, as a user would: when a
// dialog becomes active (a WH_CBT hook), it records the dialog's owner and texts, then cancels it, or
// selects a folder and presses OK. The program under test stays as it ships: no callback of its own.

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class BrowseDialogDriver
{
  public:
    enum class Action { Cancel, ChoosePath, ChooseItem, ChooseChild };
    struct Dialog {
        HWND owner = nullptr;
        std::vector<std::string> texts; // the texts of the dialog's visible child windows
        bool hasVisibleEdit = false;
        // The folder tree's selection as the dialog opened: the items' texts from the tree's root down.
        std::vector<std::wstring> openedAt;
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
    // Goes to the folder `path`, then clicks its subfolder's item that shows exactly `child` and presses
    // OK: the way to a folder whose name a path cannot carry to the dialog ("X " is read as "X").
    BrowseDialogDriver(const std::wstring& path, std::wstring child)
        : BrowseDialogDriver(Action::ChooseChild, path, nullptr)
    {
        child_ = std::move(child);
    }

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
                current->recorded_ = false;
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

    static bool TreeFilled(HWND dialog)
    {
        HWND tree = nullptr;
        EnumChildWindows(dialog, FindTree, reinterpret_cast<LPARAM>(&tree));
        return tree && SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0) != 0;
    }

  public:
    // The texts of the selected item of the dialog's folder tree and of the items above it, from the root.
    static std::vector<std::wstring> SelectedItemPath(HWND dialog)
    {
        HWND tree = nullptr;
        EnumChildWindows(dialog, FindTree, reinterpret_cast<LPARAM>(&tree));
        std::vector<std::wstring> path;
        if (!tree)
            return path;
        auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        for (; item; item = reinterpret_cast<HTREEITEM>(
                         SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)))) {
            wchar_t text[MAX_PATH] = {};
            TVITEMW tv{};
            tv.mask = TVIF_TEXT;
            tv.hItem = item;
            tv.pszText = text;
            tv.cchTextMax = MAX_PATH;
            SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
            path.insert(path.begin(), text);
        }
        return path;
    }

    // Whether a tree selection (SelectedItemPath) is the folder `folder`: the tree's items below the
    // drive carry the path's names, and the drive's item shows its letter.
    static bool IsFolder(const std::vector<std::wstring>& selection, std::wstring folder)
    {
        while (!folder.empty() && folder.back() == L'\\')
            folder.pop_back();
        std::vector<std::wstring> names;
        for (size_t start = 0;;) {
            const size_t end = folder.find(L'\\', start);
            names.push_back(folder.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
        if (names.empty() || selection.size() < names.size())
            return false;
        const size_t skip = selection.size() - names.size();
        for (size_t i = 0; i < names.size(); ++i) {
            const std::wstring& shown = selection[skip + i];
            const bool same = names[i].size() == 2 && names[i][1] == L':'
                                  ? shown.find(names[i]) != std::wstring::npos // "Local Disk (C:)" and the like
                                  : lstrcmpiW(shown.c_str(), names[i].c_str()) == 0;
            if (!same)
                return false;
        }
        return true;
    }

  private:
    bool PathSelected(HWND dialog) const { return IsFolder(SelectedItemPath(dialog), path_); }

    // Selects the item of `child_` below the folder `path_`, as a click on it does; true once it is the
    // tree's selection.
    bool SelectChild(HWND dialog)
    {
        HWND tree = nullptr;
        EnumChildWindows(dialog, FindTree, reinterpret_cast<LPARAM>(&tree));
        if (!tree)
            return false;
        const auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        if (caret && caret == chosen_)
            return true;
        if (!PathSelected(dialog)) {
            SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path_.c_str()));
            return false;
        }
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(caret));
        for (auto item = reinterpret_cast<HTREEITEM>(
                 SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(caret)));
             item; item = reinterpret_cast<HTREEITEM>(
                       SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
            wchar_t text[MAX_PATH] = {};
            TVITEMW tv{};
            tv.mask = TVIF_TEXT;
            tv.hItem = item;
            tv.pszText = text;
            tv.cchTextMax = MAX_PATH;
            SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
            if (child_ != text) // exactly: "X " and "X" are different items
                continue;
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
            chosen_ = item;
            return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) == item;
        }
        return false;
    }

    // One step of driving the dialog; false while it should be tried again on the next tick.
    bool Drive(HWND window)
    {
        if (attempts_++ == 0)
            started_ = GetTickCount();
        if (!recorded_) {
            // What the dialog opened at is known once its tree holds the desktop's item.
            if (!TreeFilled(window) && GetTickCount() - started_ < kGiveUpMs)
                return false;
            std::vector<std::wstring> selection = SelectedItemPath(window);
            Dialog dialog;
            dialog.owner = GetWindow(window, GW_OWNER);
            EnumChildWindows(window, ReadChild, reinterpret_cast<LPARAM>(&dialog));
            dialog.openedAt = std::move(selection);
            dialogs.push_back(dialog);
            recorded_ = true;
        }
        switch (action_) {
        case Action::Cancel:
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
            return true;
        case Action::ChoosePath:
            // Wine's dialog fills its tree lazily: in a new Wine prefix, or for a folder below one it has
            // not opened yet, a selection request can select nothing new. Ask again on the next ticks
            // until the tree shows the folder, and only then press OK. A tree that never gets there
            // fails the test (and the dialog is cancelled) rather than being confirmed on another folder.
            SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path_.c_str()));
            if (!PathSelected(window)) {
                if (GetTickCount() - started_ < kGiveUpMs)
                    return false;
                ADD_FAILURE() << "the browse dialog's selection never reached the folder";
                PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            break;
        case Action::ChooseItem:
            SendMessageW(window, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(item_));
            break;
        case Action::ChooseChild:
            if (!SelectChild(window)) {
                if (GetTickCount() - started_ < kGiveUpMs)
                    return false;
                ADD_FAILURE() << "the browse dialog never showed the item " << testing::PrintToString(child_)
                              << " below the folder; it shows " << testing::PrintToString(SelectedItemPath(window));
                PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            break;
        }
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        return true;
    }

    static inline BrowseDialogDriver* current = nullptr;
    HHOOK hook_ = nullptr;
    Action action_;
    std::wstring path_;
    std::wstring child_;
    HTREEITEM chosen_ = nullptr;
    LPCITEMIDLIST item_;
    HWND handled_ = nullptr;
    UINT_PTR timer_ = 0;
    int attempts_ = 0;
    bool recorded_ = false;
    DWORD started_ = 0;
    static constexpr DWORD kGiveUpMs = 60000; // a failure deadline only: the driver acts on state
};
