// The About window, created for real beside the main window as start-up creates it: hidden until
// Help, "About"; its layout at the run's screen setting (designed at 96 dpi; tests/ui/run_at_dpi.sh runs
// it at others); shown modally, centred over the main window, closed by "OK",
// the system menu or the close button, and shown again any number of times.
#include "base/Brand.h"
#include "ui/uFrmAbout.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vcl;

namespace
{

// The run script passes its screen setting in an environment variable. An unset variable, a zero,
// a negative number or text without leading digits (atoi gives 0) falls back to 96.
int ExpectedDpi()
{
    const char* dpi = std::getenv("PURGEWELL_DPI");
    return dpi && std::atoi(dpi) > 0 ? std::atoi(dpi) : 96;
}
// A designed length at the run's dpi; laid-out lengths may be off by rounding away from 96 dpi.
int At(int designed)
{
    return ScaleTo(designed, ExpectedDpi());
}
// Tolerance for EXPECT_NEAR. Zero at 96 dpi makes those checks exact; at other settings two pixels
// absorb lengths that are rounded separately, such as a left edge and a width.
int Slack()
{
    return ExpectedDpi() == 96 ? 0 : 2;
}

// Runs a probe from inside the modal loop: a thread timer that the application's pump dispatches.
std::function<void()> pendingProbe;

// A thread timer keeps firing until it is killed, so it is stopped first and the probe runs once.
// The system passes the timer's own id, which is why WhileShown need not keep it.
void CALLBACK RunProbe(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    auto probe = std::move(pendingProbe);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    // This happens before the call, so a probe could queue another one without losing it.
    pendingProbe = nullptr;
    if (probe)
        probe();
}

// Call this before the click that opens the window: that click does not return until the dialog
// ends, and only the dialog's message loop can fire the timer. The blocked click also keeps the
// caller's locals alive, so probes may capture them by reference. There is one slot, so a second
// call before the first probe has run would replace it.
void WhileShown(std::function<void()> probe)
{
    pendingProbe = std::move(probe);
    SetTimer(nullptr, 0, 20, RunProbe);
}

// A modal loop that nothing ends would hang the test: end it after a while and fail.
void CALLBACK Watchdog(HWND, UINT, UINT_PTR id, DWORD)
{
    // Stopped at once so the failure is reported a single time. SetUp starts this timer once per
    // test, so a test that opens the window several times spends the same ten seconds on all of
    // them.
    KillTimer(nullptr, id);
    ADD_FAILURE() << "the About window was still shown after 10 s";
    FrmAbout->SetModalResult(mrCancel);
}

// A real left click on the window's close button, found by hit-testing its title bar.
void ClickCloseButton(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    // Searches from the top right corner leftwards, row by row, through an area 80 pixels wide and
    // 40 high. WM_NCHITTEST takes screen coordinates, which GetWindowRect already gives; r.right
    // lies just outside the window, hence the -1.
    for (int y = r.top; y < r.top + 40; ++y)
        for (int x = r.right - 1; x > r.right - 80; --x)
            if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                // The button events carry no movement, so they act wherever the pointer is; it has
                // to be on the close button first.
                SetCursorPos(x, y);
                INPUT clicks[2] = {};
                clicks[0].type = clicks[1].type = INPUT_MOUSE;
                clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
                clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
                // This only queues the press and release. The window reacts once the probe has
                // returned and the modal loop pumps again.
                SendInput(2, clicks, sizeof(INPUT));
                return;
            }
    // Nothing has closed the window in this case, so the modal loop goes on until the watchdog
    // ends it.
    ADD_FAILURE() << "no close button found";
}

