#include "vcl/CoolTrayIcon.h"

#include "base/ScopeExit.h"
#include "vcl/Application.h"
#include "vcl/Dpi.h"
#include "vcl/Form.h"
#include "vcl/Menus.h"
#include "vcl/WindowEntry.h"

#include <algorithm>
#include <cstring>

namespace vcl
{

namespace
{

constexpr char kWindowClass[] = "TCoolTrayIconWindow";

// Copies what fits into a fixed text field of the notify-icon data, leaving room for the NUL.
template <size_t N> void CopyCut(char (&field)[N], const std::string& text)
{
    size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

DWORD BalloonIconFlag(TBalloonHintIcon icon)
{
    switch (icon) {
    case bitInfo:
        return NIIF_INFO;
    case bitWarning:
        return NIIF_WARNING;
    case bitError:
        return NIIF_ERROR;
    default:
        return NIIF_NONE;
    }
}

} // namespace

TCoolTrayIcon::TCoolTrayIcon(TComponent* owner) : TComponent(owner)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.lpszClassName = kWindowClass;
    WindowEntry<TCoolTrayIcon>::Register(wc);
    // A hidden top-level window, not a message-only one: only top-level windows get the shell's
    // "TaskbarCreated" broadcast.
    CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, this);
    // The notification area shows small icons at the system's dpi, the taskbar's.
    icon_ = LoadAppIcon(GetSystemMetrics(SM_CXSMICON));
}

