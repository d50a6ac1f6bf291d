/*
 * Runs the program's message pump and the unseen window that stands for it on the taskbar. Run
 * shows the main form and then loops through HandleMessage and ProcessMessage until a WM_QUIT sets
 * terminated_. Dispatch offers a message first to the OnMessage hook, then to the form's keyboard
 * handling, and only then to its window. The main form is the first one handed to AddForm, and
 * closing the taskbar window is passed on to it.
 */
#include "vcl/Application.h"

#include "vcl/Controls.h"
#include "vcl/Dpi.h"
#include "vcl/ErrorReport.h"
#include "vcl/WindowEntry.h"

#include <commctrl.h>
#include <objbase.h>

namespace vcl
{

TApplication Application;

namespace
{
constexpr char kWindowClass[] = "TApplication";
}

TApplication::TApplication() : TComponent(nullptr)
{
    SetErrorReport([](std::exception_ptr error) { Application.HandleException(error); });
}

TApplication::~TApplication()
{
    // Unhooked before the teardown starts, so that a later error is not handed to an object on its
    // way out.
    SetErrorReport(nullptr);
    // The components go first: destroying an owner window makes the system destroy the windows it
    // owns as well.
    DestroyComponents();
    if (handle_) {
        // With the user data zeroed, the messages DestroyWindow sends find no pointer to this
        // object there.
        SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    if (comInitialized_)
        CoUninitialize();
}

void TApplication::Initialize()
{
    // The flag allows one successful CoInitialize to be matched by one CoUninitialize; a failed
    // call leaves it false and is not balanced.
    if (!comInitialized_)
        comInitialized_ = SUCCEEDED(CoInitialize(nullptr)); // S_FALSE too must be balanced
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    Handle();
}

// Creates the window on first need. If creation fails the result is null, and the next call tries
// again.
HWND TApplication::Handle()
{
    if (handle_)
        return handle_;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    WindowEntry<TApplication>::Register(wc);
    // A captioned popup of no size in the middle of the screen: never seen, but its taskbar entry is.
    // The window is bound to this object from WM_NCCREATE on (AttachWindow sets handle_).
    CreateWindowExA(
        0, kWindowClass, title_.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr, instance, this);
    if (handle_)
        ApplyIcons(WindowDpi(handle_));
    return handle_;
}

void TApplication::ApplyIcons(int dpi)
{
    bigIcon_ = LoadAppIcon(SystemMetricAt(SM_CXICON, dpi));
    smallIcon_ = LoadAppIcon(SystemMetricAt(SM_CXSMICON, dpi));
    SendMessageA(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    SendMessageA(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

void TApplication::SetTitle(const std::string& title)
{
    title_ = title;
    if (handle_)
        SetWindowTextA(handle_, title_.c_str());
}

void TApplication::AddForm(TForm* form, TFormSide* side)
{
    // Recorded before DoCreate, so an OnCreate handler already finds its form as MainForm.
    if (!mainForm_) {
        mainForm_ = form;
        mainSide_ = side;
    }
    side->DoCreate();
}

void TApplication::Run()
{
    if (mainSide_)
        mainSide_->Show();
    while (!terminated_) {
        // The try sits inside the loop: an exception ends the handling of one message, not the
        // pump.
        try {
            HandleMessage();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
}

bool TApplication::ProcessMessage()
{
    MSG msg;
    // Only looked at here, because the target window decides which of the two calls below takes
    // the message.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        return false;
    // A message for a Unicode window is taken, translated and dispatched in UTF-16: taken by the ANSI
    // calls, its characters would go through the code page on the way (WM_CHAR of a typed name).
    const bool unicode = msg.hwnd && IsWindowUnicode(msg.hwnd);
    if (!(unicode ? PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) : PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)))
        return false;
    if (msg.message == WM_QUIT)
        terminated_ = true;
    else
        Dispatch(msg);
    return true;
}

// A WM_QUIT taken here is not lost: terminated_ keeps it, and Run ends once control is back in its
// loop.
void TApplication::ProcessMessages()
{
    while (ProcessMessage()) {
    }
}

void TApplication::HandleMessage()
{
    // After the wait the message is still in the queue; the next call takes it.
    if (!ProcessMessage())
        WaitMessage();
}

void TApplication::Dispatch(MSG& msg)
{
    bool handled = false;
    if (OnMessage)
        OnMessage(msg, handled);
    if (handled)
        return;
    // A key message names the focused control, so the form is looked up from its top-level window.
    // Where that is no form, the cast gives null and the message goes on to be dispatched.
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (auto* form = dynamic_cast<TFormSide*>(TControl::FromHandle(root)); form && form->IsDialogMessage(msg))
        return;
    TranslateMessage(&msg);
    if (msg.hwnd && IsWindowUnicode(msg.hwnd))
        DispatchMessageW(&msg);
    else
        DispatchMessageA(&msg);
}

void TApplication::Minimize()
{
    if (!IsIconic(Handle()))
        ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::Restore()
{
    if (IsIconic(Handle()))
        ShowWindow(handle_, SW_RESTORE);
}

void TApplication::BringToFront()
{
    HWND window = GetLastActivePopup(Handle());
    if (window && IsWindowVisible(window) && IsWindowEnabled(window))
        SetForegroundWindow(window);
}

void TApplication::Terminate()
{
    // The system delivers WM_QUIT after the posted messages already waiting, so those are still
    // handled and terminated_ stays false until then.
    PostQuitMessage(0);
}

void TApplication::HandleException(std::exception_ptr error)
{
    std::string text;
    try {
        // Rethrown to learn its type; `error` must hold an exception, as rethrowing a null one is
        // undefined.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "An unknown error occurred.";
    }
    ShowException(text);
}

void TApplication::ShowException(const std::string& text)
{
    HWND owner = GetActiveWindow();
    MessageBoxA(owner ? owner : Handle(), text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::AttachWindow(HWND hwnd)
{
    handle_ = hwnd;
}

void TApplication::DetachWindow()
{
    handle_ = nullptr;
}

LRESULT TApplication::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CLOSE: // "Close window" on the taskbar entry closes the main form
        if (mainSide_)
            mainSide_->Close();
        // Returning here keeps DefWindowProc from destroying the window.
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits itself: 0xF023 masked gives 0xF020, SC_MINIMIZE.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return 0;
        case SC_RESTORE:
            Restore();
            return 0;
        default:
            break;
        }
        break;
    case WM_DPICHANGED:
        ApplyIcons(HIWORD(wParam));
        return 0;
    case WM_SETFOCUS: { // the taskbar entry was activated: pass the focus on to the form in front
        HWND window = GetLastActivePopup(handle_);
        // With no popup active the call returns this very window, which must not be given the
        // focus again.
        if (window && window != handle_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            ::SetFocus(window);
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(handle_, msg, wParam, lParam);
}

} // namespace vcl
