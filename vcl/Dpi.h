#pragma once
// Dots per inch. Every position, size and font of a window is designed at 96 dpi; a window lays itself
// out for the dpi of the monitor it is on (the manifest declares per-monitor awareness, v2) and again
// when it moves to a monitor of another dpi (WM_DPICHANGED). A window of this layer gets it by being a
// TForm: SetBounds, SetClientSize and SetFont take designed values, and the form re-applies them all.
// The helpers below are for anything a form draws or measures by itself.
//
// The calls that know about per-monitor dpi came with Windows 10 (1607); on older systems the program
// is at most system-dpi aware, and the system's dpi stands for every monitor.

#include "vcl/GdiHandles.h"

#include <windows.h>

namespace vcl
{

inline constexpr int kDesignDpi = 96;

// A designed length (pixels at 96 dpi) in pixels at `dpi`, rounded to the nearest.
int ScaleTo(int designed, int dpi);

// The system's dpi: the primary monitor's when the session began.
int SystemDpi();
// The dpi of the monitor the window is on, as the system tells a per-monitor aware window.
int WindowDpi(HWND window);

// A system metric (SM_CXICON, SM_CXMENUCHECK...) at `dpi`.
int SystemMetricAt(int index, int dpi);
// The window size whose client area is clientWidth x clientHeight at `dpi`, frame and menu bar included.
SIZE FrameSizeFor(int clientWidth, int clientHeight, HWND window, int dpi);

// The application icon ("MAINICON") at size x size pixels, taken from the icon's own images: the image of
// that size, else the next larger one scaled down.
IconHandle LoadAppIcon(int size);

} // namespace vcl
