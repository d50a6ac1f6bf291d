#include "vcl/CoolTrayIcon.h"

namespace vcl
{

TCoolTrayIcon::TCoolTrayIcon(TComponent* owner) : TComponent(owner) {}

void TCoolTrayIcon::SetIconVisible(bool value)
{
    if (!disposed_)
        iconVisible_ = value;
}

void TCoolTrayIcon::SetHint(const std::string& hint)
{
    if (!disposed_)
        hint_ = hint;
}

bool TCoolTrayIcon::ShowBalloonHint(const std::string&, const std::string&, TBalloonHintIcon, int)
{
    if (disposed_)
        return false;
    balloonVisible_ = true;
    return true;
}

void TCoolTrayIcon::HideBalloonHint()
{
    balloonVisible_ = false;
}

void TCoolTrayIcon::HideMainForm() {}

void TCoolTrayIcon::ShowMainForm() {}

void TCoolTrayIcon::Dispose()
{
    iconVisible_ = false;
    balloonVisible_ = false;
    disposed_ = true;
}

} // namespace vcl
