/*
 * Gives a form its window, its scaled size, its place on showing, its closing and modal rules, and
 * its keyboard handling. The wanted client size is kept at design scale, and whatever alters the
 * frame or the dpi ends by working out the outer size from it again. Showing passes through
 * ApplyVisible, which sizes the window on the first show before placing it. A modal form closes in
 * two steps: something sets modalResult_, then the loop in ShowModal asks OnClose whether that
 * result may stand. Key messages are offered to menu shortcuts and page tabs before the system's
 * dialog handling, whose Enter and Escape come back as commands that MenuCommand turns into button
 * clicks.
 */
#include "vcl/Form.h"

#include "base/ScopeExit.h"

#include "vcl/Application.h"
#include "vcl/Button.h"
#include "vcl/Menus.h"
#include "vcl/PageControl.h"

#include <algorithm>
#include <vector>

namespace vcl
{

namespace
{

// Starts without a sizing border or a maximise box; SetSizeable and SetBorderIcons switch those
// bits afterwards. WS_CLIPCHILDREN keeps the form's own painting off its controls.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

} // namespace

TForm::TForm(TComponent* owner, const char* windowClass) : TWinControl(owner, nullptr)
{
    StartHidden();
    // A class background given as a system colour is the colour's index plus one, so that index 0
    // is not taken for no brush.
    RegisterOwnClass(windowClass, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)), nullptr, nullptr);
    CreateOwnWindow(windowClass, kFormStyle, 0, Application.Handle(), "");
    // The dpi can be asked only once the window exists, and ApplyIcons needs it to choose the icon
    // sizes.
    dpi_ = WindowDpi(Handle());
    ApplyIcons();
}

