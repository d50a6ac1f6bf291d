#pragma once
// Colours, fonts, and measuring text in a font.

#include "vcl/GdiHandles.h"

#include <windows.h>

#include <string>

namespace vcl
{

// An RGB value (0x00BBGGRR), or a system colour: the top bit set and the COLOR_ index below it.
using TColor = unsigned long;
inline constexpr TColor kSystemColor = 0x80000000UL;
inline constexpr TColor clWhite = 0xFFFFFF, clNavy = 0x800000;
inline constexpr TColor clWindowText = kSystemColor | COLOR_WINDOWTEXT;

COLORREF ColorToRGB(TColor color);

using TFontStyles = unsigned;
inline constexpr TFontStyles fsBold = 1, fsUnderline = 4;

// A font as the layout designs it; Height is in pixels at 96 dpi, negative for the character height.
struct TFont {
    std::string Name = "Tahoma";
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
    BYTE Charset = DEFAULT_CHARSET;
};

// A GDI font made from a TFont at `dpi`.
FontHandle CreateScaledFont(const TFont& font, int dpi);

// What a text takes in a font, as DrawTextA with `format` lays it out (DT_CALCRECT), with the font's
// line height and average character width. A `width` above 0 is the width of the lines (for
// DT_WORDBREAK).
struct TextExtent {
    int Width = 0;
    int Height = 0;
    int LineHeight = 0;
    int AverageCharWidth = 0;
};
TextExtent MeasureText(HWND window, HFONT font, const std::string& text, UINT format, int width = 0);

} // namespace vcl
