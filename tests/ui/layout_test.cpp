// The main window's layout on screen at 96 dpi: client size, positions and sizes of the controls, the
// banner drawn unscaled from x = -8 with its bottom row cut off, the transparent "PURCHASE" label, and
// the status bar's single panel across the whole bar.
#include "tests/support/MainFormFixture.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

using namespace vcl;

namespace
{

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

TEST_F(Layout, ScreenIsAtTheDesignedSetting)
{
    EXPECT_EQ(96, ScreenDpi()); // the figures below hold at 96 dpi
}

TEST_F(Layout, ClientAreaBelowTheMenuBar)
{
    RECT client{};
    GetClientRect(f->Handle(), &client);
    EXPECT_EQ(601, client.right);
    EXPECT_EQ(423, client.bottom);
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

TEST_F(Layout, ControlsWhereDesigned)
{
    const Placement placements[] = {
        {"Image1", -8, 0, 625, 81},        {"PC1", 8, 96, 585, 297},        {"StatusBar1", 0, 404, 601, 19},
        {"edDir", 16, 48, 369, 24},        {"Delete", 424, 48, 137, 25},    {"opnFld", 392, 48, 25, 25},
        {"cbRecurse", 16, 24, 153, 17},    {"cbBalloons", 32, 96, 385, 17}, {"cbExplorer", 16, 192, 393, 17},
        {"RadioButton1", 16, 24, 425, 17}, {"cb", 18, 72, 159, -1},         {"RadioButton3", 16, 104, 153, 17},
        {"RadioButton5", 16, 48, 529, 17}, {"Lb", 16, 72, 257, 105},        {"Edit1", 16, 180, 257, 21},
        {"Button2", 88, 208, 65, 25},      {"cbConfirm", 16, 216, 393, 17}, {"Details", 480, 82, 81, 25},
    };
    for (const Placement& p : placements) {
        auto* control = dynamic_cast<TControl*>(f->FindComponent(p.name));
        ASSERT_NE(nullptr, control) << p.name;
        RECT r = control->BoundsRect(); // relative to the parent window: the form or the page
        EXPECT_EQ(p.left, r.left) << p.name;
        EXPECT_EQ(p.top, r.top) << p.name;
        if (GrowsToItsCaption(control)) {
            EXPECT_GE(r.right - r.left, p.width) << p.name;
        } else {
            EXPECT_EQ(p.width, r.right - r.left) << p.name;
        }
        if (p.height >= 0) {
            EXPECT_EQ(p.height, r.bottom - r.top) << p.name;
        }
    }
    // Labels size themselves to their text from their designed corner.
    for (auto [label, left, top] : {std::tuple{f->Label2, 512, 40}, {f->Label1, 16, 24}, {f->Lbl, 16, 88}}) {
        EXPECT_EQ(left, label->Left()) << label->Name();
        EXPECT_EQ(top, label->Top()) << label->Name();
        EXPECT_EQ(13, label->Height()) << label->Name();
    }
}

TEST_F(Layout, BannerDrawnUnscaledFromMinusEightWithItsBottomRowCut)
{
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

TEST_F(Layout, PurchaseLabelIsWhiteTextOverTheBanner)
{
    const TDib& banner = f->Image1->Picture();
    RECT r = f->Label2->BoundsRect();
    int white = 0, banner_ = 0, buttonFace = 0;
    for (int y = 0; y < r.bottom - r.top; ++y)
        for (int x = 0; x < r.right - r.left; ++x) {
            COLORREF c = PixelOf(f->Label2->Handle(), x, y);
            white += c == RGB(255, 255, 255);
            banner_ += c == banner.Pixel(r.left + x + 8, r.top + y);
            buttonFace += c == GetSysColor(COLOR_BTNFACE);
        }
    EXPECT_GT(white, 20);     // the text
    EXPECT_GT(banner_, 200);  // the banner through the transparent background
    EXPECT_EQ(0, buttonFace); // no opaque background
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
    EXPECT_EQ(-11, edit.lfHeight);
    EXPECT_EQ(ANSI_CHARSET, edit.lfCharSet);
    LOGFONTA button = face(f->Delete);
    EXPECT_STREQ("MS Sans Serif", button.lfFaceName);
    EXPECT_EQ(-11, button.lfHeight);
    EXPECT_EQ(FW_BOLD, button.lfWeight);
    EXPECT_EQ(DEFAULT_CHARSET, button.lfCharSet);
}

} // namespace
