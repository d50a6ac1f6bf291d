// The tray icon component against the real shell of the test prefix: what it asks of the shell
// (the notify-icon data it sends and the shell's answer), its mouse behaviour through its own window,
// its pop-up menu in the menu's real loop, hiding the main form to the tray and bringing it back, and
// removal, also from inside its own menu.
#include "PopupMenuDriver.h"
#include "TrayRequests.h"
#include "vcl/Application.h"
#include "vcl/CoolTrayIcon.h"
#include "vcl/Form.h"
#include "vcl/Menus.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

class TrayTestForm : public TForm
{
  public:
    explicit TrayTestForm(TComponent* owner) : TForm(owner, "TTrayTestForm") { SetClientSize(240, 120); }
};

// The pixels of an icon's colour image, and its size.
struct IconImage {
    // Zero size and no pixels are what ImageOf returns when it cannot read an icon. Two such
    // values compare equal, so a test should check the size as well as the equality.
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    bool operator==(const IconImage&) const = default;
};

// Copies the icon's colour bitmap into plain 32-bit pixels, so that two icons with different
// handles can be compared by what they show. A null or destroyed icon gives an empty image.
IconImage ImageOf(HICON icon)
{
    IconImage image;
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return image;
    BITMAP bitmap{};
    GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
    image.width = bitmap.bmWidth;
    image.height = bitmap.bmHeight;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = bitmap.bmWidth;
    // A negative height asks for the rows from top to bottom.
    bmi.bmiHeader.biHeight = -bitmap.bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // At 32 bits a pixel fills one DWORD and rows need no padding, so a 16 by 16 icon takes
    // exactly 256 elements.
    image.pixels.resize(static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, bitmap.bmHeight, image.pixels.data(), &bmi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // GetIconInfo hands out new copies of both bitmaps, which the caller must delete; the icon
    // itself is unaffected.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return image;
}

// Builds a form with a tray icon and a two-item menu. Tests act on the component or send its
// window the shell's messages, then look at two records: the requests made of the shell, kept per
// window, and the names gathered in clicks.
class TrayIcon : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.SetTitle("Tray test");
        Application.CreateForm(form);
        tray = new TCoolTrayIcon(form);
        // Kept apart because Handle() is null after Dispose, while the recorded requests are still
        // looked up by this window.
        trayWindow = tray->Handle();
        menu = new TPopupMenu(form);
        for (const char* name : {"First", "Second"}) {
            auto* item = new TMenuItem(form);
            item->SetName(name);
            item->SetCaption(name);
            // Both items share this handler and are told apart by the sender's name, so clicks
            // shows which one ran and in what order.
            item->OnClick = [this](TObject* sender) { clicks.push_back(static_cast<TComponent*>(sender)->Name()); };
            menu->Items()->Add(item);
        }
        tray->SetPopupMenu(menu);
        tray->OnDblClick = [this](TObject*) { clicks.push_back("double"); };
    }

    // The mouse message the shell sends for the icon.
    void Mouse(UINT message)
    {
        // Sent, not posted, so the component has finished with the message when this returns. The
        // icon's id travels in wParam and the mouse message in lParam.
        SendMessageA(tray->Handle(), TCoolTrayIcon::kCallbackMessage, TCoolTrayIcon::kIconId, message);
    }
    // The icon's requests of the shell, also after the component has let its window go.
    TrayRequest Last() const { return TrayRequestsOf(trayWindow).back(); }
    size_t Sent() const { return TrayRequestsOf(trayWindow).size(); }

    // Lets the pump run until the condition holds or a second has passed.
    template <class Condition> static bool PumpUntil(Condition condition)
    {
        // A hundred rounds of 10 ms make up the second. The condition is tested before each round,
        // so one that already holds costs no wait.
        for (int i = 0; i < 100 && !condition(); ++i) {
            Application.ProcessMessages();
            Sleep(10);
        }
        return condition();
    }

    TrayTestForm* form = nullptr;
    TCoolTrayIcon* tray = nullptr;
    HWND trayWindow = nullptr;
    TPopupMenu* menu = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(TrayIcon, ShowIconAddsTheApplicationIconWithItsTooltipOnce)
{
    // The hint is only stored at this point; it reaches the shell as the tip of the NIM_ADD below.
    tray->SetHint("Purgewell");
    EXPECT_TRUE(TrayRequestsOf(trayWindow).empty()); // nothing to tell the shell before the icon is shown
    tray->SetIconVisible(true);
    ASSERT_EQ(1u, Sent());
    // Last() returns a copy and this reference keeps it alive, so requests made later do not
    // change what is checked here.
    const auto& add = Last();
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), add.message);
    EXPECT_TRUE(add.result); // the shell took it
    EXPECT_EQ(sizeof(NOTIFYICONDATAA), add.data.cbSize);
    EXPECT_EQ(static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP), add.data.uFlags);
    EXPECT_EQ(tray->Handle(), add.data.hWnd);
    EXPECT_TRUE(IsWindow(add.data.hWnd));
    EXPECT_EQ(TCoolTrayIcon::kIconId, add.data.uID);
    EXPECT_EQ(TCoolTrayIcon::kCallbackMessage, add.data.uCallbackMessage);
    EXPECT_STREQ("Purgewell", add.data.szTip);

    // The application icon's own image at the small icon size.
    IconImage sent = ImageOf(add.data.hIcon);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), sent.width);
    // Loaded without LR_SHARED, so this handle belongs to the test and is destroyed after the
    // comparison.
    HICON mainIcon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    ASSERT_NE(nullptr, mainIcon);
    // The two handles differ, so the icons are compared by size and pixels.
    EXPECT_TRUE(sent == ImageOf(mainIcon));
    DestroyIcon(mainIcon);

    tray->SetIconVisible(true); // shown already: nothing changes
    EXPECT_EQ(1u, Sent());
    EXPECT_TRUE(tray->IconVisible());

    tray->SetIconVisible(false);
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), Last().message);
    EXPECT_TRUE(Last().result);
    EXPECT_FALSE(tray->IconVisible());
}

