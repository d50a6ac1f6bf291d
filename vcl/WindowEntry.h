#pragma once
// The one way into the form layer's objects from the system: a window procedure per window kind that
// finds the object, calls its handling behind the exception guard, and unbinds it when the window goes.

#include "vcl/ErrorReport.h"

#include <windows.h>

#include <commctrl.h>

#include <exception>

namespace vcl
{

// T provides, reachable by this class (a friend):
//   void AttachWindow(HWND)   the window now belongs to the object (WM_NCCREATE, before any handling);
//   void DetachWindow()       the window is gone (WM_NCDESTROY, after its handling);
//   LRESULT WndProc(UINT, WPARAM, LPARAM)   the object's handling of a message.
template <class T> class WindowEntry
{
  public:
    // For windows of a class registered by Register: the object comes in as CreateWindowEx's
    // lpCreateParams and is kept in GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_NCCREATE) {
            auto* object = static_cast<T*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
            if (object)
                object->AttachWindow(hwnd);
        }
        auto* object = reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (!object) // messages before WM_NCCREATE (WM_GETMINMAXINFO) or after the object let go
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        if (msg == WM_NCDESTROY)
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        return Deliver(object, msg, wParam, lParam);
    }

    // For a standard control subclassed with SetWindowSubclass, the object as its reference data.
    static LRESULT CALLBACK SubclassProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData)
    {
        return Deliver(reinterpret_cast<T*>(refData), msg, wParam, lParam);
    }

    // Registers the class once per process with Proc as its procedure; cbSize, hInstance and
    // lpfnWndProc are filled in here. False when the class can be neither found nor registered.
    static bool Register(WNDCLASSEXA wc)
    {
        wc.cbSize = sizeof wc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpfnWndProc = Proc;
        WNDCLASSEXA existing{};
        existing.cbSize = sizeof existing;
        return GetClassInfoExA(wc.hInstance, wc.lpszClassName, &existing) || RegisterClassExA(&wc);
    }

  private:
    // No exception may cross into the system's code: it goes to the application's error report (ErrorReport).
    static LRESULT Deliver(T* object, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        LRESULT result = 0;
        try {
            result = object->WndProc(msg, wParam, lParam);
        } catch (...) {
            ReportError(std::current_exception());
        }
        if (msg == WM_NCDESTROY)
            object->DetachWindow();
        return result;
    }
};

} // namespace vcl
