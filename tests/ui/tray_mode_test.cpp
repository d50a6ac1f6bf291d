// Background mode on the real main window: closing hides it to the tray and saves, Show Window toggles
// (tray menu, double click on the icon), the minimise button keeps it shown, Exit saves, removes the
// icon and ends the program, also from the tray menu while the window is hidden, without showing it.
#include "TrayRequests.h"
#include "tests/support/MainFormFixture.h"
#include "tests/support/SettingsFileBesideExe.h"
#include "tests/vcl/MessageBoxCatcher.h"
#include "tests/vcl/PopupMenuDriver.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

// Every time the main window or the application window is about to be shown, while it lives.
class ShowWatcher
{
  public:
    explicit ShowWatcher(std::vector<HWND> windows)
    {
        watched = std::move(windows);
        shows = 0;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
    }
    ~ShowWatcher() { UnhookWindowsHookEx(hook_); }
    ShowWatcher(const ShowWatcher&) = delete;
    ShowWatcher& operator=(const ShowWatcher&) = delete;
    static inline int shows = 0;

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* msg = reinterpret_cast<CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && std::find(watched.begin(), watched.end(), msg->hwnd) != watched.end()) {
            if (msg->message == WM_SHOWWINDOW && msg->wParam)
                ++shows;
            if (msg->message == WM_WINDOWPOSCHANGING &&
                (reinterpret_cast<WINDOWPOS*>(msg->lParam)->flags & SWP_SHOWWINDOW))
                ++shows;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline std::vector<HWND> watched;
    HHOOK hook_ = nullptr;
};

class TrayMode : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        app = Application.Handle();
        trayWindow = f->TrayIcon->Handle(); // kept: the icon lets its window go at Exit
        f->Show();                          // as the message loop shows it after start-up
        Application.ProcessMessages();
    }

    void DoubleClickIcon()
    {
        SendMessageA(f->TrayIcon->Handle(), TCoolTrayIcon::kCallbackMessage, TCoolTrayIcon::kIconId, WM_LBUTTONDBLCLK);
    }
    void RightClickIcon()
    {
        SendMessageA(f->TrayIcon->Handle(), TCoolTrayIcon::kCallbackMessage, TCoolTrayIcon::kIconId, WM_RBUTTONUP);
    }
    // Shown: visible (the taskbar entry there, the application not minimised) with the icon.
    void ExpectShown(const char* when)
    {
        EXPECT_TRUE(f->Visible()) << when;
        EXPECT_TRUE(IsWindowVisible(f->Handle())) << when;
        EXPECT_TRUE(IsWindowVisible(app)) << when;
        EXPECT_FALSE(IsIconic(app)) << when;
        EXPECT_TRUE(f->TrayIcon->IconVisible()) << when;
    }
    // In tray: invisible, the application minimised, no taskbar entry; the icon there.
    void ExpectInTray(const char* when)
    {
        EXPECT_FALSE(f->Visible()) << when;
        EXPECT_FALSE(IsWindowVisible(f->Handle())) << when;
        EXPECT_FALSE(IsWindowVisible(app)) << when;
        EXPECT_TRUE(IsIconic(app)) << when;
        EXPECT_TRUE(f->TrayIcon->IconVisible()) << when;
        EXPECT_EQ(static_cast<DWORD>(NIM_ADD), TrayRequestsOf(trayWindow).front().message) << when;
    }
    TrayRequest LastSent() const { return TrayRequestsOf(trayWindow).back(); }

    SettingsFileBesideExe file; // before the form: no file of an earlier test is read
    HWND app = nullptr;
    HWND trayWindow = nullptr;
};

TEST_F(TrayMode, StartUpShowsTheIconWithTheTitleAsItsTooltip)
{
    const auto sent = TrayRequestsOf(trayWindow);
    ASSERT_EQ(1u, sent.size()); // the hint went with the icon: no other request
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), sent[0].message);
    EXPECT_TRUE(sent[0].result);
    EXPECT_STREQ("Purgewell", sent[0].data.szTip);
    EXPECT_EQ("Purgewell", f->TrayIcon->Hint());
    ExpectShown("after start-up");
}

