/*
 * Drives the system's progress bar in two modes, a measured position and a moving band.
 * SetPosition leaves the band mode by itself, so callers may switch from one to the other freely.
 * marquee_ remembers the mode, and the position is kept by the control.
 */
#include "vcl/ProgressBar.h"

#include <commctrl.h>

#include <algorithm>

namespace vcl
{

TProgressBar::TProgressBar(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
    CreateHandle(PROGRESS_CLASSA, 0);
    SendMessageA(Handle(), PBM_SETRANGE32, 0, kMax);
}

void TProgressBar::SetPosition(int position)
{
    SetMarquee(false);
    // 1200 becomes 1000 and -5 becomes 0.
    SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(std::clamp(position, 0, kMax)), 0);
}

int TProgressBar::Position() const
{
    return static_cast<int>(SendMessageA(Handle(), PBM_GETPOS, 0, 0));
}

void TProgressBar::SetMarquee(bool on)
{
    // Lets SetPosition call this each time without touching the style again.
    if (on == marquee_)
        return;
    marquee_ = on;
    // The style first, then the band's motion (the control ignores PBM_SETMARQUEE without the style).
    SetStyleBit(PBS_MARQUEE, on);
    SendMessageA(Handle(), PBM_SETMARQUEE, on ? TRUE : FALSE, 0);
}

} // namespace vcl
