/*
 * Paints a one-pixel frame in the system's colours on a STATIC window, in place of that window's
 * own drawing. SetStyle only stores the style and invalidates; the next WM_PAINT picks the colours
 * from it.
 */
#include "vcl/Bevel.h"

namespace vcl
{

TBevel::TBevel(TComponent* owner, TWinControl* parent) : TControl(owner, parent)
{
    CreateHandle("STATIC", SS_LEFT);
}

void TBevel::SetStyle(TBevelStyle style)
{
    style_ = style;
    Invalidate();
}

LRESULT TBevel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Reported as erased, since WM_PAINT fills the whole area itself.
    if (msg == WM_ERASEBKGND)
        return 1;
    if (msg != WM_PAINT)
        return TControl::WndProc(msg, wParam, lParam);
    const PaintDc paint = BeginPaintDc(Handle());
    const HDC dc = paint.get().paint.hdc;
    RECT area{};
    GetClientRect(Handle(), &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    // Top and left edges in the first colour, bottom and right in the second.
    HBRUSH first = GetSysColorBrush(style_ == bsLowered ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    HBRUSH second = GetSysColorBrush(style_ == bsLowered ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    // FillRect leaves out the right and bottom edges. In a lowered 297 by 2 area, row 0 is shadow
    // and row 1 highlight, and the later fills win the corners.
    RECT top{0, 0, area.right, 1}, left{0, 0, 1, area.bottom};
    RECT bottom{0, area.bottom - 1, area.right, area.bottom}, right{area.right - 1, 0, area.right, area.bottom};
    FillRect(dc, &top, first);
    FillRect(dc, &left, first);
    FillRect(dc, &bottom, second);
    FillRect(dc, &right, second);
    return 0;
}

} // namespace vcl
