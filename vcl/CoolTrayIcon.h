#pragma once
// The notification-area icon component: the icon, its tooltip, balloon tips, the pop-up menu on a
// right click, OnDblClick, and hiding the main form to the tray and bringing it back.
//
// This is the component's interface with an in-memory stand-in: it keeps its state and touches
// nothing outside the object, so the main window can use it now.

#include "vcl/Classes.h"

#include <string>

namespace vcl
{

class TPopupMenu;

// Icon shown in a balloon tip.
enum TBalloonHintIcon { bitNone, bitInfo, bitWarning, bitError };

class TCoolTrayIcon : public TComponent
{
  public:
    explicit TCoolTrayIcon(TComponent* owner);
    const char* ClassName() const override { return "TCoolTrayIcon"; }

    // Show icon: the icon is in the notification area while this is on.
    bool IconVisible() const { return iconVisible_; }
    void SetIconVisible(bool value);
    // Set hint: the icon's tooltip.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);

    // Show balloon (a showing balloon is cleared first) and clear balloon.
    bool ShowBalloonHint(const std::string& title, const std::string& text, TBalloonHintIcon icon, int timeoutSeconds);
    void HideBalloonHint();
    bool BalloonVisible() const { return balloonVisible_; }

    // Hide to tray: the main form becomes invisible and the taskbar entry goes.
    void HideMainForm();
    // Bring back from tray: the application is restored and the main form shown and brought forward.
    void ShowMainForm();

    // Remove icon: the icon leaves the notification area for good; every later operation is a no-op.
    void Dispose();
    bool Disposed() const { return disposed_; }

    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    int CycleInterval() const { return cycleInterval_; }
    void SetCycleInterval(int milliseconds) { cycleInterval_ = milliseconds; }
    int IconIndex() const { return iconIndex_; }
    void SetIconIndex(int index) { iconIndex_ = index; }

    // A double click with the left button on the icon.
    TNotifyEvent OnDblClick;

  private:
    bool iconVisible_ = false;
    bool balloonVisible_ = false;
    bool disposed_ = false;
    std::string hint_;
    TPopupMenu* popupMenu_ = nullptr;
    int cycleInterval_ = 0;
    int iconIndex_ = 0;
};

} // namespace vcl