TEST_F(TrayMode, EveryWayOfClosingSavesAndHidesToTheTrayWithoutEnding)
{
    struct Route {
        const char* name;
        HWND target;
        UINT message;
        WPARAM wParam;
    };
    const Route routes[] = {
        {"title-bar button", f->Handle(), WM_CLOSE, 0},
        {"system menu or Alt+F4", f->Handle(), WM_SYSCOMMAND, SC_CLOSE},
        {"taskbar button's menu", app, WM_CLOSE, 0},
    };
    f->cbRecurse->SetChecked(true);
    for (const auto& route : routes) {
        ASSERT_FALSE(SettingsFileBesideExe::Read().has_value());
        SendMessageA(route.target, route.message, route.wParam, 0);
        Application.ProcessMessages();
        ExpectInTray(route.name);
        EXPECT_FALSE(Application.Terminated()) << route.name;
        EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings", "cbRecurse")) << route.name;
        EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings2", "RadioButton4")) << route.name;
        DeleteFileW(SettingsFileBesideExe::Path().c_str());
        f->ShowWindow1->Click();
        ExpectShown(route.name);
    }
}

// The closing-to-the-tray notice among the balloons shown so far, and two closes with the window back
// in between.
size_t ClosedToTrayNotices(HWND trayWindow)
{
    const std::string notice =
        "Purgewell goes on in the notification area. To end it, choose Exit in its icon's menu or in the File menu.";
    size_t count = 0;
    for (const TrayRequest& n : TrayRequestsOf(trayWindow))
        if (n.message == NIM_MODIFY && (n.data.uFlags & NIF_INFO) && notice == n.data.szInfo)
            ++count;
    return count;
}

TEST_F(TrayMode, TheFirstCloseInTheProgramsLifeSaysOnceWhereTheProgramWent)
{
    for (int close = 0; close < 2; ++close) {
        SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
        Application.ProcessMessages();
        ExpectInTray("closed");
        EXPECT_EQ(1u, ClosedToTrayNotices(trayWindow)) << close;
        f->ShowWindow1->Click();
    }
    EXPECT_EQ("1", SettingsFileBesideExe::Value("Notices", "ClosedToTray"));
}

TEST_F(TrayMode, TheClosingNoticeGivenInAnEarlierStartIsNotGivenAgain)
{
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Notices]\r\nClosedToTray=1\r\n"));
    SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
    Application.ProcessMessages();
    ExpectInTray("closed");
    EXPECT_EQ(0u, ClosedToTrayNotices(trayWindow));
}

TEST_F(TrayMode, ShowWindowTogglesFromTheTrayMenuAndByDoubleClick)
{
    PopupMenuDriver hide(0); // "Show Window"
    RightClickIcon();
    ASSERT_TRUE(hide.Seen());
    ExpectInTray("Show Window from the tray menu while shown");

    PopupMenuDriver bringBack(0);
    RightClickIcon();
    ASSERT_TRUE(bringBack.Seen());
    ExpectShown("Show Window from the tray menu while in the tray");

    DoubleClickIcon();
    ExpectInTray("double click while shown");
    DoubleClickIcon();
    ExpectShown("double click while in the tray");
    EXPECT_FALSE(Application.Terminated());
    EXPECT_FALSE(SettingsFileBesideExe::Read().has_value()); // only closing and Exit save
}

TEST_F(TrayMode, AfterTheMinimiseButtonTheWindowStillCountsAsShown)
{
    SendMessageA(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(app));
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(IsWindowVisible(app)); // on the taskbar, not in the tray
    f->ShowWindow1->Click();
    ExpectInTray("Show Window after minimising");
    f->ShowWindow1->Click();
    ExpectShown("Show Window again");
}

TEST_F(TrayMode, BringingTheWindowBackClearsTheBalloon)
{
    SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(f->TrayIcon->ShowBalloonHint("Purgewell", "Finished!", bitInfo, 10));
    f->ShowWindow1->Click();
    ExpectShown("brought back");
    EXPECT_FALSE(f->TrayIcon->BalloonVisible());
    EXPECT_EQ(static_cast<UINT>(NIF_INFO), LastSent().data.uFlags);
    EXPECT_STREQ("", LastSent().data.szInfo);
}

TEST_F(TrayMode, ExitFromTheTrayMenuWhileInTheTrayEndsWithoutShowingTheWindow)
{
    f->cbBeep->SetChecked(true);
    SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
    ExpectInTray("closed");
    DeleteFileW(SettingsFileBesideExe::Path().c_str());

    ShowWatcher watcher({f->Handle(), app});
    PopupMenuDriver exit(1); // "Exit"
    RightClickIcon();
    ASSERT_TRUE(exit.Seen());
    EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings", "cbBeep")); // saved
    EXPECT_TRUE(f->TrayIcon->Disposed());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), LastSent().message);
    EXPECT_EQ(nullptr, f->TrayIcon->Handle()); // its window went once the menu's handling returned
    Application.ProcessMessages();
    EXPECT_TRUE(Application.Terminated());
    EXPECT_EQ(0, ShowWatcher::shows);
    EXPECT_FALSE(IsWindowVisible(f->Handle()));
    EXPECT_FALSE(IsWindowVisible(app));
}