void TForm::ApplyIcons()
{
    // The forms have no icon of their own: they show the application icon, at the sizes of this dpi.
    bigIcon_ = LoadAppIcon(SystemMetricAt(SM_CXICON, dpi_));
    smallIcon_ = LoadAppIcon(SystemMetricAt(SM_CXSMICON, dpi_));
    // WM_SETICON does not hand the icon over to the window, so the members keep both handles for
    // as long as they are in use.
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

void TForm::DpiChanged()
{
    ApplyClientSize();
    ApplyIcons();
}

TForm::~TForm()
{
    DestroyComponents(); // the controls go before the window they live in
}

void TForm::SetClientSize(int width, int height)
{
    clientWidth_ = width;
    clientHeight_ = height;
    ApplyClientSize();
}

void TForm::ApplyClientSize()
{
    // Until SetClientSize has given a positive width and height, the window keeps the size it has.
    if (clientWidth_ <= 0 || clientHeight_ <= 0)
        return;
    const int wantWidth = Scaled(clientWidth_), wantHeight = Scaled(clientHeight_);
    const SIZE frame = FrameSizeFor(wantWidth, wantHeight, Handle(), dpi_);
    const int width = frame.cx, height = frame.cy;
    SetWindowPos(Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps is taller than the estimate: correct by what the window really got.
    RECT client{};
    GetClientRect(Handle(), &client);
    // The client rectangle starts at 0,0, so right and bottom are its size. If 450 pixels of
    // height are wanted and a wrapped menu leaves 430, dh is 20 and the second call asks for 20
    // more.
    int dw = wantWidth - client.right, dh = wantHeight - client.bottom;
    if (dw || dh)
        SetWindowPos(Handle(), nullptr, 0, 0, width + dw, height + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetSizeable(bool value)
{
    SetStyleBit(WS_THICKFRAME, value);
    // Windows caches the frame, so a changed style bit takes effect only with SWP_FRAMECHANGED.
    // The new frame takes a different share of the window, hence the fresh sizing after it.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ApplyClientSize();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    SetStyleBit(WS_SYSMENU, icons & biSystemMenu);
    SetStyleBit(WS_MINIMIZEBOX, icons & biMinimize);
    SetStyleBit(WS_MAXIMIZEBOX, icons & biMaximize);
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ApplyClientSize();
}

void TForm::SetMenu(TMainMenu* menu)
{
    menu_ = menu;
    if (menu_)
        menu_->AttachTo(Handle());
    else
        ::SetMenu(Handle(), nullptr);
    // A menu bar takes its height from the client area, so adding or removing one calls for a new
    // outer size.
    ApplyClientSize();
}

void TForm::PlaceForShow()
{
    RECT rc{};
    GetWindowRect(Handle(), &rc);
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    int x = rc.left, y = rc.top;
    TForm* mainForm = Application.MainForm();
    // Screen centring is for the first show only; later shows leave the form where the user moved
    // it. Centring on the main form is repeated at every show.
    if (position_ == poScreenCenter && !shownBefore_) {
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    } else if (position_ == poMainFormCenter) {
        RECT owner{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (mainForm && mainForm != this && mainForm->Visible())
            GetWindowRect(mainForm->Handle(), &owner);
        // With the main form spanning 100 to 900 and this one 400 wide, x is 100 + (800 - 400) / 2
        // = 300. A negative result becomes 0, which keeps the caption reachable when this form is
        // larger than the one it is centred on.
        x = std::max(0L, owner.left + (owner.right - owner.left - width) / 2);
        y = std::max(0L, owner.top + (owner.bottom - owner.top - height) / 2);
    }
    SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::ApplyVisible(bool value)
{
    if (!value) {
        ShowWindow(Handle(), SW_HIDE);
        return;
    }
    // Must come before PlaceForShow, which centres by the window's actual size.
    if (!shownBefore_)
        ApplyClientSize();
    PlaceForShow();
    shownBefore_ = true;
    // The main form's taskbar entry is the application window's.
    if (this == Application.MainForm() && !IsWindowVisible(Application.Handle()))
        ShowWindow(Application.Handle(), SW_SHOWNA);
    ShowWindow(Handle(), SW_SHOW);
}

void TForm::Close()
{
    // Only records the result: the loop in ShowModal sees it and puts the question to OnClose, so
    // the handler is not asked twice.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    // For the main form every action but caNone ends the application, caMinimize included.
    if (this == Application.MainForm())
        Application.Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
}

int TForm::ShowModal()
{
    // Holds only the forms disabled here. With nested modal forms, those an outer one had already
    // disabled stay disabled when the inner one ends.
    std::vector<HWND> disabled;
    for (int i = 0; i < Application.ComponentCount(); ++i) {
        auto* form = dynamic_cast<TForm*>(Application.Components(i));
        if (form && form != this && IsWindowEnabled(form->Handle())) {
            EnableWindow(form->Handle(), FALSE);
            disabled.push_back(form->Handle());
        }
    }
    HWND previous = GetActiveWindow();
    modal_ = true;
    modalResult_ = mrNone;

    // However the loop is left: the other forms come back first, then this one goes.
    const auto ending = base::scope_exit([this, &disabled, previous] {
        // Enabling comes before Hide, because Windows would otherwise find no enabled form to
        // activate and could bring another program forward. A form may have been destroyed during
        // the loop, hence IsWindow.
        for (HWND hwnd : disabled)
            if (IsWindow(hwnd))
                EnableWindow(hwnd, TRUE);
        Hide();
        modal_ = false;
        if (previous && IsWindow(previous))
            SetActiveWindow(previous);
    });

    Show();
    while (modalResult_ == mrNone) {
        Application.HandleMessage();
        // Termination ends the loop without asking OnClose, so a handler cannot hold up the exit.
        if (Application.Terminated()) {
            modalResult_ = mrCancel;
        } else if (modalResult_ != mrNone) {
            TCloseAction action = caHide;
            if (OnClose)
                OnClose(this, action);
            // caNone refuses the close: the result is cleared and the loop goes on. Any other
            // action lets the result stand.
            if (action == caNone)
                modalResult_ = mrNone;
        }
    }
    return modalResult_;
}

TWindowState TForm::WindowState() const
{
    return IsIconic(Handle()) ? wsMinimized : wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    // Minimising a hidden window would make it appear as an icon, so only a visible form is
    // minimised.
    if (state == wsMinimized && !IsIconic(Handle()) && Visible())
        ShowWindow(Handle(), SW_MINIMIZE);
    else if (state == wsNormal && IsIconic(Handle()))
        ShowWindow(Handle(), Visible() ? SW_RESTORE : SW_SHOWNOACTIVATE);
}

void TForm::DoCreate()
{
    try {
        if (OnCreate)
            OnCreate(this);
    } catch (...) {
        // The error is reported here and goes no further, so the caller carries on as if OnCreate
        // had returned.
        Application.HandleException(std::current_exception());
    }
}

bool TForm::IsDialogMessage(MSG& msg)
{
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST)
        return false;
    // A form disabled by a modal one must not run its menu items, so its shortcuts are ignored
    // meanwhile.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && menu_ && IsWindowEnabled(Handle()))
        if (TMenuItem* item = menu_->FindShortCut(ShortCutOf(static_cast<WORD>(msg.wParam)))) {
            item->Click();
            return true;
        }
    // The tab control does not take access keys itself, nor does the dialog manager look at its tabs.
    if (msg.message == WM_SYSCHAR && IsWindowEnabled(Handle())) {
        for (int i = 0; i < ComponentCount(); ++i) {
            auto* pages = dynamic_cast<TPageControl*>(Components(i));
            if (pages && IsWindowVisible(pages->Handle()) && IsWindowEnabled(pages->Handle()) &&
                pages->SelectPageByMnemonic(static_cast<unsigned>(msg.wParam)))
                return true;
        }
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        for (int i = 0; i < ComponentCount(); ++i) {
            auto* pages = dynamic_cast<TPageControl*>(Components(i));
            if (pages && pages->Visible() && pages->Enabled()) {
                // GetKeyState is negative while a key is down: Ctrl+Tab passes true for the next
                // page, Ctrl+Shift+Tab false.
                pages->SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
                return true;
            }
        }
    }
    // The form of the call matches the form the message was taken in (UTF-16 for a Unicode control).
    if (msg.hwnd && IsWindowUnicode(msg.hwnd))
        return ::IsDialogMessageW(Handle(), &msg) != FALSE;
    return ::IsDialogMessageA(Handle(), &msg) != FALSE;
}

// The dialog manager sends Enter as IDOK (no default id is declared: DefWindowProc answers DM_GETDEFID
// with 0) and Escape as IDCANCEL, both without a control.
bool TForm::ClickButton(UINT command)
{
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* button = dynamic_cast<TButton*>(Components(i));
        // A hidden or disabled button is passed over, so a later one with the same role can still
        // answer the key.
        if (!button || !IsWindowVisible(button->Handle()) || !IsWindowEnabled(button->Handle()))
            continue;
        if ((command == IDOK && button->Default()) || (command == IDCANCEL && button->Cancel())) {
            button->Click();
            return true;
        }
    }
    return false;
}

void TForm::MenuCommand(UINT id)
{
    // When no button takes the command, it falls through to the menu, where an item may carry the
    // same id.
    if ((id == IDOK || id == IDCANCEL) && ClickButton(id))
        return;
    if (menu_)
        if (TMenuItem* item = menu_->FindItem(id))
            item->Click();
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another dpi: lay out again there, where the system suggests.
        dpi_ = HIWORD(wParam);
        ApplyDpi();
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // Only the suggested corner is used; the size follows from the designed client size, not
        // from the system's rectangle.
        SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    // The low four bits of wParam are used by the system itself and must be masked off before
    // comparing.
    case WM_SYSCOMMAND:
        // The main form minimises the whole application, so its taskbar entry stays the one.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && this == Application.MainForm()) {
            Application.Minimize();
            return 0;
        }
        break;
    case WM_NEXTDLGCTL: {
        // The dialog manager's Tab moves the focus through this message, which only a dialog's
        // default procedure knows: move it here as a dialog does.
        HWND target =
            LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(Handle(), GetFocus(), wParam != 0);
        if (target) {
            ::SetFocus(target);
            // Controls that report DLGC_HASSETSEL, such as edit fields, get their whole text
            // selected when tabbed into.
            if (SendMessageA(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageA(target, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case WM_ACTIVATE:
        // Keep the focused control across deactivation, as a dialog does.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Only a control inside this form is remembered; focus elsewhere leaves the earlier
            // one in place.
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                lastFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            // The remembered control may since have been destroyed, hidden or disabled. The first
            // tab stop then takes the focus, or the form itself if it has none.
            HWND target = lastFocus_;
            if (!target || !IsWindow(target) || !IsChild(Handle(), target) || !IsWindowVisible(target) ||
                !IsWindowEnabled(target))
                target = GetNextDlgTabItem(Handle(), nullptr, FALSE);
            ::SetFocus(target ? target : Handle());
        }
        return 0;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam);
}

} // namespace vcl
