#pragma once
// The erase command end to end: the real main window, a real press of "Delete", real folders on the
// Wine drive. What happens during a run is observed, and done, when the progress text shows: actions are
// posted as a user's input and taken by the walk's own message pump.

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

// Runs an action once, when the progress text shows: after the background start, with the walk and
// its message pump still to come, so whatever the action posts is taken by the walk's first pump.
class DuringWalk
{
  public:
    explicit DuringWalk(std::function<void()> action) : action_(std::move(action)), label_(Form1->Lbl->Handle())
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
        char text[64] = {};
        if (msg == WM_SETTEXT && !self->ran && GetWindowTextA(window, text, sizeof text) > 0 &&
            std::string(text) == "Deleting folders... Please wait...") {
            self->ran = true;
            self->action_();
        }
        return result;
    }
    std::function<void()> action_;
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
};

class EraseCommandFixture : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        trayWindow = f->TrayIcon->Handle(); // kept: the icon lets its window go at Exit
        f->Show();
        vcl::Application.ProcessMessages();
    }

    // The user's press of "Delete" with `path` in the field.
    void PressDelete(const std::string& path)
    {
        f->edDir->SetText(path);
        SendMessageA(f->Delete->Handle(), BM_CLICK, 0, 0);
    }

    // The same with a UTF-16 path, set as the field's text without any 8-bit step.
    void PressDelete(const std::wstring& path)
    {
        f->edDir->SetWideText(path);
        SendMessageA(f->Delete->Handle(), BM_CLICK, 0, 0);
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
                f->Lbl->Caption()};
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
