#pragma once
// The notification-area icon component: the icon, its tooltip, balloon tips, the pop-up menu on a
// right click, OnDblClick, and hiding the main form to the tray and bringing it back. One still icon: the
// application icon at the notification area's size (no animation, no other image).
//
// The icon reaches the shell through Shell_NotifyIconA; its mouse messages and the shell's
// "TaskbarCreated" arrive at a hidden window of the component's own.

#include "vcl/Classes.h"
#include "vcl/GdiHandles.h"

#include <shellapi.h>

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
    ~TCoolTrayIcon() override;
    const char* ClassName() const override { return "TCoolTrayIcon"; }

    // Show icon: the icon is in the notification area while this is on; switching it on again
    // changes nothing.
    bool IconVisible() const { return iconVisible_; }
    void SetIconVisible(bool value);
    // Set hint: the icon's tooltip; the shell shows its first 127 characters.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);

    // Show balloon: a showing balloon is cleared first; the title is cut to 63 characters, the text
    // to 255; the timeout goes to the shell in milliseconds. False when the shell refused it or the
    // icon is not shown.
    bool ShowBalloonHint(const std::string& title, const std::string& text, TBalloonHintIcon icon, int timeoutSeconds);
    // Clear balloon: only when one is showing.
    void HideBalloonHint();
    bool BalloonVisible() const { return balloonVisible_; }

    // Hide to tray: the main form becomes invisible and the application's taskbar entry goes.
    void HideMainForm();
    // Bring back from tray: the application is restored, the main form set to normal, shown and
    // brought to the foreground.
    void ShowMainForm();

    // Remove icon: the icon leaves the notification area for good and the component's window goes
    // (once its own message handling, a pop-up menu say, has returned). Every later operation is a
    // no-op; the object itself lives on until its owner goes.
    void Dispose();
    bool Disposed() const { return disposed_; }

    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

    // A double click with the left button on the icon. The right button opens PopupMenu; single
    // clicks and clicks on a balloon do nothing.
    TNotifyEvent OnDblClick;

    // The hidden window the shell sends the icon's mouse messages to (nullptr once disposed of), the
    // message it sends them with (the mouse message in lParam), and the icon's id.
    HWND Handle() const { return handle_; }
    static constexpr UINT kCallbackMessage = WM_APP + 0x2C0;
    static constexpr UINT kIconId = 1;
    // The shell's broadcast after its taskbar has been created again.
    static UINT TaskbarCreatedMessage();

  private:
    NOTIFYICONDATAA IconData(UINT flags) const;
    bool Send(DWORD message, const NOTIFYICONDATAA& data);
    void AddIcon();
    void HandleMouse(UINT mouseMessage);
    void PopupAtCursor();
    void DestroyHandle();
    template <class T> friend class WindowEntry;
    void AttachWindow(HWND hwnd);
    void DetachWindow();
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    IconHandle icon_;
    int dispatchDepth_ = 0;       // nesting of the window's own message handling
    bool destroyPending_ = false; // disposed of inside that handling: the window goes when it returns
    bool popupOpen_ = false;
    bool iconVisible_ = false;
    bool balloonVisible_ = false;
    bool disposed_ = false;
    std::string hint_;
    TPopupMenu* popupMenu_ = nullptr;
};

} // namespace vcl
