#pragma once
// The erase command end to end: the real main window, a real press of "Delete", real folders on the
// Wine drive. What happens during a run is observed, and done, at the walk's first listing result:
// actions are posted as a user's input and run inside the walk's own message pump.

#include "erase/EraseTree.h"
#include "tests/erase/TempTree.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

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
    std::string hint;
    bool iconVisible;
    bool balloonVisible;
    bool deleteEnabled;
    std::string label;
};

inline std::string SettingsFileBesideTheTest()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string file(path);
    return file.substr(0, file.find_last_of('\\') + 1) + "Settings.ini";
}

class EraseCommandFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DeleteFileA(SettingsFileBesideTheTest().c_str()); // the Exit command saves the options there
        vcl::Application.Initialize();
        vcl::Application.SetTitle("Purgewell");
        vcl::Application.CreateForm(Form1);
        f = Form1;
        f->Show();
        vcl::Application.ProcessMessages();
    }
    void TearDown() override { DeleteFileA(SettingsFileBesideTheTest().c_str()); }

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

    static bool QuitPending()
    {
        MSG msg;
        return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    }

    TempTree tree;
    TForm1* f = nullptr;
};
