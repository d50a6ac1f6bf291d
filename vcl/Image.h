#pragma once
// A picture: a STATIC window that draws its bitmap unscaled from its top-left corner, clipped to
// its own size.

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
    void SetPicture(TDib picture);
    // Loads a JPEG picture stored as an RCDATA resource; false (picture unchanged) when the
    // resource is missing or is not a readable JPEG.
    bool LoadJpegResource(HMODULE module, LPCSTR name);

    void DrawInto(HDC dc, int x, int y) override;

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    TDib picture_;
};

} // namespace vcl
