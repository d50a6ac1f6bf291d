/*
 * Keeps a picture in designed pixels beside a copy resampled for the current dpi, and paints only
 * the copy. A new picture and a dpi change both go through DpiChanged, which rebuilds the copy and
 * asks for a repaint. Loading a JPEG resource ends in the same path.
 */
#include "vcl/Image.h"

namespace vcl
{

TImage::TImage(TComponent* owner, TWinControl* parent) : TControl(owner, parent)
{
    CreateHandle("STATIC", SS_BITMAP);
}

void TImage::SetPicture(TDib picture)
{
    picture_ = std::move(picture);
    DpiChanged();
}

void TImage::DpiChanged()
{
    // Resampling starts from the original each time, so repeated dpi changes do not add up their
    // blur.
    shown_ = picture_.StretchedTo(Scaled(picture_.Width), Scaled(picture_.Height));
    Invalidate();
}

bool TImage::LoadJpegResource(HMODULE module, LPCSTR name)
{
    HRSRC resource = FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_RCDATA));
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    TDib picture;
    if (!DecodeJpeg(data, SizeofResource(module, resource), picture))
        return false;
    SetPicture(std::move(picture));
    return true;
}

void TImage::DrawInto(HDC dc, int x, int y)
{
    shown_.Draw(dc, x, y);
}

LRESULT TImage::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        const PaintDc paint = BeginPaintDc(Handle());
        const HDC dc = paint.get().paint.hdc;
        RECT area{};
        GetClientRect(Handle(), &area);
        // Where the picture does not reach, the form's colour shows.
        ExcludeClipRect(dc, 0, 0, shown_.Width, shown_.Height);
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        // The exclusion has to be lifted before drawing, or it would keep the picture itself out.
        SelectClipRgn(dc, nullptr);
        shown_.Draw(dc, 0, 0);
        return 0;
    }
    default:
        return TControl::WndProc(msg, wParam, lParam);
    }
}

} // namespace vcl
