// The application object: the message hook, the end request, the loop, minimise and restore, closing
// the main form, modal forms, and the default error report.
#include "tests/vcl/MessageBoxCatcher.h"
#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Form.h"
#include "vcl/Pump.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace vcl;

namespace
{

constexpr UINT kProbe = WM_APP + 1;

// A form that records the probe messages its window receives.
class ProbeForm : public TForm
{
  public:
    explicit ProbeForm(TComponent* owner) : TForm(owner, "TProbeForm") { SetClientSize(200, 100); }
    int received = 0;

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == kProbe) {
            ++received;
            return 0;
        }
        return TForm::WndProc(msg, wParam, lParam);
    }
};

class ApplicationTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.SetTitle("Purgewell");
        Application.CreateForm(form);
    }
    ProbeForm* form = nullptr;
};

TEST_F(ApplicationTest, InitializeEntersASingleThreadedApartment)
{
    // A second initialisation as a single-threaded apartment only adds a reference (S_FALSE).
    HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(S_FALSE, again);
    CoUninitialize();
}

TEST_F(ApplicationTest, FirstFormIsTheMainFormOwnedByTheApplicationWindow)
{
    EXPECT_EQ(form, Application.MainForm());
    EXPECT_EQ(Application.Handle(), GetWindow(form->Handle(), GW_OWNER));
    char title[64] = {};
    GetWindowTextA(Application.Handle(), title, sizeof title);
    EXPECT_STREQ("Purgewell", title); // the taskbar entry's text
}

TEST_F(ApplicationTest, HookSeesMessagesBeforeDispatchAndMayKeepThem)
{
    std::vector<WPARAM> seen;
    Application.OnMessage = [&](MSG& msg, bool& handled) {
        if (msg.message == kProbe) {
            seen.push_back(msg.wParam);
            handled = msg.wParam == 1; // keep the first from the window
        }
    };
    PostMessageA(form->Handle(), kProbe, 1, 0);
    PostMessageA(form->Handle(), kProbe, 2, 0);
    ProcessMessages();
    EXPECT_EQ((std::vector<WPARAM>{1, 2}), seen);
    EXPECT_EQ(1, form->received);
}

TEST_F(ApplicationTest, EachPumpCallRunsWhatWaitsThroughTheHook)
{
    int hooked = 0;
    Application.OnMessage = [&](MSG& msg, bool&) { hooked += msg.message == kProbe; };
    PostMessageA(form->Handle(), kProbe, 0, 0);
    ProcessMessages();
    EXPECT_EQ(1, hooked);
    ProcessMessages(); // nothing waits: nothing more reaches the hook
    EXPECT_EQ(1, hooked);
    PostMessageA(form->Handle(), kProbe, 0, 0);
    ProcessMessages();
    EXPECT_EQ(2, hooked);
}

TEST_F(ApplicationTest, TerminateEndsTheLoopWhenThePumpTakesTheQuit)
{
    Application.Terminate();
    EXPECT_FALSE(Application.Terminated()); // only a request so far
    PostMessageA(form->Handle(), kProbe, 0, 0);
    ProcessMessages();
    EXPECT_TRUE(Application.Terminated());
    EXPECT_EQ(1, form->received); // the messages before the quit still run
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndReturnsAfterTerminate)
{
    bool visibleInLoop = false;
    Application.OnMessage = [&](MSG& msg, bool&) {
        if (msg.message == kProbe) {
            visibleInLoop = IsWindowVisible(form->Handle()) && IsWindowVisible(Application.Handle());
            Application.Terminate();
        }
    };
    PostMessageA(form->Handle(), kProbe, 0, 0);
    Application.Run();
    EXPECT_TRUE(visibleInLoop);
    EXPECT_TRUE(Application.Terminated());
}