TEST_F(TrayIcon, TheTooltipShowsTheFirst127CharactersOfTheHint)
{
    // The icon must be in the tray first: a hint set earlier would send nothing, and the checks
    // below expect a NIM_MODIFY for each length.
    tray->SetIconVisible(true);
    // The lengths lie around the limit: szTip has room for 128 characters, the closing zero
    // included, so 127 fits whole and 128 loses one.
    for (size_t length : {0u, 1u, 126u, 127u, 128u, 300u}) {
        std::string hint;
        for (size_t i = 0; i < length; ++i)
            hint += static_cast<char>('a' + i % 26);
        tray->SetHint(hint);
        // The component keeps the full hint and cuts only the copy it sends: of 300 characters
        // Hint() returns 300 and the shell gets 127.
        EXPECT_EQ(hint, tray->Hint());
        EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), Last().message);
        EXPECT_EQ(static_cast<UINT>(NIF_TIP), Last().data.uFlags);
        EXPECT_TRUE(Last().result);
        // For a hint of 127 characters or fewer substr returns all of it, so one check serves both
        // the cut and the uncut lengths.
        EXPECT_EQ(hint.substr(0, 127), std::string(Last().data.szTip)) << length;
    }
    tray->SetHint("Purgewell\rErasing..."); // the busy hint: a carriage return, no line feed
    EXPECT_STREQ("Purgewell\rErasing...", Last().data.szTip);
}

// One balloon to show and what the shell should receive for it. The lengths are those passed in,
// before any cut, and infoFlags is the value expected for kind.
struct BalloonCase {
    size_t titleLength, textLength;
    TBalloonHintIcon kind;
    DWORD infoFlags;
    int seconds;
};