TEST_F(TrayMode, ExitFromTheFileMenuSavesRemovesTheIconAndEndsAndLaterTrayCallsDoNothing)
{
    f->cbExit->SetChecked(true);
    SendMessageA(f->Handle(), WM_COMMAND, f->Exit1->Command(), 0); // the menu bar's choice
    EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings", "cbExit"));
    EXPECT_FALSE(f->TrayIcon->IconVisible());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), LastSent().message);
    EXPECT_TRUE(LastSent().result);
    EXPECT_TRUE(f->Visible());              // the window is left as it was
    EXPECT_FALSE(Application.Terminated()); // a request: the loop ends when it takes it
    Application.ProcessMessages();
    EXPECT_TRUE(Application.Terminated());

    // What an erase run still under way would do at its end: nothing reaches the removed icon.
    size_t sent = TrayRequestsOf(trayWindow).size();
    f->TrayIcon->ShowBalloonHint("Purgewell", "Finished!", bitInfo, 10);
    f->TrayIcon->SetHint("Purgewell");
    f->ShowWindow1->Click();
    f->Exit1->Click();
    EXPECT_EQ(sent, TrayRequestsOf(trayWindow).size());
    EXPECT_FALSE(f->TrayIcon->IconVisible());
}

TEST_F(TrayMode, ASaveThatFailsOnCloseAndExitIsToldOnceAndTheWindowGoesOnAsAlways)
{
    ASSERT_TRUE(SettingsFileBesideExe::MakeFolderInstead()); // the file cannot be written
    MessageBoxCatcher boxes;
    SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
    ExpectInTray("closed");
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(SettingsFileBesideExe::SaveFailureText(ERROR_ACCESS_DENIED), boxes.boxes[0].text);
    EXPECT_EQ(f->Handle(), boxes.boxes[0].owner);
    f->Exit2->Click();
    Application.ProcessMessages();
    EXPECT_TRUE(Application.Terminated());
    EXPECT_TRUE(f->TrayIcon->Disposed());
    EXPECT_EQ(1u, boxes.boxes.size()); // the same failure again is not told again
}

// Told once per run of failures: a save that works in between ends the run, and the next failure is told.
TEST_F(TrayMode, AFailureAfterASaveThatWorkedIsToldAgain)
{
    ASSERT_TRUE(SettingsFileBesideExe::MakeFolderInstead());
    MessageBoxCatcher boxes;
    SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
    f->ShowWindow1->Click();
    SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(1u, boxes.boxes.size());

    ASSERT_TRUE(RemoveDirectoryW(SettingsFileBesideExe::Path().c_str()));
    f->ShowWindow1->Click();
    SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings2", "RadioButton4")); // saved
    EXPECT_EQ(1u, boxes.boxes.size());

    ASSERT_TRUE(DeleteFileW(SettingsFileBesideExe::Path().c_str()));
    ASSERT_TRUE(SettingsFileBesideExe::MakeFolderInstead());
    f->Exit1->Click();
    Application.ProcessMessages();
    EXPECT_TRUE(Application.Terminated());
    ASSERT_EQ(2u, boxes.boxes.size());
    EXPECT_EQ(SettingsFileBesideExe::SaveFailureText(ERROR_ACCESS_DENIED), boxes.boxes[1].text);
}

TEST_F(TrayMode, WorkInBackgroundEnablesTheBalloonBoxWhichKeepsItsTick)
{
    EXPECT_FALSE(f->cbBalloons->Enabled());
    f->cbWorkBackg->SetChecked(true);
    EXPECT_TRUE(f->cbBalloons->Enabled());
    f->cbBalloons->SetChecked(true);
    f->cbWorkBackg->SetChecked(false);
    EXPECT_FALSE(f->cbBalloons->Enabled());
    EXPECT_TRUE(f->cbBalloons->Checked());
    SendMessageA(f->cbWorkBackg->Handle(), BM_CLICK, 0, 0); // the user's click
    EXPECT_TRUE(f->cbWorkBackg->Checked());
    EXPECT_TRUE(f->cbBalloons->Enabled());
    EXPECT_TRUE(f->cbBalloons->Checked());
}

} // namespace