class AboutBox : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.SetTitle("Purgewell");
        // The main window has to be created first: the tests expect it, and not the About window,
        // to be the application's main form.
        Application.CreateForm(Form1);    // start-up step 3
        Application.CreateForm(FrmAbout); // step 4
        f = Form1;
        about = FrmAbout;
        // Without a window the requested id is ignored and the system picks one, so the returned
        // id is kept for TearDown.
        watchdog = SetTimer(nullptr, 0, 10000, Watchdog);
    }
    void TearDown() override { KillTimer(nullptr, watchdog); }

    // Reads the font the real control reports, not the component's property. The handle still
    // belongs to the control and must not be deleted here; if the control reports none, the result
    // stays all zero.
    static LOGFONTA FontOf(TControl* control)
    {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control->Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
        return font;
    }
    static RECT WindowRect(HWND hwnd)
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }
    // Shows both windows without a modal loop, drawn, to look at them.
    void ShowBoth()
    {
        f->Show();
        about->Show();
        // RDW_UPDATENOW paints before the call returns, children included, so tests can read
        // pixels straight away without pumping messages.
        RedrawWindow(about->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

    TForm1* f = nullptr;
    TFrmAbout* about = nullptr;
    UINT_PTR watchdog = 0;
};

TEST_F(AboutBox, CreatedHiddenAndOwnedByTheApplication)
{
    EXPECT_EQ(f, Application.MainForm()); // the main window stays the main form
    EXPECT_FALSE(about->Visible());
    EXPECT_FALSE(IsWindowVisible(about->Handle()));
    EXPECT_EQ(Application.Handle(), GetWindow(about->Handle(), GW_OWNER));
    EXPECT_STREQ("TFrmAbout", about->ClassName());
    EXPECT_EQ("FrmAbout", about->Name());
    EXPECT_EQ("About", about->Caption());
}

TEST_F(AboutBox, FixedSingleBorderWithOnlyTheSystemMenu)
{
    ShowBoth();
    RECT client{};
    // The designed size is that of the client area, so border and caption thickness do not matter.
    // A client rectangle starts at 0,0, which makes right and bottom its width and height.
    GetClientRect(about->Handle(), &client);
    EXPECT_EQ(At(329), client.right);
    EXPECT_EQ(At(158), client.bottom);
    LONG_PTR style = GetWindowLongPtrA(about->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(nullptr, GetMenu(about->Handle()));
    LOGFONTA font = FontOf(about->Button1); // the window's font, which the button takes
    EXPECT_STREQ("Tahoma", font.lfFaceName);
    // A negative height means character height without internal leading. Eight points at 96 dpi
    // are 8 * 96 / 72 = 10.67, rounded to 11.
    EXPECT_EQ(At(-11), font.lfHeight);
    EXPECT_EQ(FW_NORMAL, font.lfWeight);
}

TEST_F(AboutBox, ComponentsInCreationOrderWhereDesigned)
{
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"Label1", "TLabel"}, {"Label3", "TLabel"}, {"Label4", "TLabel"}, {"Bevel1", "TBevel"}, {"Button1", "TButton"}};
    std::vector<std::pair<std::string, std::string>> actual;
    for (int i = 0; i < about->ComponentCount(); ++i)
        actual.emplace_back(about->Components(i)->Name(), about->Components(i)->ClassName());
    // One comparison covers names, classes, order and count, so an added or missing component
    // fails as well.
    EXPECT_EQ(kinds, actual);

    ShowBoth();
    struct Placement {
        TControl* control;
        int left, top, width, height;
    };
    // Designed values at 96 dpi, scaled only when compared. The bevel ends at 16 + 297 = 313 in a
    // client area 329 wide, leaving the same margin of 16 on both sides.
    for (const Placement& p : {Placement{about->Bevel1, 16, 96, 297, 2}, Placement{about->Button1, 16, 112, 75, 25}}) {
        RECT r = p.control->BoundsRect();
        EXPECT_NEAR(At(p.left), r.left, Slack()) << p.control->Name();
        EXPECT_NEAR(At(p.top), r.top, Slack()) << p.control->Name();
        EXPECT_NEAR(At(p.width), r.right - r.left, Slack()) << p.control->Name();
        EXPECT_NEAR(At(p.height), r.bottom - r.top, Slack()) << p.control->Name();
    }
    // The labels keep their designed corner and take the width of their text in their own font.
    for (auto [label, top] : {std::pair{about->Label1, 16}, {about->Label3, 40}, {about->Label4, 64}}) {
        EXPECT_NEAR(At(16), label->Left(), Slack()) << label->Name();
        EXPECT_NEAR(At(top), label->Top(), Slack()) << label->Name();
        EXPECT_NEAR(At(13), label->Height(), Slack() + (ExpectedDpi() == 96 ? 0 : 1)) << label->Name();
        HDC dc = GetDC(label->Handle());
        // A fresh device context measures with the system font, so the label's own font is
        // selected first; Label1 and Label4 are bold and come out wider. The old font is put back
        // before the context is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label->Handle(), WM_GETFONT, 0, 0)));
        SIZE extent{};
        std::string text = label->Caption();
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(label->Handle(), dc);
        EXPECT_EQ(extent.cx, label->Width()) << label->Name();
    }
}