TEST_F(TrayIcon, ABalloonCarriesItsCutTitleAndTextTheIconKindAndTheTimeoutInMilliseconds)
{
    tray->SetIconVisible(true);
    // The second case just fits, with 63 and 255 characters plus the closing zero; the third is
    // one too long in both fields, and the fourth far too long.
    const BalloonCase cases[] = {
        {9, 31, bitInfo, NIIF_INFO, 10},
        {63, 255, bitNone, NIIF_NONE, 1},
        {64, 256, bitWarning, NIIF_WARNING, 3},
        {200, 1000, bitError, NIIF_ERROR, 30},
    };
    for (const auto& c : cases) {
        std::string title(c.titleLength, 'T'), text(c.textLength, 'x');
        // A different first character shows that the cut drops the end: a title of 64 arrives as
        // the A and 62 of the T's.
        title[0] = 'A';
        text[0] = 'B';
        EXPECT_TRUE(tray->ShowBalloonHint(title, text, c.kind, c.seconds));
        EXPECT_TRUE(tray->BalloonVisible());
        // From the second case on a balloon is already showing, so a clearing request goes out
        // first; the last request is the new balloon.
        const auto& balloon = Last();
        EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), balloon.message);
        EXPECT_TRUE(balloon.result);
        EXPECT_EQ(static_cast<UINT>(NIF_INFO), balloon.data.uFlags);
        EXPECT_EQ(title.substr(0, 63), std::string(balloon.data.szInfoTitle));
        EXPECT_EQ(text.substr(0, 255), std::string(balloon.data.szInfo));
        EXPECT_EQ(c.infoFlags, balloon.data.dwInfoFlags);
        // The caller gives seconds and the shell is told milliseconds: 10 becomes 10000.
        EXPECT_EQ(static_cast<UINT>(c.seconds * 1000), balloon.data.uTimeout);
    }
}

TEST_F(TrayIcon, ANewBalloonClearsTheShowingOneFirstAndClearingNeedsOneShowing)
{
    tray->SetIconVisible(true);
    tray->HideBalloonHint(); // none showing: nothing happens
    EXPECT_EQ(1u, Sent());

    tray->ShowBalloonHint("Purgewell", "Erasing folders in background...", bitInfo, 10);
    // Counted after the first balloon. The second adds two requests, the clearing one and its own,
    // and hiding it adds one more, which gives before + 3; hiding again adds none.
    size_t before = Sent();
    tray->ShowBalloonHint("Purgewell", "Finished!", bitInfo, 10);
    ASSERT_EQ(before + 2, Sent());
    // The second to last request, which must come before the new balloon's own.
    const TrayRequest clear = TrayRequestsOf(trayWindow)[Sent() - 2];
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), clear.message);
    EXPECT_EQ(static_cast<UINT>(NIF_INFO), clear.data.uFlags);
    EXPECT_STREQ("", clear.data.szInfo); // a balloon with no text takes the showing one away
    EXPECT_TRUE(clear.result);
    EXPECT_STREQ("Finished!", Last().data.szInfo);

    tray->HideBalloonHint();
    EXPECT_EQ(before + 3, Sent());
    EXPECT_STREQ("", Last().data.szInfo);
    EXPECT_FALSE(tray->BalloonVisible());
    tray->HideBalloonHint();
    EXPECT_EQ(before + 3, Sent());
}

TEST_F(TrayIcon, NoBalloonWithoutTheIcon)
{
    EXPECT_FALSE(tray->ShowBalloonHint("Purgewell", "Finished!", bitInfo, 10));
    EXPECT_FALSE(tray->BalloonVisible());
    EXPECT_TRUE(TrayRequestsOf(trayWindow).empty());
}

TEST_F(TrayIcon, ADoubleClickFiresOnDblClickAndSingleClicksDoNothing)
{
    tray->SetIconVisible(true);
    // WM_RBUTTONUP is left out because it opens the menu and would not return until that closes.
    const UINT nothing[] = {WM_MOUSEMOVE,    WM_LBUTTONDOWN,     WM_LBUTTONUP,        WM_RBUTTONDOWN,
                            WM_MBUTTONDOWN,  WM_MBUTTONUP,       WM_MBUTTONDBLCLK,    NIN_BALLOONSHOW,
                            NIN_BALLOONHIDE, NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK};
    for (UINT message : nothing)
        Mouse(message);
    // Runs whatever the messages may have posted, so that a delayed click would show up as well.
    Application.ProcessMessages();
    EXPECT_TRUE(clicks.empty());
    Mouse(WM_LBUTTONDBLCLK);
    EXPECT_EQ(std::vector<std::string>{"double"}, clicks);
}

