/*
 * Sizes a label to its text and, when transparent, paints it over the background its parent
 * supplies. Changes to text, font, wrapping, accelerator display and bounds all end in AdjustSize,
 * which measures with TextFormat and resizes the window. An opaque label leaves painting to the
 * STATIC window, so the window's styles have to match the flags from TextFormat; a transparent one
 * draws itself off screen with those same flags.
 */
#include "vcl/Label.h"

#include <algorithm>

namespace vcl
{

namespace
{
constexpr UINT kTextFormat = DT_LEFT | DT_EXPANDTABS;
}

TLabel::TLabel(TComponent* owner, TWinControl* parent) : TControl(owner, parent)
{
    // SS_NOTIFY: the label takes clicks and the mouse cursor instead of passing them through.
    CreateHandle("STATIC", SS_LEFT | SS_NOTIFY);
}

void TLabel::SetText(const std::string& text)
{
    // Taken before resizing: a shorter text shrinks the label, and the strip it gives up has to be
    // redrawn by the parent.
    RECT before = BoundsRect();
    TControl::SetText(text);
    AdjustSize();
    if (transparent_) {
        RepaintBeneath(before);
        Invalidate();
    }
}

void TLabel::SetShowAccelChar(bool value)
{
    showAccelChar_ = value;
    SetStyleBit(SS_NOPREFIX, !value);
    AdjustSize();
}

UINT TLabel::TextFormat() const
{
    const UINT format = wordWrap_ ? kTextFormat | DT_WORDBREAK | DT_EDITCONTROL : kTextFormat;
    return showAccelChar_ ? format : format | DT_NOPREFIX;
}

void TLabel::SetTransparent(bool value)
{
    transparent_ = value;
    Invalidate();
}

void TLabel::SetWordWrap(bool value)
{
    wordWrap_ = value;
    SetStyleBit(SS_EDITCONTROL, value);
    AdjustSize();
}

void TLabel::ApplyBounds(int x, int y, int width, int height)
{
    // Stored before AdjustSize, which uses it as the line width; without word wrap the width given
    // here yields to the text's.
    wrapWidth_ = width;
    TControl::ApplyBounds(x, y, width, height);
    AdjustSize(); // the designed corner holds; the size is the text's
}

void TLabel::AdjustSize()
{
    if (!Handle())
        return;
    const TextExtent extent = MeasureText(Handle(), FontHandleOf(), Text(), TextFormat(), wordWrap_ ? wrapWidth_ : 0);
    // Empty text measures 0 high, so with a line height of 13 the label still stands 13 pixels
    // tall.
    const int height = std::max(extent.Height, extent.LineHeight);
    const int width = wordWrap_ ? wrapWidth_ : extent.Width;
    SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The STATIC painted the new text at its old size (wrapped there); growing repaints only the new
    // strip, so paint the whole label again.
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TLabel::RepaintBeneath(const RECT& area)
{
    if (HWND host = GetAncestor(Handle(), GA_PARENT))
        RedrawWindow(host, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TLabel::PaintTransparent()
{
    const PaintDc paint = BeginPaintDc(Handle());
    const HDC dc = paint.get().paint.hdc;
    RECT area{};
    GetClientRect(Handle(), &area);
    // Compose background and text off screen, then copy: no flicker over the picture.
    const MemoryDc memory(CreateCompatibleDC(dc));
    // An unwrapped label without text is 0 wide, hence the minimum of 1 for the bitmap.
    const BitmapHandle bitmap(CreateCompatibleBitmap(dc, std::max<int>(area.right, 1), std::max<int>(area.bottom, 1)));
    // Locals are released in reverse order, so the bitmap leaves the context before either is
    // deleted.
    const SelectedObject bitmapIn = Select(memory.get(), bitmap.get());
    if (Parent())
        Parent()->PaintBackground(this, memory.get());
    else
        FillRect(memory.get(), &area, GetSysColorBrush(COLOR_BTNFACE));
    const SelectedObject fontIn = Select(memory.get(), FontHandleOf());
    SetBkMode(memory.get(), TRANSPARENT);
    SetTextColor(memory.get(), ColorToRGB(Font().Color));
    const std::string text = Text();
    DrawTextA(memory.get(), text.c_str(), -1, &area, TextFormat());
    BitBlt(dc, 0, 0, area.right, area.bottom, memory.get(), 0, 0, SRCCOPY);
}

LRESULT TLabel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (transparent_) {
        if (msg == WM_PAINT) {
            PaintTransparent();
            return 0;
        }
        // Reports the background as erased, leaving the old pixels up until PaintTransparent
        // copies over them.
        if (msg == WM_ERASEBKGND)
            return 1;
    }
    return TControl::WndProc(msg, wParam, lParam);
}

void TLabel::CommandNotify(WORD code)
{
    if (code == STN_CLICKED)
        Click();
}

} // namespace vcl
