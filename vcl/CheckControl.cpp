#include "vcl/CheckControl.h"

#include <algorithm>

namespace vcl
{

void TCheckControl::SetText(const std::string& text)
{
    TWinControl::SetText(text);
    Fit();
}

void TCheckControl::FontChanged()
{
    Fit();
}

void TCheckControl::ApplyBounds(int x, int y, int width, int height)
{
    designedWidth_ = width;
    TWinControl::ApplyBounds(x, y, std::max(width, CaptionWidth()), height);
}

int TCheckControl::CaptionWidth() const
{
    if (!Handle())
        return 0;
    std::string text = Text();
    if (text.empty())
        return 0;
    HDC dc = GetDC(Handle());
    HGDIOBJ oldFont = SelectObject(dc, FontHandleOf());
    RECT extent{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &extent, DT_SINGLELINE | DT_CALCRECT);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, oldFont);
    ReleaseDC(Handle(), dc);
    // The glyph is as wide as a menu check mark; the gap before the caption and the focus frame around
    // it take about one average character on Windows and under Wine alike.
    return GetSystemMetrics(SM_CXMENUCHECK) + metrics.tmAveCharWidth + extent.right + 2;
}

void TCheckControl::Fit()
{
    if (!Handle())
        return;
    RECT r = BoundsRect();
    int width = std::max(designedWidth_, CaptionWidth());
    if (width != r.right - r.left)
        SetWindowPos(Handle(), nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace vcl
