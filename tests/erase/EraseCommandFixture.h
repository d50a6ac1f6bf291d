#pragma once
// The erase command end to end: the real main window, a real press of "Delete", real folders on the
// Wine drive. What happens during a run is observed, and done, at the walk's first listing result:
// actions are posted as a user's input and run inside the walk's own message pump.

#include "erase/EraseTree.h"
#include "tests/erase/TempTree.h"
#include "tests/settings/SettingsFileBesideExe.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

inline const std::string kBusyHint = "Purgewell\rErasing...";

// Runs an action once, when the walk lists its first entry: after the background start and the
// progress text, with the walk's message pump still to run for the entries that follow.
class DuringWalk
{
  public:
    explicit DuringWalk(std::function<void()> action) : action_(std::move(action))
    {
        current = this;
        SetListedAttributesFilter(Filter);
    }
    ~DuringWalk()
    {
        SetListedAttributesFilter(nullptr);
        current = nullptr;
    }
    DuringWalk(const DuringWalk&) = delete;
    DuringWalk& operator=(const DuringWalk&) = delete;
    bool ran = false;

  private:
    static std::uint32_t Filter(const wchar_t*, std::uint32_t attributes)
    {
        if (current && !current->ran) {
            current->ran = true;
            current->action_();
        }
        return attributes;
    }
    static inline DuringWalk* current = nullptr;
    std::function<void()> action_;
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

class EraseCommandFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        vcl::Application.Initialize();
        vcl::Application.SetTitle("Purgewell");
        vcl::Application.CreateForm(Form1);
        f = Form1;
        f->Show();
        vcl::Application.ProcessMessages();
    }

    // The user's press of "Delete" with `path` in the field.
    void PressDelete(const std::string& path)
    {
        f->edDir->SetText(path);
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
        for (const vcl::TTrayNotification& n : f->TrayIcon->Notifications()) {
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
    TForm1* f = nullptr;
};
