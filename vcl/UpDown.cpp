#include "vcl/UpDown.h"

#include "vcl/Edit.h"

#include <commctrl.h>

#include <algorithm>

namespace vcl
{

TUpDown::TUpDown(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_UPDOWN_CLASS};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
    // Placed by the layout beside its associate, not moved onto it; no thousands separator in the number.
    CreateHandle(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS);
    SetRange(min_, max_);
}

void TUpDown::SetAssociate(TEdit* edit)
{
    associate_ = edit;
    SendMessageA(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit ? edit->Handle() : nullptr), 0);
    SetPosition(Position()); // the associate shows the number from the start
}

void TUpDown::SetRange(int min, int max)
{
    min_ = min;
    max_ = std::max(min, max);
    const int position = Position();
    SendMessageA(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
    SetPosition(position);
}

int TUpDown::Position() const
{
    // The control reads the number back from its associate when it has one; kept within the range.
    BOOL failed = FALSE;
    const auto position = static_cast<int>(SendMessageA(Handle(), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
    return std::clamp(position, min_, max_);
}

void TUpDown::SetPosition(int value)
{
    SendMessageA(Handle(), UDM_SETPOS32, 0, static_cast<LPARAM>(std::clamp(value, min_, max_)));
}

} // namespace vcl
