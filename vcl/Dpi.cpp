#include "vcl/Dpi.h"

#include <commctrl.h>

namespace vcl
{

namespace
{

// A function of a system DLL that older Windows lacks: looked up once, nullptr when missing.
template <typename F> F Lookup(const char* module, const char* name)
{
    HMODULE loaded = GetModuleHandleA(module);
    if (!loaded)
        loaded = LoadLibraryExA(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return loaded ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(loaded, name))) : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using LoadIconWithScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);

} // namespace

int ScaleTo(int designed, int dpi)
{
    return MulDiv(designed, dpi, kDesignDpi);
}

int SystemDpi()
{
    static const int dpi = [] {
        WindowDc screen = GetWindowDc(nullptr);
        const int value = screen ? GetDeviceCaps(screen.get().dc, LOGPIXELSY) : kDesignDpi;
        return value > 0 ? value : kDesignDpi;
    }();
    return dpi;
}

int WindowDpi(HWND window)
{
    static const auto forWindow = Lookup<GetDpiForWindowFn>("user32.dll", "GetDpiForWindow");
    const UINT dpi = forWindow && window ? forWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

int SystemMetricAt(int index, int dpi)
{
    static const auto forDpi = Lookup<GetSystemMetricsForDpiFn>("user32.dll", "GetSystemMetricsForDpi");
    if (forDpi)
        return forDpi(index, static_cast<UINT>(dpi));
    // Without it the metrics are the system dpi's: scale them to the dpi asked for.
    return MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

SIZE FrameSizeFor(int clientWidth, int clientHeight, HWND window, int dpi)
{
    static const auto adjust = Lookup<AdjustWindowRectExForDpiFn>("user32.dll", "AdjustWindowRectExForDpi");
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
    const BOOL menu = GetMenu(window) != nullptr;
    RECT frame{0, 0, clientWidth, clientHeight};
    if (!adjust || !adjust(&frame, style, menu, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&frame, style, menu, exStyle);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

IconHandle LoadAppIcon(int size)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // comctl32 6 picks the image and scales a larger one down with good filtering; LoadImage (older
    // systems) scales the closest image, larger or smaller.
    static const auto scaleDown = Lookup<LoadIconWithScaleDownFn>("comctl32.dll", "LoadIconWithScaleDown");
    HICON icon = nullptr;
    if (scaleDown && SUCCEEDED(scaleDown(instance, L"MAINICON", size, size, &icon)) && icon)
        return IconHandle(icon);
    return IconHandle(static_cast<HICON>(LoadImageA(instance, "MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

} // namespace vcl
