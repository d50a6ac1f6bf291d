// The main window's layout on screen: client size, positions and sizes of the controls, the banner drawn
// from x = -8 with its bottom row cut off, the transparent "PURCHASE" label, and the status bar's single
// panel across the whole bar. Designed at 96 dpi, where every figure holds to the pixel; run again at
// other screen settings (tests/ui/run_at_dpi.sh sets PURGEWELL_DPI), where each scales by dpi / 96
// within a pixel or two and the banner is drawn resampled to the scaled size.
#include "tests/support/MainFormFixture.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

using namespace vcl;

namespace
{

// The screen setting the run was started with (the prefix's LogPixels).
int ExpectedDpi()
{
    const char* dpi = std::getenv("PURGEWELL_DPI");
    return dpi && std::atoi(dpi) > 0 ? std::atoi(dpi) : 96;
}

// A designed length at the run's dpi, and how far a laid-out one may be off it: nothing at 96 dpi, a
// pixel or two of rounding elsewhere.
int At(int designed)
{
    return ScaleTo(designed, ExpectedDpi());
}
int Slack()
{
    return ExpectedDpi() == 96 ? 0 : 2;
}

class Layout : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        f->Show();
        RedrawWindow(f->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    // A pixel as a window drew it, at a point of its client area.
    static COLORREF PixelOf(HWND window, int x, int y)
    {
        HDC dc = GetDC(window);
        COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return color;
    }
};

TEST_F(Layout, WindowIsAtTheRunsScreenSetting)
{
    EXPECT_EQ(ExpectedDpi(), SystemDpi());
    EXPECT_EQ(ExpectedDpi(), f->Dpi());
    EXPECT_EQ(ExpectedDpi(), WindowDpi(f->Handle()));
}

TEST_F(Layout, ClientAreaBelowTheMenuBar)
{
    RECT client{};
    GetClientRect(f->Handle(), &client);
    EXPECT_EQ(At(601), client.right);
    EXPECT_EQ(At(423), client.bottom);
    LONG_PTR style = GetWindowLongPtrA(f->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    // Centred on the screen when first shown.
    RECT frame{};
    GetWindowRect(f->Handle(), &frame);
    EXPECT_NEAR(GetSystemMetrics(SM_CXSCREEN) - frame.right, frame.left, 1);
    EXPECT_NEAR(GetSystemMetrics(SM_CYSCREEN) - frame.bottom, frame.top, 1);
}

struct Placement {
    const char* name;
    int left, top, width, height; // height -1: the control's own (the closed drop-down list)
};

// Check boxes and radio buttons get at least their designed width; more where the caption needs it
// at the font in use (Wine's Tahoma runs wider than Windows'; tests/vcl/check_control_test.cpp).
bool GrowsToItsCaption(TControl* control)
{
    return dynamic_cast<TCheckControl*>(control) != nullptr;
}

const Placement kPlacements[] = {
    {"Image1", -8, 0, 625, 81},        {"PC1", 8, 96, 585, 297},        {"StatusBar1", 0, 404, 601, 19},
    {"edDir", 16, 48, 369, 24},        {"Delete", 424, 48, 137, 25},    {"opnFld", 392, 48, 25, 25},
    {"cbRecurse", 16, 24, 153, 17},    {"cbBalloons", 32, 96, 385, 17}, {"cbExplorer", 16, 192, 393, 17},
    {"RadioButton1", 16, 24, 425, 17}, {"cb", 18, 72, 159, -1},         {"RadioButton3", 16, 104, 153, 17},
    {"RadioButton5", 16, 48, 529, 17}, {"Lb", 16, 72, 257, 105},        {"Edit1", 16, 180, 257, 21},
    {"Button2", 88, 208, 65, 25},      {"cbConfirm", 16, 216, 393, 17}, {"Details", 480, 82, 81, 25},
    {"edPasses", 186, 72, 33, 21},     {"udPasses", 219, 72, 17, 21},   {"RadioButton2", 16, 48, 465, 17},
};

// The controls' rectangles at `dpi`, each scaled from its design within `slack` pixels.
void ExpectPlacedFor(TForm1* f, int dpi, int slack)
{
    for (const Placement& p : kPlacements) {
        auto* control = dynamic_cast<TControl*>(f->FindComponent(p.name));
        ASSERT_NE(nullptr, control) << p.name;
        RECT r = control->BoundsRect(); // relative to the parent window: the form or the page
        EXPECT_NEAR(ScaleTo(p.left, dpi), r.left, slack) << p.name;
        EXPECT_NEAR(ScaleTo(p.top, dpi), r.top, slack) << p.name;
        if (GrowsToItsCaption(control)) {
            EXPECT_GE(r.right - r.left, ScaleTo(p.width, dpi) - slack) << p.name;
        } else {
            EXPECT_NEAR(ScaleTo(p.width, dpi), r.right - r.left, slack) << p.name;
        }
        if (p.height >= 0) {
            EXPECT_NEAR(ScaleTo(p.height, dpi), r.bottom - r.top, slack) << p.name;
        }
    }
    // Labels size themselves to their text (in the scaled font) from their designed corner.
    for (auto [label, left, top] :
         {std::tuple{f->Label2, 512, 40}, {f->Label1, 16, 24}, {f->Lbl, 16, 88}, {f->Label3, 242, 76}}) {
        EXPECT_NEAR(ScaleTo(left, dpi), label->Left(), slack) << label->Name();
        EXPECT_NEAR(ScaleTo(top, dpi), label->Top(), slack) << label->Name();
        EXPECT_NEAR(ScaleTo(13, dpi), label->Height(), slack + (dpi == 96 ? 0 : 1)) << label->Name();
    }
    // The system keeps a window within the screen's size: the test display (1024 x 768) is too small for
    // the window at 192 dpi, whose client area is then checked no further.
    RECT client{};
    GetClientRect(f->Handle(), &client);
    if (ScaleTo(601, dpi) < GetSystemMetrics(SM_CXSCREEN) - 16 &&
        ScaleTo(423, dpi) < GetSystemMetrics(SM_CYSCREEN) - 64) {
        EXPECT_EQ(ScaleTo(601, dpi), client.right);
        EXPECT_EQ(ScaleTo(423, dpi), client.bottom);
    }
    auto face = [](TControl* control) {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control->Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
        return font;
    };
    for (TControl* control : {static_cast<TControl*>(f->edDir), static_cast<TControl*>(f->Delete),
                              static_cast<TControl*>(f->Label2), static_cast<TControl*>(f->cbRecurse)})
        EXPECT_EQ(ScaleTo(-11, dpi), face(control).lfHeight) << control->Name();
}

TEST_F(Layout, ControlsWhereDesigned)
{
    ExpectPlacedFor(f, ExpectedDpi(), Slack());
}

// A window moved to a monitor of another dpi gets WM_DPICHANGED with the new dpi and a suggested
// place: it lays everything out again there, and back.
TEST_F(Layout, MovedToAMonitorOfAnotherDpiItLaysItselfOutAgain)
{
    const int home = ExpectedDpi();
    for (int dpi : {144, 120, 192, home}) {
        SCOPED_TRACE(dpi);
        RECT frame{};
        GetWindowRect(f->Handle(), &frame);
        RECT suggested{frame.left + 10, frame.top + 5,
                       frame.left + 10 + MulDiv(frame.right - frame.left, dpi, f->Dpi()),
                       frame.top + 5 + MulDiv(frame.bottom - frame.top, dpi, f->Dpi())};
        SendMessageA(f->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(dpi, f->Dpi());
        ExpectPlacedFor(f, dpi, dpi == home ? Slack() : 2);
        RECT now{};
        GetWindowRect(f->Handle(), &now);
        EXPECT_EQ(suggested.left, now.left);
        EXPECT_EQ(suggested.top, now.top);
        EXPECT_EQ(ScaleTo(625, dpi), f->Image1->ShownPicture().Width);
        EXPECT_EQ(ScaleTo(82, dpi), f->Image1->ShownPicture().Height);
    }
}

TEST_F(Layout, BannerDrawnUnscaledFromMinusEightWithItsBottomRowCut)
{
    if (ExpectedDpi() != 96)
        GTEST_SKIP() << "at 96 dpi only; BannerFillsTheScaledWidth holds at every setting";
    const TDib& banner = f->Image1->Picture();
    ASSERT_EQ(625, banner.Width);
    ASSERT_EQ(82, banner.Height);
    // The picture lies at x = -8 (see ControlsWhereDesigned) and is drawn from its top-left corner
    // unscaled, so the window's column x shows the picture's column x + 8; rows 0 to 80 are drawn.
    HWND image = f->Image1->Handle();
    for (auto [x, y] : {std::pair{8, 0}, {108, 20}, {308, 60}, {458, 75}, {608, 80}, {208, 80}})
        EXPECT_EQ(banner.Pixel(x, y), PixelOf(image, x, y)) << x << "," << y;
    RECT shown{};
    GetClientRect(image, &shown);
    EXPECT_EQ(81, shown.bottom);
    // Row 81 of the picture is not drawn: the form's colour shows below the banner.
    for (int x : {0, 300, 600})
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), PixelOf(f->Handle(), x, 81)) << x;
}

// Channel by channel, how far two colours lie apart.
int Distance(COLORREF a, COLORREF b)
{
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

TEST_F(Layout, BannerFillsTheScaledWidth)
{
    const TDib& banner = f->Image1->Picture();
    const TDib& shown = f->Image1->ShownPicture();
    ASSERT_EQ(At(625), shown.Width);
    ASSERT_EQ(At(82), shown.Height);
    const int offset = -f->Image1->Left(); // the picture starts left of the window edge
    EXPECT_NEAR(At(8), offset, Slack());
    HWND image = f->Image1->Handle();
    RECT client{};
    GetClientRect(f->Handle(), &client);
    // Across the whole width of the window, the banner is drawn as shown (no band of the form's colour at
    // the right), and the shown picture is the designed one resampled: close to it everywhere it is smooth.
    int distant = 0, samples = 0;
    for (int y : {At(2), At(20), At(40), At(60), At(78)})
        for (int x = 0; x < client.right; x += 7) {
            ASSERT_EQ(shown.Pixel(x + offset, y), PixelOf(image, x + offset, y)) << x << "," << y;
            const COLORREF designed =
                banner.Pixel(std::min(624, (x + offset) * 96 / ExpectedDpi()), y * 96 / ExpectedDpi());
            distant += Distance(designed, shown.Pixel(x + offset, y)) > 64;
            ++samples;
        }
    EXPECT_LT(distant * 10, samples) << distant << " of " << samples << " samples far from the designed picture";
    // The picture control reaches the window's right edge and beyond.
    EXPECT_GE(f->Image1->Left() + f->Image1->Width(), client.right);
    EXPECT_NE(GetSysColor(COLOR_BTNFACE), PixelOf(image, client.right - 1 + offset, At(40)));
}

TEST_F(Layout, PurchaseLabelIsWhiteTextOverTheBanner)
{
    const TDib& banner = f->Image1->ShownPicture();
    const int offset = -f->Image1->Left();
    RECT r = f->Label2->BoundsRect();
    int white = 0, banner_ = 0, buttonFace = 0;
    for (int y = 0; y < r.bottom - r.top; ++y)
        for (int x = 0; x < r.right - r.left; ++x) {
            COLORREF c = PixelOf(f->Label2->Handle(), x, y);
            white += c == RGB(255, 255, 255);
            banner_ += c == banner.Pixel(r.left + x + offset, r.top + y);
            buttonFace += c == GetSysColor(COLOR_BTNFACE);
        }
    EXPECT_GT(white, At(20));    // the text
    EXPECT_GT(banner_, At(200)); // the banner through the transparent background
    EXPECT_EQ(0, buttonFace);    // no opaque background
    char cls[16] = {};
    GetClassNameA(f->Label2->Handle(), cls, sizeof cls);
    EXPECT_STRCASEEQ("Static", cls);
    EXPECT_EQ(RGB(255, 255, 255), ColorToRGB(f->Label2->Font().Color));
    EXPECT_EQ(fsBold | fsUnderline, f->Label2->Font().Style);
    // The mouse pointer turns into a hand over it.
    HWND label = f->Label2->Handle();
    EXPECT_TRUE(SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)), GetCursor());
}

TEST_F(Layout, StatusBarShowsItsCaptionAcrossTheWholeBar)
{
    ASSERT_EQ(1, f->StatusBar1->PanelCount());
    RECT part{};
    SendMessageA(f->StatusBar1->Handle(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    RECT bar{};
    GetClientRect(f->StatusBar1->Handle(), &bar);
    EXPECT_GE(part.right, bar.right - 4); // not the 50 pixels it was designed with
}

TEST_F(Layout, FontsAsDesigned)
{
    auto face = [](TControl* control) {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control->Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
        return font;
    };
    LOGFONTA edit = face(f->edDir);
    EXPECT_STREQ("Tahoma", edit.lfFaceName);
    EXPECT_EQ(At(-11), edit.lfHeight);
    EXPECT_EQ(ANSI_CHARSET, edit.lfCharSet);
    LOGFONTA button = face(f->Delete);
    EXPECT_STREQ("MS Sans Serif", button.lfFaceName);
    EXPECT_EQ(At(-11), button.lfHeight);
    EXPECT_EQ(FW_BOLD, button.lfWeight);
    EXPECT_EQ(DEFAULT_CHARSET, button.lfCharSet);
}

} // namespace
