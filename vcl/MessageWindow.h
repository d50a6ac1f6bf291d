#pragma once
// A hidden message-only window for a component's own messages: what another thread posts to it and
// the ticks of its timer. Both arrive through every message loop of the thread, the system's modal
// loops (message boxes, menus, dialogs) included, so nothing posted to it is lost to a hook.

#include "vcl/Classes.h"

#include <functional>

namespace vcl
{

class TMessageWindow : public TComponent
{
  public:
    explicit TMessageWindow(TComponent* owner);
    ~TMessageWindow() override;
    const char* ClassName() const override { return "TMessageWindow"; }

    // The window to post to.
    HWND Handle() const { return handle_; }

    // Fires OnTimer every `milliseconds` until StopTimer; starting again restarts the period.
    void StartTimer(UINT milliseconds);
    void StopTimer();

    TNotifyEvent OnTimer;
    // Every message posted or sent to the window from WM_USER up (wParam, lParam as they came).
    std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)> OnMessage;
    // Data another process sent with WM_COPYDATA (valid only during the call); true when it was taken.
    std::function<bool(ULONG_PTR kind, const void* data, DWORD size)> OnCopyData;

  private:
    template <class T> friend class WindowEntry;
    void AttachWindow(HWND hwnd) { handle_ = hwnd; }
    void DetachWindow() { handle_ = nullptr; }
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    bool timerRunning_ = false;
};

} // namespace vcl
