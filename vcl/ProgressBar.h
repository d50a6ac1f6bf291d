#pragma once
// The system's progress bar: a measure of how far something has come, or, while nothing can be
// measured yet, a band that only moves (marquee).

#include "vcl/Controls.h"

namespace vcl
{

class TProgressBar : public TWinControl
{
  public:
    // The measure runs from 0 to kMax.
    static constexpr int kMax = 1000;

    TProgressBar(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TProgressBar"; }

    // Shows `position` of kMax (kept within it), the band stopped.
    void SetPosition(int position);
    int Position() const;
    // A moving band instead of a measure.
    void SetMarquee(bool on);
    bool Marquee() const { return marquee_; }

  private:
    bool marquee_ = false;
};

} // namespace vcl
