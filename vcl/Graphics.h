#pragma once
// Colours, fonts and the scaling of designed (96 dpi) sizes to the screen.

#include "base/UniqueAny.h"

#include <windows.h>

#include <string>

namespace vcl
{

// An RGB value (0x00BBGGRR), or a system colour: the top bit set and the COLOR_ index below it.
using TColor = unsigned long;
inline constexpr TColor kSystemColor = 0x80000000UL;
inline constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clNavy = 0x800000;
inline constexpr TColor clBtnFace = kSystemColor | COLOR_BTNFACE;
inline constexpr TColor clWindowText = kSystemColor | COLOR_WINDOWTEXT;
inline constexpr TColor clBtnShadow = kSystemColor | COLOR_BTNSHADOW;
inline constexpr TColor clBtnHighlight = kSystemColor | COLOR_BTNHIGHLIGHT;

COLORREF ColorToRGB(TColor color);

using TFontStyles = unsigned;
inline constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// A font as the layout designs it; Height is in pixels at 96 dpi, negative for the character height.
struct TFont {
    std::string Name = "Tahoma";
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
    BYTE Charset = DEFAULT_CHARSET;
};

struct FontTraits {
    using Type = HFONT;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type font) { return font != nullptr; }
    static void Close(Type font) { DeleteObject(font); }
};
using FontHandle = base::UniqueAny<FontTraits>;

// A GDI font made from a TFont, scaled to the screen; the caller owns it.
HFONT CreateScaledFont(const TFont& font);

// Pixels per logical inch of the screen (96 at the designed setting).
int ScreenDpi();
// A designed size or position (at 96 dpi) in screen pixels.
int Scale(int designed);

} // namespace vcl
