#pragma once
// Owners for the window system's objects, on the one owner template (base/UniqueAny.h): GDI objects and
// memory device contexts, a window's device context and its painting, an object selected into a
// context, icons and menus. A paint routine holds them as locals and releases nothing by hand.

#include "base/UniqueAny.h"

#include <windows.h>

namespace vcl
{

// Fonts, bitmaps, brushes: DeleteObject.
template <typename T> struct GdiObjectTraits {
    using Type = T;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type object) { return object != nullptr; }
    static void Close(Type object) { DeleteObject(object); }
};
using FontHandle = base::UniqueAny<GdiObjectTraits<HFONT>>;
using BitmapHandle = base::UniqueAny<GdiObjectTraits<HBITMAP>>;

// A context made with CreateCompatibleDC: DeleteDC.
struct MemoryDcTraits {
    using Type = HDC;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type dc) { return dc != nullptr; }
    static void Close(Type dc) { DeleteDC(dc); }
};
using MemoryDc = base::UniqueAny<MemoryDcTraits>;

// A window's context from GetDC (nullptr: the screen's): ReleaseDC to the same window.
struct WindowDcState {
    HWND window = nullptr;
    HDC dc = nullptr;
};
struct WindowDcTraits {
    using Type = WindowDcState;
    static Type Invalid() { return {}; }
    static bool Valid(const Type& state) { return state.dc != nullptr; }
    static void Close(const Type& state) { ReleaseDC(state.window, state.dc); }
};
using WindowDc = base::UniqueAny<WindowDcTraits>;
inline WindowDc GetWindowDc(HWND window)
{
    return WindowDc(WindowDcState{window, GetDC(window)});
}

// BeginPaint's context, ended with EndPaint.
struct PaintState {
    HWND window = nullptr;
    PAINTSTRUCT paint{};
};
struct PaintTraits {
    using Type = PaintState;
    static Type Invalid() { return {}; }
    static bool Valid(const Type& state) { return state.window != nullptr; }
    static void Close(Type state) { EndPaint(state.window, &state.paint); }
};
using PaintDc = base::UniqueAny<PaintTraits>;
inline PaintDc BeginPaintDc(HWND window)
{
    PaintState state{window, {}};
    BeginPaint(window, &state.paint);
    return PaintDc(state);
}

// An object selected into a context: the one it replaced goes back in.
struct SelectionState {
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
};
struct SelectionTraits {
    using Type = SelectionState;
    static Type Invalid() { return {}; }
    static bool Valid(const Type& state) { return state.dc != nullptr && state.previous != nullptr; }
    static void Close(const Type& state) { SelectObject(state.dc, state.previous); }
};
using SelectedObject = base::UniqueAny<SelectionTraits>;
inline SelectedObject Select(HDC dc, HGDIOBJ object)
{
    return SelectedObject(SelectionState{dc, SelectObject(dc, object)});
}

// Icons made by LoadImage without LR_SHARED, or by CreateIcon: DestroyIcon.
struct IconTraits {
    using Type = HICON;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type icon) { return icon != nullptr; }
    static void Close(Type icon) { DestroyIcon(icon); }
};
using IconHandle = base::UniqueAny<IconTraits>;

// Menus not (or no longer) attached to a window: DestroyMenu.
struct MenuTraits {
    using Type = HMENU;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type menu) { return menu != nullptr; }
    static void Close(Type menu) { DestroyMenu(menu); }
};
using MenuHandle = base::UniqueAny<MenuTraits>;

// Windows a control makes for itself beside its own (a tooltip): DestroyWindow.
struct WindowTraits {
    using Type = HWND;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type window) { return window != nullptr; }
    static void Close(Type window) { DestroyWindow(window); }
};
using WindowHandle = base::UniqueAny<WindowTraits>;

} // namespace vcl