TEST_F(AboutBox, TextsAndLooks)
{
    // The literal pins the version, so a new version number has to be entered here too.
    EXPECT_EQ("Purgewell v2.6.0.0", about->Label1->Caption());
    EXPECT_EQ(f->Caption(), about->Label1->Caption()); // cannot disagree with the main window's caption
    EXPECT_EQ(PURGEWELL_COPYRIGHT, about->Label3->Caption());
    EXPECT_EQ(HomePageUrl, about->Label4->Caption());
    EXPECT_EQ("OK", about->Button1->Caption());

    struct Look {
        TControl* control;
        LONG weight;
        bool underline;
    };
    for (const Look& look : {Look{about->Label1, FW_BOLD, false}, Look{about->Label3, FW_NORMAL, false},
                             Look{about->Label4, FW_BOLD, true}}) {
        LOGFONTA font = FontOf(look.control);
        EXPECT_STREQ("Tahoma", font.lfFaceName) << look.control->Name();
        EXPECT_EQ(At(-11), font.lfHeight) << look.control->Name();
        EXPECT_EQ(look.weight, font.lfWeight) << look.control->Name();
        EXPECT_EQ(look.underline, font.lfUnderline != 0) << look.control->Name();
    }
    EXPECT_EQ(RGB(0, 0, 128), ColorToRGB(about->Label4->Font().Color));
}

TEST_F(AboutBox, LinkIsDrawnInNavyUnderAHandPointer)
{
    ShowBoth();
    // Counts exact matches on the screen, so the window must already be shown and drawn. Smoothed
    // edge pixels of another shade are not counted, and Label3 serves as the control that has no
    // navy at all.
    auto count = [](TControl* control, COLORREF color) {
        HDC dc = GetDC(control->Handle());
        int n = 0;
        for (int y = 0; y < control->Height(); ++y)
            for (int x = 0; x < control->Width(); ++x)
                n += GetPixel(dc, x, y) == color;
        ReleaseDC(control->Handle(), dc);
        return n;
    };
    EXPECT_GT(count(about->Label4, RGB(0, 0, 128)), 30);
    EXPECT_EQ(0, count(about->Label3, RGB(0, 0, 128)));
    for (auto [label, hand] : {std::pair{about->Label4, true}, {about->Label1, false}}) {
        // Clears the pointer before each label; otherwise the hand set for Label4 could still be
        // there when Label1 is checked.
        SetCursor(nullptr);
        HWND h = label->Handle();
        // Asks the label for its pointer as the system does when the mouse moves over it, without
        // moving the mouse. Predefined cursors are shared, so comparing handles identifies the
        // hand.
        SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(hand, LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)) == GetCursor()) << label->Name();
    }
}

TEST_F(AboutBox, BevelIsALoweredRule)
{
    ShowBoth();
    HDC dc = GetDC(about->Bevel1->Handle());
    // Samples near the left end, in the middle and near the right end of the 297 pixel rule.
    for (int x : {1, 150, 295}) {
        EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), GetPixel(dc, x, 0)) << x;    // dark above
        EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), GetPixel(dc, x, 1)) << x; // light below
    }
    ReleaseDC(about->Bevel1->Handle(), dc);
}

TEST_F(AboutBox, OkIsTheFirstTabStopAndTakesTheFocus)
{
    EXPECT_EQ(about->Button1->Handle(), GetNextDlgTabItem(about->Handle(), nullptr, FALSE));
    f->Show();
    HWND focus = nullptr;
    // The focus is read inside the loop, since the window has to be shown before its button can
    // hold it.
    WhileShown([&] {
        focus = GetFocus();
        about->Close();
    });
    f->About1->Click();
    EXPECT_EQ(about->Button1->Handle(), focus);
}

TEST_F(AboutBox, HelpAboutShowsItModallyUntilOk)
{
    f->Show();
    // Each flag starts at the opposite of what is expected, so a probe that never ran fails the
    // test.
    bool shown = false, mainEnabled = true, active = false;
    WhileShown([&] {
        shown = IsWindowVisible(about->Handle()) != FALSE;
        mainEnabled = IsWindowEnabled(f->Handle()) != FALSE;
        active = GetActiveWindow() == about->Handle();
        SendMessageA(about->Button1->Handle(), BM_CLICK, 0, 0); // "OK" as the user presses it
    });
    f->About1->Click(); // returns when the dialog ends
    EXPECT_TRUE(shown);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(active);
    EXPECT_FALSE(IsWindowVisible(about->Handle()));
    EXPECT_FALSE(about->Visible());
    EXPECT_TRUE(IsWindowEnabled(f->Handle()));
    EXPECT_TRUE(IsWindow(about->Handle())); // hidden, not destroyed
    EXPECT_FALSE(Application.Terminated());
}

