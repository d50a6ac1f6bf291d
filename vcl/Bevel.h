#pragma once
// A bevel: a box drawn with a one-pixel 3-D edge, lowered or raised. Two pixels high, it is a
// horizontal rule.

#include "vcl/Controls.h"

namespace vcl
{

enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl
{
  public:
    TBevel(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TBevel"; }

    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle style);

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    TBevelStyle style_ = bsLowered;
};

} // namespace vcl
