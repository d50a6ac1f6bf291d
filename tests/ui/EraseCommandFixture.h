#pragma once
// The erase command end to end: the real main window, a real press of "Delete", real folders on the
// Wine drive. A press waits, handling the window's messages as the program's loop does, until the end
// of the run has been handled. What happens during a run is observed, and done, when the progress text
// shows: actions are posted as a user's input and taken by that same loop while the run goes on.

#include "TrayRequests.h"
#include "tests/support/MainFormFixture.h"
#include "tests/support/SettingsFileBesideExe.h"
#include "tests/support/TempTree.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

inline const std::string kBusyHint = "Purgewell\rErasing...";

inline const std::string kDeleting = "Deleting folders... Please wait...";

inline bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The summary after the folder it names ("C:\...\root: Processed (1) Files in (1) Directories"); a text
// that names no folder comes back whole (the folder itself has tests of its own).
inline std::string SummaryPart(const std::string& label)
{
    const size_t at = label.find(": ");
    return at == std::string::npos ? label : label.substr(at + 2);
}

// The files counted so far in a progress text ("... Removed (N) Files ..."), or -1 for another text.
inline long long RemovedFiles(const std::string& label)
{
    const std::string key = "Removed (";
    const size_t at = label.find(key);
    if (!StartsWith(label, kDeleting) || at == std::string::npos)
        return -1;
    return std::stoll(label.substr(at + key.size()));
}

// Runs an action once, when the label first shows a text that `when` accepts. By default that is the
// first progress text, which shows after the background start and before the run's workers start, so
// whatever the action posts is taken while the run goes on.
class DuringWalk
{
  public:
    explicit DuringWalk(
        std::function<void()> action, std::function<bool(const std::string&)> when =
                                          [](const std::string& label) { return StartsWith(label, kDeleting); })
        : action_(std::move(action)), when_(std::move(when)), label_(Form1->Lbl->Handle())
    {
        SetWindowSubclass(label_, Watch, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~DuringWalk() { RemoveWindowSubclass(label_, Watch, 1); }
    DuringWalk(const DuringWalk&) = delete;
    DuringWalk& operator=(const DuringWalk&) = delete;
    bool ran = false;

  private:
    static LRESULT CALLBACK Watch(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        const LRESULT result = DefSubclassProc(window, msg, wParam, lParam);
        auto* self = reinterpret_cast<DuringWalk*>(data);
        char text[1024] = {};
        if (msg == WM_SETTEXT && !self->ran && GetWindowTextA(window, text, sizeof text) > 0 && self->when_(text)) {
            self->ran = true;
            self->action_();
        }
        return result;
    }
    std::function<void()> action_;
    std::function<bool(const std::string&)> when_;
    HWND label_;
};

// Every text the label shows while the object lives, in order.
class LabelTexts
{
  public:
    LabelTexts() : label_(Form1->Lbl->Handle())
    {
        SetWindowSubclass(label_, Watch, 2, reinterpret_cast<DWORD_PTR>(this));
    }
    ~LabelTexts() { RemoveWindowSubclass(label_, Watch, 2); }
    LabelTexts(const LabelTexts&) = delete;
    LabelTexts& operator=(const LabelTexts&) = delete;
    std::vector<std::string> texts;

  private:
    static LRESULT CALLBACK Watch(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        const LRESULT result = DefSubclassProc(window, msg, wParam, lParam);
        char text[1024] = {};
        if (msg == WM_SETTEXT) {
            GetWindowTextA(window, text, sizeof text);
            reinterpret_cast<LabelTexts*>(data)->texts.emplace_back(text);
        }
        return result;
    }
    HWND label_;
};

// What the window and the tray show at one moment.
struct Snapshot {
    bool formVisible;
    bool applicationMinimized;
    bool taskbarEntry; // the application's window, which carries it
    std::string hint;
    bool iconVisible;
    bool balloonVisible;
    bool deleteEnabled;
    std::string label;
    std::string deleteCaption;
};

class EraseCommandFixture : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        trayWindow = f->TrayIcon->Handle(); // kept: the icon lets its window go at Exit
        f->cbConfirm->SetChecked(false);    // the question has tests of its own
        f->Show();
        vcl::Application.ProcessMessages();
    }

    // The user's press of "Delete" with `path` in the field, and the run it starts, to its handled end.
    void PressDelete(const std::string& path)
    {
        f->edDir->SetText(path);
        SendMessageA(f->Delete->Handle(), BM_CLICK, 0, 0);
        WaitForTheEnd();
    }

    // The same with a UTF-16 path, set as the field's text without any 8-bit step.
    void PressDelete(const std::wstring& path)
    {
        f->edDir->SetWideText(path);
        SendMessageA(f->Delete->Handle(), BM_CLICK, 0, 0);
        WaitForTheEnd();
    }

    // Handles the window's messages, as the program's loop does, until no run is going on.
    void WaitForTheEnd() const
    {
        const ULONGLONG limit = GetTickCount64() + 120000; // only against a hang: the run ends long before
        while (f->Erasing()) {
            ASSERT_LT(GetTickCount64(), limit) << "the run did not end";
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            MSG msg;
            // One at a time through the application's pump; a quit request (always last in the queue)
            // stays for the test to see.
            while (f->Erasing() && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT)
                vcl::Application.ProcessMessage();
        }
    }

    Snapshot Take() const
    {
        return {IsWindowVisible(f->Handle()) != FALSE,
                IsIconic(vcl::Application.Handle()) != FALSE,
                IsWindowVisible(vcl::Application.Handle()) != FALSE,
                f->TrayIcon->Hint(),
                f->TrayIcon->IconVisible(),
                f->TrayIcon->BalloonVisible(),
                f->Delete->Enabled() && IsWindowEnabled(f->Delete->Handle()),
                f->Lbl->Caption(),
                f->Delete->Caption()};
    }

    // The user's click on a box of the Settings page, taken from the queue by the next pump.
    static void PostUserClick(vcl::TControl* box) { PostMessageA(box->Handle(), BM_CLICK, 0, 0); }
    // A menu choice, taken from the queue by the next pump.
    void PostMenuChoice(vcl::TMenuItem* item) const { PostMessageA(f->Handle(), WM_COMMAND, item->Command(), 0); }

    // The balloon requests the tray icon has made of the shell, oldest first: each balloon's text, or ""
    // where a balloon was cleared. Every balloon shown must carry the title, the information icon
    // and 10 seconds.
    std::vector<std::string> Balloons() const
    {
        std::vector<std::string> texts;
        for (const TrayRequest& n : TrayRequestsOf(trayWindow)) {
            if (n.message != NIM_MODIFY || !(n.data.uFlags & NIF_INFO))
                continue;
            texts.push_back(n.data.szInfo);
            if (n.data.szInfo[0]) {
                EXPECT_STREQ("Purgewell", n.data.szInfoTitle);
                EXPECT_EQ(static_cast<DWORD>(NIIF_INFO), n.data.dwInfoFlags);
                EXPECT_EQ(10000u, n.data.uTimeout);
            }
        }
        return texts;
    }

    static bool QuitPending()
    {
        MSG msg;
        return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    }

    SettingsFileBesideExe settings; // none at the start; the Exit command writes one
    TempTree tree;
    HWND trayWindow = nullptr;
};
