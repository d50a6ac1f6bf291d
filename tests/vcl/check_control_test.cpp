// Check boxes and radio buttons never cut their caption: a caption that does not fit the designed
// width at the font in use widens the control; one that fits leaves the designed width alone. Whether
// a caption is cut is read from the control's own drawing: widened by 200 pixels, it must draw no
// more text than at its width.
#include "ui/uMain.h"
#include "vcl/Application.h"
#include "vcl/CheckBox.h"
#include "vcl/Form.h"
#include "vcl/RadioButton.h"

#include <gtest/gtest.h>

#include <string>

using namespace vcl;

namespace
{

// Pixels drawn over the background in the control's drawing at `width` (the control is put back afterwards).
int TextPixelsAt(TControl* control, int width)
{
    RECT before = control->BoundsRect();
    int height = before.bottom - before.top;
    SetWindowPos(control->Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    SendMessageA(control->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    int count = 0;
    // Everything drawn over the background: glyph and text, enabled or greyed.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += GetPixel(dc, x, y) != GetSysColor(COLOR_BTNFACE);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    SetWindowPos(control->Handle(), nullptr, 0, 0, before.right - before.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return count;
}

bool CaptionCut(TControl* control)
{
    return TextPixelsAt(control, control->Width()) < TextPixelsAt(control, control->Width() + 200);
}

class CheckControls : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.CreateForm(form);
    }
    struct Form : TForm {
        explicit Form(TComponent* owner) : TForm(owner, "TCheckControlsForm") { SetClientSize(600, 300); }
    };
    Form* form = nullptr;
};

struct CaptionCase {
    const char* caption;
    int designedWidth;
    int fontHeight;
    bool grows;
};

TEST_F(CheckControls, GrowOnlyWhenTheCaptionDoesNotFit)
{
    const CaptionCase cases[] = {
        {"Recurse child directories", 60, -11, true},
        {"Skip main directory", 50, -11, true},
        {"Beep when finished", 393, -11, false},
        {"Exit", 60, -11, false},
        {"", 40, -11, false},
        {"Work in background", 130, -19, true}, // a larger font setting
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.caption);
        TFont font;
        font.Height = c.fontHeight;
        auto* box = new TCheckBox(form, form);
        auto* radio = new TRadioButton(form, form);
        for (TControl* control : {static_cast<TControl*>(box), static_cast<TControl*>(radio)}) {
            control->SetFont(font);
            control->SetBounds(8, 8, c.designedWidth, 17);
            control->SetCaption(c.caption);
            EXPECT_FALSE(CaptionCut(control)) << control->ClassName();
            if (c.grows) {
                EXPECT_GT(control->Width(), form->Scaled(c.designedWidth)) << control->ClassName();
            } else {
                EXPECT_EQ(form->Scaled(c.designedWidth), control->Width()) << control->ClassName();
            }
            EXPECT_EQ(form->Scaled(17), control->Height()) << control->ClassName();
        }
        delete box;
        delete radio;
    }
}

TEST_F(CheckControls, FollowTheirCaptionAndFontButNeverShrinkBelowTheDesign)
{
    auto* box = new TCheckBox(form, form);
    box->SetBounds(8, 8, 70, 17);
    box->SetCaption("On");
    EXPECT_EQ(form->Scaled(70), box->Width());
    box->SetCaption("A caption far too long for seventy pixels");
    EXPECT_GT(box->Width(), form->Scaled(70));
    EXPECT_FALSE(CaptionCut(box));
    box->SetCaption("On");
    EXPECT_EQ(form->Scaled(70), box->Width());
    TFont big;
    big.Height = -40;
    box->SetCaption("Bigger");
    EXPECT_FALSE(CaptionCut(box));
    box->SetFont(big);
    EXPECT_GT(box->Width(), form->Scaled(70));
    EXPECT_FALSE(CaptionCut(box));
    // Designed again, wider than the caption needs: the new width holds.
    box->SetBounds(8, 8, 500, 17);
    EXPECT_EQ(form->Scaled(500), box->Width());
    EXPECT_EQ(form->Scaled(8), box->Left());
}

// At every screen setting (tests/ui/run_at_dpi.sh runs it at others), and after a move to a monitor of
// another dpi.
TEST_F(CheckControls, NoCaptionOfTheMainWindowIsCut)
{
    TForm1* main = nullptr;
    Application.CreateForm(main);
    int checked = 0;
    for (int i = 0; i < main->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TCheckControl*>(main->Components(i));
        if (!control)
            continue;
        ++checked;
        EXPECT_FALSE(CaptionCut(control)) << control->Name() << " \"" << control->Caption() << "\"";
    }
    EXPECT_EQ(14, checked); // nine check boxes, five radio buttons
    for (int dpi : {144, 192}) {
        RECT frame{};
        GetWindowRect(main->Handle(), &frame);
        SendMessageA(main->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
        for (int i = 0; i < main->ComponentCount(); ++i) {
            if (auto* control = dynamic_cast<TCheckControl*>(main->Components(i))) {
                EXPECT_FALSE(CaptionCut(control)) << dpi << " dpi: " << control->Name();
            }
        }
    }
}

} // namespace
