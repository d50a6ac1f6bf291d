#pragma once
// Forms: top-level windows owned by the application's window, with a menu, a close handler, keyboard
// navigation between their controls, and modal showing. A form lays itself and its controls out for the
// dpi of its monitor, and again when it moves to a monitor of another dpi.

#include "vcl/Application.h"
#include "vcl/Controls.h"

namespace vcl
{

class TMainMenu;

enum TPosition { poDesigned, poScreenCenter, poMainFormCenter };
enum TWindowState { wsNormal, wsMinimized };

using TBorderIcons = unsigned;
inline constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4;

inline constexpr int mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL;

class TForm : public TWinControl, public TFormSide
{
  public:
    // windowClass names the window class registered for this kind of form (say "TForm1").
    // The form starts hidden, with a single border, the system menu and the minimise box.
    TForm(TComponent* owner, const char* windowClass);
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }

    // Client area size in designed pixels (96 dpi), below the menu bar.
    void SetClientSize(int width, int height);
    // The dpi of the form's monitor, which its layout, fonts and icons follow.
    int Dpi() const override { return dpi_; }
    void SetBorderIcons(TBorderIcons icons);
    // A form the user can resize by its edges (single border otherwise).
    void SetSizeable(bool value);
    // poScreenCenter: centred on the screen when first shown; poMainFormCenter: centred over the
    // main form each time it is shown, never left of or above the screen's origin.
    void SetPosition(TPosition position) { position_ = position; }
    void SetMenu(TMainMenu* menu);
    void Show() override { TWinControl::Show(); }

    // Closes the form as the user does: a modal form ends with mrCancel; otherwise OnClose decides
    // (caHide by default); closing the main form requests the end of the application.
    void Close() override;
    // Shows the form modally: the other forms are disabled until SetModalResult is called (Close does).
    int ShowModal();
    void SetModalResult(int result) { modalResult_ = result; }

    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;

    // Runs OnCreate once every component exists (the application calls it after construction).
    // An error escaping it goes to the application's error report.
    void DoCreate() override;
    // Keyboard handling for a key message taken from the queue for this form: the menu's shortcut keys,
    // Tab between the controls, arrows within a group, Ctrl+Tab between the pages of a page control,
    // Enter and Escape for the default and cancel buttons.
    bool IsDialogMessage(MSG& msg) override;

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void MenuCommand(UINT id) override;
    void ApplyVisible(bool value) override;

    void DpiChanged() override;

  private:
    void ApplyClientSize();
    void PlaceForShow();
    void ApplyIcons();
    // Enter and Escape reach the form as the dialog manager's IDOK and IDCANCEL.
    bool ClickButton(UINT command);

    TMainMenu* menu_ = nullptr;
    TPosition position_ = poDesigned;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    bool shownBefore_ = false;
    bool modal_ = false;
    int modalResult_ = mrNone;
    HWND lastFocus_ = nullptr;
    int dpi_ = kDesignDpi;
    IconHandle bigIcon_, smallIcon_;
};

} // namespace vcl