TEST_F(ApplicationTest, ClosingTheMainFormRequestsTheEndUnlessTheHandlerSaysNone)
{
    form->Show();
    TCloseAction next = caNone;
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction& action) {
        ++closes;
        EXPECT_EQ(caHide, action); // the default
        action = next;
    };
    SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
    ProcessMessages();
    EXPECT_EQ(1, closes);
    EXPECT_FALSE(Application.Terminated());
    EXPECT_TRUE(form->Visible());

    next = caHide;
    SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
    ProcessMessages();
    EXPECT_TRUE(Application.Terminated());
}

TEST_F(ApplicationTest, MinimizeAndRestoreKeepTheFormsOwnVisibleFlag)
{
    form->Show();
    Application.Minimize();
    EXPECT_TRUE(IsIconic(Application.Handle()));
    EXPECT_TRUE(form->Visible()); // merely minimised: still counts as shown
    Application.Minimize();       // no change when minimised already
    EXPECT_TRUE(IsIconic(Application.Handle()));
    Application.Restore();
    EXPECT_FALSE(IsIconic(Application.Handle()));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(ApplicationTest, MainFormsMinimiseButtonMinimisesTheApplication)
{
    form->Show();
    SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(Application.Handle()));
    EXPECT_TRUE(form->Visible());
}

TEST_F(ApplicationTest, ShowModalDisablesTheOtherFormsUntilClosed)
{
    ProbeForm* dialog = nullptr;
    Application.CreateForm(dialog);
    form->Show();
    bool mainDisabled = false, dialogShown = false;
    Application.OnMessage = [&](MSG& msg, bool&) {
        if (msg.message == kProbe) {
            mainDisabled = !IsWindowEnabled(form->Handle());
            dialogShown = IsWindowVisible(dialog->Handle()) != FALSE;
            dialog->Close();
        }
    };
    PostMessageA(dialog->Handle(), kProbe, 0, 0);
    EXPECT_EQ(mrCancel, dialog->ShowModal());
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
    EXPECT_FALSE(Application.Terminated()); // closing a modal form ends only the dialog
}

TEST_F(ApplicationTest, ErrorEscapingAHandlerIsReportedAndTheProgramGoesOn)
{
    auto* button = new TButton(form, form);
    button->SetBounds(10, 10, 80, 25);
    button->OnClick = [](TObject*) { throw std::runtime_error("The disk is on fire"); };
    Application.SetTitle("Purgewell"); // the title is read when the report is made
    MessageBoxCatcher catcher;
    SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(1u, catcher.boxes.size());
    EXPECT_EQ("The disk is on fire", catcher.boxes[0].text);
    EXPECT_EQ("Purgewell", catcher.boxes[0].caption);
    EXPECT_EQ(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND)), catcher.boxes[0].icon);

    // The program goes on: the next messages are handled as usual.
    PostMessageA(form->Handle(), kProbe, 0, 0);
    ProcessMessages();
    EXPECT_EQ(1, form->received);
}

TEST_F(ApplicationTest, ErrorEscapingTheHookIsReportedAndTheLoopGoesOn)
{
    // The message box's own loop bypasses the hook, so the loop's going on is shown by a timer
    // message that the hook sees after the report.
    constexpr UINT_PTR kTimer = 7;
    MessageBoxCatcher catcher;
    bool hookAfterReport = false;
    Application.OnMessage = [&](MSG& msg, bool&) {
        if (msg.message == kProbe)
            throw std::runtime_error("Hook failed");
        if (msg.message == WM_TIMER && msg.wParam == kTimer && !catcher.boxes.empty()) {
            hookAfterReport = true;
            KillTimer(form->Handle(), kTimer);
            Application.Terminate();
        }
    };
    Application.SetTitle("Later title");
    PostMessageA(form->Handle(), kProbe, 0, 0);
    SetTimer(form->Handle(), kTimer, 20, nullptr);
    Application.Run();
    ASSERT_EQ(1u, catcher.boxes.size());
    EXPECT_EQ("Hook failed", catcher.boxes[0].text);
    EXPECT_EQ("Later title", catcher.boxes[0].caption);
    EXPECT_TRUE(hookAfterReport);
    EXPECT_EQ(0, form->received); // the message whose hook failed reached no window
}

} // namespace