TEST_F(AboutBox, EnterAndEscapeCloseIt)
{
    f->Show();
    for (WPARAM key : {VK_RETURN, VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Escape");
        bool shown = false;
        WhileShown([&] {
            shown = IsWindowVisible(about->Handle()) && !IsWindowEnabled(f->Handle());
            // The key as the keyboard delivers it: to the focused control, through the application's pump.
            HWND focus = GetFocus();
            // Posted rather than sent, so that the pump sees the key before the control does. The
            // 1 is the repeat count; 0xC0000001 adds the two top bits that mark a key that was
            // down and is now released.
            PostMessageA(focus ? focus : about->Handle(), WM_KEYDOWN, key, 1);
            PostMessageA(focus ? focus : about->Handle(), WM_KEYUP, key, 0xC0000001);
        });
        f->About1->Click(); // returns when the dialog ends; the watchdog fails the test after 10 s
        EXPECT_TRUE(shown);
        EXPECT_FALSE(IsWindowVisible(about->Handle()));
        EXPECT_TRUE(IsWindowEnabled(f->Handle()));
    }
    EXPECT_TRUE(about->Button1->Default());
    EXPECT_TRUE(about->Button1->Cancel());
    EXPECT_FALSE(Application.Terminated());
}

TEST_F(AboutBox, EveryWayOfClosingHidesItAndItOpensAgain)
{
    struct Closer {
        const char* how;
        std::function<void(TFrmAbout*)> close;
    };
    // The last entry repeats the first to show that the window still opens and closes after the
    // title bar was used.
    const Closer closers[] = {
        {"OK", [](TFrmAbout* a) { SendMessageA(a->Button1->Handle(), BM_CLICK, 0, 0); }},
        {"system menu Close", [](TFrmAbout* a) { SendMessageA(a->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"close button", [](TFrmAbout* a) { ClickCloseButton(a->Handle()); }},
        {"OK again", [](TFrmAbout* a) { SendMessageA(a->Button1->Handle(), BM_CLICK, 0, 0); }},
    };
    f->Show();
    for (const Closer& closer : closers) {
        SCOPED_TRACE(closer.how);
        bool shown = false;
        WhileShown([&] {
            shown = IsWindowVisible(about->Handle()) && !IsWindowEnabled(f->Handle());
            closer.close(about);
        });
        f->About1->Click();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(IsWindowVisible(about->Handle()));
        EXPECT_TRUE(IsWindowEnabled(f->Handle()));
    }
    EXPECT_FALSE(Application.Terminated());
    EXPECT_TRUE(f->Visible());
}

TEST_F(AboutBox, CentredOverTheMainWindowWhereverItIs)
{
    f->Show();
    RECT mainRect = WindowRect(f->Handle());
    int mainWidth = mainRect.right - mainRect.left, mainHeight = mainRect.bottom - mainRect.top;
    const POINT places[] = {{120, 80}, {300, 200}, {0, 0}};
    for (POINT place : places) {
        SCOPED_TRACE(std::to_string(place.x) + "," + std::to_string(place.y));
        SetWindowPos(f->Handle(), nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT shown{};
        WhileShown([&] {
            shown = WindowRect(about->Handle());
            about->Close();
        });
        f->About1->Click();
        int width = shown.right - shown.left, height = shown.bottom - shown.top;
        // Compares centres, with one pixel for halves lost to rounding: a window 335 wide over one
        // 600 wide belongs at 132.5; placed at 132, its centre computes as 132 + 167 = 299 against
        // 300.
        EXPECT_NEAR(place.x + mainWidth / 2, shown.left + width / 2, 1);
        EXPECT_NEAR(place.y + mainHeight / 2, shown.top + height / 2, 1);
    }
}

TEST_F(AboutBox, NeverPlacedLeftOfOrAboveTheScreensOrigin)
{
    f->Show();
    RECT shown{};
    auto open = [&] {
        WhileShown([&] {
            shown = WindowRect(about->Handle());
            about->Close();
        });
        f->About1->Click();
    };
    // The ordinary position comes first because a window that always opened at 0,0 would pass the
    // second half alone.
    SetWindowPos(f->Handle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    open();
    EXPECT_GT(shown.left, 300); // over the main window first
    EXPECT_GT(shown.top, 200);
    // Centred over a main window that hangs off the top-left corner, it would start off screen.
    SetWindowPos(f->Handle(), nullptr, -500, -400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    open();
    // With a main window 600 wide and a dialog 335 wide, plain centring would give a left edge
    // near -500 + 132 = -368; the expected result is exactly 0, on each axis.
    EXPECT_EQ(0, shown.left);
    EXPECT_EQ(0, shown.top);
}

} // namespace
