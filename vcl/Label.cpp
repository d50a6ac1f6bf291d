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
    RECT before = BoundsRect();
    TControl::SetText(text);
    AdjustSize();
    if (transparent_) {
        RepaintBeneath(before);
        Invalidate();
    }
}

void TLabel::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustSize();
}

void TLabel::SetTransparent(bool value)
{
    transparent_ = value;
    Invalidate();
}

void TLabel::AdjustSize()
{
    if (!autoSize_ || !Handle())
        return;
    std::string text = Text();
    HDC dc = GetDC(Handle());
    HGDIOBJ oldFont = SelectObject(dc, FontHandleOf());
    RECT extent{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &extent, kTextFormat | DT_CALCRECT);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, oldFont);
    ReleaseDC(Handle(), dc);
    int height = text.empty() ? metrics.tmHeight : std::max<int>(extent.bottom, metrics.tmHeight);
    SetWindowPos(Handle(), nullptr, 0, 0, extent.right, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT area{};
    GetClientRect(Handle(), &area);
    // Compose background and text off screen, then copy: no flicker over the picture.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<int>(area.right, 1), std::max<int>(area.bottom, 1));
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    if (Parent())
        Parent()->PaintBackground(this, memory);
    else
        FillRect(memory, &area, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(memory, FontHandleOf());
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, ColorToRGB(Font().Color));
    std::string text = Text();
    DrawTextA(memory, text.c_str(), -1, &area, kTextFormat);
    BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(Handle(), &ps);
}

LRESULT TLabel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (transparent_) {
        if (msg == WM_PAINT) {
            PaintTransparent();
            return 0;
        }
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