TCoolTrayIcon::~TCoolTrayIcon()
{
    if (iconVisible_ && !disposed_)
        Send(NIM_DELETE, IconData(0));
    if (handle_) {
        SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

UINT TCoolTrayIcon::TaskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

NOTIFYICONDATAA TCoolTrayIcon::IconData(UINT flags) const
{
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = handle_;
    data.uID = kIconId;
    data.uFlags = flags;
    if (flags & NIF_MESSAGE)
        data.uCallbackMessage = kCallbackMessage;
    if (flags & NIF_ICON)
        data.hIcon = icon_.get();
    if (flags & NIF_TIP)
        CopyCut(data.szTip, hint_);
    return data;
}

bool TCoolTrayIcon::Send(DWORD message, const NOTIFYICONDATAA& data)
{
    NOTIFYICONDATAA copy = data; // the call takes a non-const pointer
    return Shell_NotifyIconA(message, &copy) != FALSE;
}

void TCoolTrayIcon::AddIcon()
{
    Send(NIM_ADD, IconData(NIF_MESSAGE | NIF_ICON | NIF_TIP));
}

void TCoolTrayIcon::SetIconVisible(bool value)
{
    if (disposed_ || value == iconVisible_)
        return;
    iconVisible_ = value;
    if (value) {
        // Kept on even when the shell is not there yet: its "TaskbarCreated" adds the icon then.
        AddIcon();
    } else {
        Send(NIM_DELETE, IconData(0));
        balloonVisible_ = false;
    }
}

void TCoolTrayIcon::SetHint(const std::string& hint)
{
    if (disposed_)
        return;
    hint_ = hint;
    if (iconVisible_)
        Send(NIM_MODIFY, IconData(NIF_TIP));
}

bool TCoolTrayIcon::ShowBalloonHint(const std::string& title, const std::string& text, TBalloonHintIcon icon,
                                    int timeoutSeconds)
{
    if (disposed_ || !iconVisible_)
        return false;
    HideBalloonHint();
    NOTIFYICONDATAA data = IconData(NIF_INFO);
    CopyCut(data.szInfoTitle, title);
    CopyCut(data.szInfo, text);
    data.dwInfoFlags = BalloonIconFlag(icon);
    data.uTimeout = static_cast<UINT>(std::max(timeoutSeconds, 0)) * 1000;
    balloonVisible_ = Send(NIM_MODIFY, data);
    return balloonVisible_;
}

void TCoolTrayIcon::HideBalloonHint()
{
    if (disposed_ || !balloonVisible_)
        return;
    // A balloon request with no text takes the showing balloon away.
    Send(NIM_MODIFY, IconData(NIF_INFO));
    balloonVisible_ = false;
}

void TCoolTrayIcon::HideMainForm()
{
    if (disposed_)
        return;
    if (TForm* form = Application.MainForm())
        form->Hide();
    if (IsWindowVisible(Application.Handle()))
        ShowWindow(Application.Handle(), SW_HIDE);
}

void TCoolTrayIcon::ShowMainForm()
{
    if (disposed_)
        return;
    // The application window was minimised and hidden: restoring it brings its taskbar entry back.
    Application.Restore();
    if (TForm* form = Application.MainForm()) {
        if (form->WindowState() == wsMinimized)
            form->SetWindowState(wsNormal);
        form->Show();
    }
    Application.BringToFront();
}

void TCoolTrayIcon::Dispose()
{
    if (disposed_)
        return;
    if (iconVisible_)
        Send(NIM_DELETE, IconData(0));
    iconVisible_ = false;
    balloonVisible_ = false;
    disposed_ = true;
    icon_.reset();
    // Exit chosen from the icon's own menu disposes of it from inside the window's handling of the
    // click: the window must outlive that handling.
    if (dispatchDepth_ > 0)
        destroyPending_ = true;
    else
        DestroyHandle();
}

void TCoolTrayIcon::DestroyHandle()
{
    destroyPending_ = false;
    HWND handle = handle_;
    handle_ = nullptr;
    if (handle) {
        SetWindowLongPtrA(handle, GWLP_USERDATA, 0);
        DestroyWindow(handle);
    }
}

void TCoolTrayIcon::HandleMouse(UINT mouseMessage)
{
    if (popupOpen_) // the menu's own loop is running: the icon waits until it is closed
        return;
    switch (mouseMessage) {
    case WM_LBUTTONDBLCLK:
        if (OnDblClick)
            OnDblClick(this);
        break;
    case WM_RBUTTONUP:
        PopupAtCursor();
        break;
    case NIN_BALLOONHIDE:
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONUSERCLICK:
        balloonVisible_ = false; // gone by itself or clicked away; nothing else happens
        break;
    default: // single clicks, moves, the other buttons
        break;
    }
}

void TCoolTrayIcon::PopupAtCursor()
{
    if (!popupMenu_)
        return;
    POINT at{};
    GetCursorPos(&at);
    // However the menu ends, a null message follows it to the main window.
    const auto closing = base::scope_exit([this] {
        popupOpen_ = false;
        TForm* form = Application.MainForm();
        PostMessageA(form ? form->Handle() : Application.Handle(), WM_NULL, 0, 0);
    });
    popupOpen_ = true;

    // The menu's owner must be in the foreground, or the menu stays open when the user clicks
    // elsewhere (TrackPopupMenu's documented remark).
    HWND owner = Application.Handle();
    SetForegroundWindow(owner);
    Application.ProcessMessages();
    if (disposed_ || Application.Terminated())
        return;
    popupMenu_->Popup(at.x, at.y, owner); // runs the chosen item once the menu has closed
}

void TCoolTrayIcon::AttachWindow(HWND hwnd)
{
    handle_ = hwnd;
}

void TCoolTrayIcon::DetachWindow()
{
    handle_ = nullptr;
}

LRESULT TCoolTrayIcon::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    ++dispatchDepth_;
    const auto leaving = base::scope_exit([this] {
        if (--dispatchDepth_ == 0 && destroyPending_)
            DestroyHandle();
    });
    if (msg == kCallbackMessage) {
        if (!disposed_ && wParam == kIconId)
            HandleMouse(static_cast<UINT>(lParam));
        return 0;
    }
    if (msg == TaskbarCreatedMessage() && msg != 0) {
        // A new shell knows no icons: add ours again when it is shown.
        if (iconVisible_ && !disposed_)
            AddIcon();
        return 0;
    }
    return DefWindowProcA(handle_, msg, wParam, lParam);
}

} // namespace vcl
