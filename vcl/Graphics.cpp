/*
 * Turns layout colours and fonts into GDI values and measures text in a window's context, so that
 * a control can be sized before anything is drawn.
 */
#include "vcl/Graphics.h"

#include "vcl/Dpi.h"

namespace vcl
{

COLORREF ColorToRGB(TColor color)
{
    // With the top bit set, the low byte is a COLOR_ index: clWindowText asks GetSysColor for
    // index 8, while clNavy (0x800000) passes through unchanged.
    if (color & kSystemColor)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

FontHandle CreateScaledFont(const TFont& font, int dpi)
{
    LOGFONTA lf{};
    lf.lfHeight = ScaleTo(font.Height, dpi);
    lf.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = (font.Style & fsUnderline) ? TRUE : FALSE;
    lf.lfCharSet = font.Charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    lstrcpynA(lf.lfFaceName, font.Name.c_str(), LF_FACESIZE);
    return FontHandle(CreateFontIndirectA(&lf));
}

TextExtent MeasureText(HWND window, HFONT font, const std::string& text, UINT format, int width)
{
    TextExtent result;
    WindowDc dc = GetWindowDc(window);
    if (!dc)
        return result;
    const SelectedObject selected = Select(dc.get().dc, font);
    RECT extent{0, 0, width > 0 ? width : 0, 0};
    // Empty text leaves width and height at 0, yet the line height below is still filled in, so a
    // caller can keep one line of room.
    if (!text.empty())
        DrawTextA(dc.get().dc, text.c_str(), -1, &extent, format | DT_CALCRECT);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.get().dc, &metrics);
    result.Width = extent.right;
    result.Height = extent.bottom;
    result.LineHeight = metrics.tmHeight;
    result.AverageCharWidth = metrics.tmAveCharWidth;
    return result;
}

} // namespace vcl
