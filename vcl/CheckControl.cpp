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
    const std::string text = Text();
    if (text.empty())
        return 0;
    const TextExtent extent = MeasureText(Handle(), FontHandleOf(), text, DT_SINGLELINE);
    // The glyph is as wide as a menu check mark; the gap before the caption and the focus frame around
    // it take about one average character on Windows and under Wine alike.
    return SystemMetricAt(SM_CXMENUCHECK, Dpi()) + extent.AverageCharWidth + extent.Width + 2;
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