TEST_F(TrayIcon, TheRightButtonOpensTheMenuAtThePointerAfterThePendingMessages)
{
    tray->SetIconVisible(true);
    // A message number of the test's own, used to see whether the queue is emptied before the menu
    // opens.
    const UINT marker = WM_APP + 77;
    bool markerRun = false, nullToTheForm = false, markerRunWhenOpen = false;
    // Called for messages that go through the pump, so the flags tell when a posted message was
    // taken out, not when it was posted.
    Application.OnMessage = [&](MSG& msg, bool&) {
        if (msg.message == marker)
            markerRun = true;
        if (msg.message == WM_NULL && msg.hwnd == form->Handle())
            nullToTheForm = true;
    };
    // A fixed pointer position gives the menu's top left corner a known value to be compared with.
    ASSERT_TRUE(SetCursorPos(321, 234));
    PostMessageA(form->Handle(), marker, 0, 0);
    // Set up before the click, because Mouse stays inside the menu's loop until the menu closes.
    // The callback notes whether the marker had run by the time the menu was open.
    PopupMenuDriver driver(1, [&] { markerRunWhenOpen = markerRun; });
    Mouse(WM_RBUTTONUP); // returns once the menu has closed and its choice has run

    ASSERT_TRUE(driver.Seen());
    EXPECT_TRUE(markerRunWhenOpen);
    EXPECT_EQ(321, driver.MenuRect().left);
    EXPECT_EQ(234, driver.MenuRect().top);
    EXPECT_EQ(Application.Handle(), driver.ForegroundWhenOpen()); // the application came forward first
    EXPECT_EQ(std::vector<std::string>{"Second"}, clicks);
    // The WM_NULL is posted, so right after the call it is still waiting in the queue and the flag
    // turns true when the pump next runs.
    EXPECT_FALSE(nullToTheForm);
    Application.ProcessMessages();
    EXPECT_TRUE(nullToTheForm); // posted after the menu closed

    PopupMenuDriver cancel(PopupMenuDriver::kCancel);
    Mouse(WM_RBUTTONUP);
    EXPECT_TRUE(cancel.Seen());
    EXPECT_EQ(std::vector<std::string>{"Second"}, clicks); // closed without a choice
}

TEST_F(TrayIcon, TaskbarCreatedAddsAShownIconAgain)
{
    // The shell broadcasts this message when it creates a taskbar, which starts without the icons
    // of the earlier one.
    SendMessageA(tray->Handle(), TCoolTrayIcon::TaskbarCreatedMessage(), 0, 0);
    EXPECT_TRUE(TrayRequestsOf(trayWindow).empty()); // not shown: nothing to add

    tray->SetHint("Purgewell");
    tray->SetIconVisible(true);
    SendMessageA(tray->Handle(), TCoolTrayIcon::TaskbarCreatedMessage(), 0, 0);
    // The second NIM_ADD carries the callback, icon and tip again, since a new taskbar knows
    // nothing of them.
    ASSERT_EQ(2u, Sent());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), Last().message);
    EXPECT_EQ(static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP), Last().data.uFlags);
    EXPECT_STREQ("Purgewell", Last().data.szTip);
}

TEST_F(TrayIcon, HideToTrayAndBringBack)
{
    form->Show();
    Application.ProcessMessages();
    HWND app = Application.Handle();
    ASSERT_TRUE(IsWindowVisible(app));

    // Minimised first and then hidden: the application window must be out of the taskbar and still
    // iconic, a state ShowMainForm has to undo in full.
    Application.Minimize();
    tray->HideMainForm();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(IsWindowVisible(app)); // no taskbar entry
    EXPECT_TRUE(IsIconic(app));

    tray->ShowMainForm();
    EXPECT_FALSE(IsIconic(app));
    EXPECT_TRUE(IsWindowVisible(app));
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    // The foreground window may change a little after the call, so the check pumps messages for up
    // to a second.
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
}

