#pragma once
// A picture: a STATIC window that draws its bitmap from its top-left corner, clipped to its own size.
// The bitmap's pixels are designed ones (96 dpi): at another dpi it is drawn resampled to the scaled
// size, smoothly filtered.

#include "vcl/Controls.h"
#include "vcl/Jpeg.h"

namespace vcl
{

class TImage : public TControl
{
  public:
    TImage(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TImage"; }

    const TDib& Picture() const { return picture_; }
    // The picture as the control draws it: resampled for the control's dpi.
    const TDib& ShownPicture() const { return shown_; }
    void SetPicture(TDib picture);
    // Loads a JPEG picture stored as an RCDATA resource; false (picture unchanged) when the
    // resource is missing or is not a readable JPEG.
    bool LoadJpegResource(HMODULE module, LPCSTR name);

    void DrawInto(HDC dc, int x, int y) override;

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DpiChanged() override;

  private:
    TDib picture_;
    TDib shown_;
};

} // namespace vcl
