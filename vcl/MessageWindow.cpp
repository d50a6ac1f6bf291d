/*
 * Gives a component a hidden window that turns messages into callbacks. The constructor passes the
 * object along with the window's creation, and AttachWindow stores the handle. After that WndProc
 * sorts timer ticks, copied data and private messages to their handlers and leaves the rest to the
 * system.
 */
#include "vcl/MessageWindow.h"

#include "vcl/WindowEntry.h"

#include <stdexcept>

namespace vcl
{

namespace
{

constexpr char kWindowClass[] = "TMessageWindow";
constexpr UINT_PTR kTimerId = 1;

} // namespace

TMessageWindow::TMessageWindow(TComponent* owner) : TComponent(owner)
{
    WNDCLASSEXA wc{};
    wc.lpszClassName = kWindowClass;
    WindowEntry<TMessageWindow>::Register(wc);
    CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), this);
    // handle_ is filled in during creation, not from the return value, so a null here means that
    // creation failed.
    if (!handle_)
        throw std::runtime_error("Cannot create a message window");
}

TMessageWindow::~TMessageWindow()
{
    if (handle_) {
        HWND hwnd = handle_;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0); // no message of the destruction reaches this object
        handle_ = nullptr;
        DestroyWindow(hwnd);
    }
}

void TMessageWindow::StartTimer(UINT milliseconds)
{
    // The fixed id makes a second call replace the running timer rather than add another.
    timerRunning_ = SetTimer(handle_, kTimerId, milliseconds, nullptr) != 0;
}

void TMessageWindow::StopTimer()
{
    if (timerRunning_)
        KillTimer(handle_, kTimerId);
    timerRunning_ = false;
}

LRESULT TMessageWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER && wParam == kTimerId) {
        // KillTimer leaves a tick already in the queue, so the flag keeps it from firing OnTimer
        // after StopTimer.
        if (timerRunning_ && OnTimer)
            OnTimer(this);
        return 0;
    }
    if (msg == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        return copy && OnCopyData && OnCopyData(copy->dwData, copy->lpData, copy->cbData) ? TRUE : FALSE;
    }
    // Takes 0x0400 to 0xBFFF; from 0xC000 up lie the messages registered by name.
    if (msg >= WM_USER && msg < 0xC000) {
        if (OnMessage)
            OnMessage(msg, wParam, lParam);
        return 0;
    }
    return DefWindowProcA(handle_, msg, wParam, lParam);
}

} // namespace vcl