TEST_F(TrayIcon, AfterRemovalEveryOperationIsHarmlessAndChangesNothing)
{
    tray->SetHint("Purgewell");
    tray->SetIconVisible(true);
    tray->ShowBalloonHint("Purgewell", "Finished!", bitInfo, 10);
    HWND window = tray->Handle();
    // The first request is the NIM_ADD, which holds the icon handle given to the shell.
    const HICON icon = TrayRequestsOf(trayWindow).front().data.hIcon; // shown with the NIM_ADD
    ICONINFO info{};
    // Shows that the handle is valid before the removal; otherwise the same call failing
    // afterwards would prove nothing.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // The form has to be visible for the later HideMainForm to show that it does nothing.
    form->Show();

    tray->Dispose();
    EXPECT_TRUE(tray->Disposed());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), Last().message);
    EXPECT_TRUE(Last().result);
    EXPECT_FALSE(tray->IconVisible());
    EXPECT_FALSE(tray->BalloonVisible());
    EXPECT_EQ(nullptr, tray->Handle());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(GetIconInfo(icon, &info)); // the icon was given back

    // Taken after the NIM_DELETE. The calls that follow, a second Dispose included, must leave
    // this count as it is.
    size_t sent = Sent();
    tray->SetIconVisible(true);
    tray->SetHint("Again");
    EXPECT_FALSE(tray->ShowBalloonHint("Purgewell", "Again", bitInfo, 10));
    tray->HideBalloonHint();
    tray->HideMainForm();
    EXPECT_TRUE(form->Visible());
    tray->Dispose();
    EXPECT_EQ(sent, Sent());
    EXPECT_FALSE(tray->IconVisible());
    // A hint set after the removal is not even stored, so the earlier text remains.
    EXPECT_EQ("Purgewell", tray->Hint());
}

TEST_F(TrayIcon, RemovedFromItsOwnMenuTheWindowOutlivesTheMenusHandling)
{
    tray->SetIconVisible(true);
    HWND window = tray->Handle();
    bool windowDuringTheChoice = false;
    // Replaces the handler of "Second". It runs while the tray window is still handling the right
    // click, so Dispose must take the icon away at once but leave the window until that handling
    // has returned.
    menu->Items()->Items(1)->OnClick = [&](TObject*) {
        tray->Dispose();
        windowDuringTheChoice = IsWindow(window) != FALSE;
    };
    bool nullToTheForm = false;
    Application.OnMessage = [&](MSG& msg, bool&) {
        if (msg.message == WM_NULL && msg.hwnd == form->Handle())
            nullToTheForm = true;
    };
    // Picks index 1, the item whose handler disposes of the tray icon.
    PopupMenuDriver driver(1);
    Mouse(WM_RBUTTONUP);

    ASSERT_TRUE(driver.Seen());
    EXPECT_TRUE(windowDuringTheChoice);
    EXPECT_FALSE(IsWindow(window)); // gone once the handling returned
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), Last().message);
    // Counted after the NIM_DELETE, so a request caused by the messages or by showing the icon
    // again would raise it.
    size_t sent = Sent();
    // Messages for the old window reach nothing; the component adds nothing.
    SendMessageA(window, TCoolTrayIcon::kCallbackMessage, TCoolTrayIcon::kIconId, WM_RBUTTONUP);
    SendMessageA(window, TCoolTrayIcon::TaskbarCreatedMessage(), 0, 0);
    tray->SetIconVisible(true);
    EXPECT_EQ(sent, Sent());
    Application.ProcessMessages();
    // The message that follows the menu is still posted to the form, although the component was
    // removed while the menu's choice ran.
    EXPECT_TRUE(nullToTheForm);
}

} // namespace
