#pragma once
// What check boxes and radio buttons share: a box or a round button with its caption to the right.
// Such a control is never narrower than its caption needs at the font in use: the designed width is
// the least it gets, and a caption that does not fit there (a wider face of the font, a larger font
// setting) widens the control to the right instead of being cut.

#include "vcl/Controls.h"

namespace vcl
{

class TCheckControl : public TWinControl
{
  public:
    using TWinControl::TWinControl;
    const char* ClassName() const override { return "TCheckControl"; }

    void SetText(const std::string& text) override;
    // The width, in screen pixels, at which the glyph and the whole caption show.
    int CaptionWidth() const;

  protected:
    void ApplyBounds(int x, int y, int width, int height) override;
    void FontChanged() override;

  private:
    void Fit();
    int designedWidth_ = 0; // in screen pixels, as last set
};

} // namespace vcl
