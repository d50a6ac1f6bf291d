/*
 * Binds control objects to real windows and routes messages between the two. A standard control's
 * window is made, marked with a window property and subclassed in Adopt; a window of an own class
 * gets its object through the creation parameter. Messages go to the virtual WndProc, and what it
 * leaves alone goes on to DefaultHandler. Notifications reach the parent's window, which finds the
 * sending control by the property and hands them to it. Bounds are remembered as designed at 96
 * dpi, so ApplyDpi can lay out a whole subtree again from the original numbers.
 */
#include "vcl/Controls.h"

#include "base/AnsiText.h"
#include "vcl/WindowEntry.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vcl
{

namespace
{

// Window property that marks a window of this layer and names its object. A property, not
// GWLP_USERDATA, because lookups also meet windows of other code (message boxes, dialogs).
constexpr char kObjectProp[] = "Purgewell.vcl.Control";
// Together with SubclassProc this identifies the subclass, so DetachWindow must pass the same pair
// that Adopt installed.
constexpr UINT_PTR kSubclassId = 1;
int nextControlId = 100; // child ids stay clear of IDOK/IDCANCEL, which the dialog manager sends

HINSTANCE Instance()
{
    return GetModuleHandleA(nullptr);
}

const TFont& DefaultFont()
{
    static const TFont font;
    return font;
}

} // namespace

TControl::TControl(TComponent* owner, TWinControl* parent) : TComponent(owner), parent_(parent)
{
    if (parent_)
        parent_->controls_.push_back(this);
}

TControl::~TControl()
{
    hintWindow_.reset(); // before the window its tool watches
    if (handle_) {
        // DetachWindow clears handle_, so a copy is kept for DestroyWindow.
        HWND hwnd = handle_;
        DetachWindow(); // no message of the destruction reaches this half-destroyed object
        DestroyWindow(hwnd);
    }
    if (parent_) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

TControl* TControl::FromHandle(HWND hwnd)
{
    return hwnd ? static_cast<TControl*>(GetPropA(hwnd, kObjectProp)) : nullptr;
}

void TControl::AttachWindow(HWND hwnd)
{
    handle_ = hwnd;
    // Stored as a TControl pointer, the exact type FromHandle casts back to; the property itself
    // carries no type.
    SetPropA(hwnd, kObjectProp, this);
}

void TControl::DetachWindow()
{
    if (!handle_)
        return;
    // Undoes whichever binding the window has: the subclass of a standard control, or the user
    // data of a window of an own class.
    if (subclassed_)
        RemoveWindowSubclass(handle_, WindowEntry<TControl>::SubclassProc, kSubclassId);
    else
        SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
    RemovePropA(handle_, kObjectProp);
    handle_ = nullptr;
}

void TControl::CreateHandle(const char* className, DWORD style, DWORD exStyle, const char* text)
{
    // Without a parent the host is null; Windows refuses a WS_CHILD window with no parent, and
    // Adopt then throws.
    HWND host = parent_ ? parent_->HostHandle() : nullptr;
    DWORD fullStyle = WS_CHILD | WS_CLIPSIBLINGS | style | (visible_ ? WS_VISIBLE : 0);
    HWND hwnd = CreateWindowExA(exStyle, className, text, fullStyle, 0, 0, 0, 0, host,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId++)), Instance(), nullptr);
    Adopt(hwnd, className);
}

void TControl::CreateUnicodeHandle(const char* className, DWORD style, DWORD exStyle)
{
    const std::wstring wideClass(className, className + std::char_traits<char>::length(className)); // ASCII
    HWND host = parent_ ? parent_->HostHandle() : nullptr;
    DWORD fullStyle = WS_CHILD | WS_CLIPSIBLINGS | style | (visible_ ? WS_VISIBLE : 0);
    HWND hwnd = CreateWindowExW(exStyle, wideClass.c_str(), L"", fullStyle, 0, 0, 0, 0, host,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId++)), Instance(), nullptr);
    Adopt(hwnd, className);
}

// Binds a newly made standard control to this object and subclasses it.
void TControl::Adopt(HWND hwnd, const char* className)
{
    if (!hwnd)
        throw std::runtime_error(std::string("Cannot create a window of class ") + className);
    AttachWindow(hwnd);
    // Set before the subclass goes in, so the first message through it is passed on with
    // DefSubclassProc and not DefWindowProcA.
    subclassed_ = true;
    SetWindowSubclass(hwnd, WindowEntry<TControl>::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandleOf()), FALSE);
}

void TControl::RegisterOwnClass(const char* className, HBRUSH background, HICON icon, HICON smallIcon)
{
    WNDCLASSEXA wc{};
    // Without this style, windows of the class would receive no double-click messages.
    wc.style = CS_DBLCLKS;
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    if (!WindowEntry<TControl>::Register(wc))
        throw std::runtime_error(std::string("Cannot register window class ") + className);
}

void TControl::CreateOwnWindow(const char* className, DWORD style, DWORD exStyle, HWND parentOrOwner, const char* text)
{
    // CreateWindowEx reads this argument as a child id only for WS_CHILD windows; for others it is
    // a menu handle, so they get null.
    HMENU id = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextControlId++)) : nullptr;
    HWND hwnd = CreateWindowExA(exStyle, className, text, style, 0, 0, 0, 0, parentOrOwner, id, Instance(), this);
    if (!hwnd)
        throw std::runtime_error(std::string("Cannot create a window of class ") + className);
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandleOf()), FALSE);
}

LRESULT TControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The hand applies to the client area only; over a border or scroll bar the default handling
    // picks the cursor. TRUE tells the system that the cursor is already set.
    if (msg == WM_SETCURSOR && cursor_ == crHandPoint && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
        return TRUE;
    }
    return DefaultHandler(msg, wParam, lParam);
}

LRESULT TControl::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // After DetachWindow there is no window to pass the message to.
    if (!handle_)
        return 0;
    return subclassed_ ? DefSubclassProc(handle_, msg, wParam, lParam) : DefWindowProcA(handle_, msg, wParam, lParam);
}

LRESULT TControl::Notify(NMHDR*)
{
    return 0;
}

HBRUSH TControl::CtlColor(HDC dc)
{
    // Only the control's own font counts here, not one inherited from the parent. Null makes
    // TWinControl::WndProc fall through to the default colours.
    if (!font_ || font_->Color == clWindowText)
        return nullptr;
    SetTextColor(dc, ColorToRGB(font_->Color));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // The system owns this brush, so nobody has to delete it.
    return GetSysColorBrush(COLOR_BTNFACE);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Remembered unscaled, so repeated dpi changes do not add up rounding. A width of 100 is laid
    // out as 150 at 144 dpi, and as 100 again back at 96.
    designed_ = Bounds{left, top, width, height};
    ApplyBounds(Scaled(left), Scaled(top), Scaled(width), Scaled(height));
}

int TControl::Dpi() const
{
    return parent_ ? parent_->Dpi() : SystemDpi();
}

void TControl::ApplyDpi()
{
    // The old font stays alive until the children, which may share it, have the new one.
    FontHandle previous;
    // Only a control with its own font builds a new handle. The others fetch one through
    // FontHandleOf below, which is why a parent must be updated before its children.
    if (font_) {
        previous = std::move(fontHandle_);
        fontHandle_ = CreateScaledFont(*font_, Dpi());
    }
    if (handle_)
        SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandleOf()), FALSE);
    // A control that never went through SetBounds has no designed bounds and is not moved.
    if (designed_)
        ApplyBounds(Scaled(designed_->left), Scaled(designed_->top), Scaled(designed_->width),
                    Scaled(designed_->height));
    DpiChanged();
    FontChanged();
    if (auto* container = dynamic_cast<TWinControl*>(this))
        for (TControl* child : container->controls_)
            child->ApplyDpi();
    if (handle_)
        Invalidate();
}

void TControl::ApplyBounds(int x, int y, int width, int height)
{
    SetWindowPos(handle_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT TControl::BoundsRect() const
{
    RECT rc{};
    GetWindowRect(handle_, &rc);
    // Maps both corners from screen to parent coordinates: a left edge at 300 on the screen, in a
    // parent whose client area starts at 280, gives 20. The real parent window is asked for, since
    // HostHandle may differ from the parent's Handle().
    MapWindowPoints(HWND_DESKTOP, GetAncestor(handle_, GA_PARENT), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

int TControl::Width() const
{
    RECT rc{};
    GetWindowRect(handle_, &rc);
    return rc.right - rc.left;
}

int TControl::Height() const
{
    RECT rc{};
    GetWindowRect(handle_, &rc);
    return rc.bottom - rc.top;
}

void TControl::SetEnabled(bool value)
{
    enabled_ = value;
    EnableWindow(handle_, value ? TRUE : FALSE);
}

void TControl::SetVisible(bool value)
{
    visible_ = value;
    ApplyVisible(value);
}

void TControl::ApplyVisible(bool value)
{
    // SW_SHOWNA shows the window without activating it, so the active window stays as it is.
    ShowWindow(handle_, value ? SW_SHOWNA : SW_HIDE);
}

std::string TControl::Text() const
{
    int length = GetWindowTextLengthA(handle_);
    // Room for the terminating null as well. The reported length can exceed what is really copied,
    // so the string is cut to the copied count, which is 0 on failure.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = GetWindowTextA(handle_, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

void TControl::SetText(const std::string& text)
{
    SetWindowTextA(handle_, text.c_str());
}

const TFont& TControl::Font() const
{
    // The nearest own font wins: this control's, then that of each parent in turn, then the shared
    // default.
    if (font_)
        return *font_;
    return parent_ ? parent_->Font() : DefaultFont();
}

void TControl::SetFont(const TFont& font)
{
    font_ = font;
    fontHandle_ = CreateScaledFont(font, Dpi());
    if (handle_)
        SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle_.get()), TRUE);
    FontChanged();
}

HFONT TControl::FontHandleOf() const
{
    // Walks the same chain as Font(), but with handles, and ends at the stock GUI font. The handle
    // still belongs to the control that made it, so callers must not delete it.
    if (fontHandle_.get())
        return fontHandle_.get();
    if (parent_)
        return parent_->FontHandleOf();
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void TControl::BringToFront()
{
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TControl::SetHint(const std::string& text)
{
    hint_ = text;
    // The tip shows the UTF-16 text while Hint() returns the code page text, so each overload
    // derives the other form.
    wideHint_ = base::WidenAnsi(text);
    ApplyHint();
}

void TControl::SetHint(const std::wstring& text)
{
    hint_ = base::NarrowAnsi(text);
    wideHint_ = text;
    ApplyHint();
}

void TControl::ApplyHint()
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tooltip watch that
    // window's mouse messages without any relaying. The pair hwnd and uId names the tool, so a
    // later text update must send the same two values.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetAncestor(handle_, GA_PARENT);
    tool.uId = reinterpret_cast<UINT_PTR>(handle_);
    tool.lpszText = wideHint_.data();
    if (hintWindow_.valid()) {
        SendMessageW(hintWindow_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        return;
    }
    // Owned by the control's top-level window, so it shows above it; no "&" processing in the text.
    hintWindow_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      GetAncestor(handle_, GA_ROOT), nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!hintWindow_.valid())
        return;
    SendMessageW(hintWindow_.get(), TTM_SETMAXTIPWIDTH, 0, Scaled(360)); // a long hint wraps
    SendMessageW(hintWindow_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TControl::PlaceAfter(const TControl* sibling)
{
    SetWindowPos(handle_, sibling->Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TControl::Invalidate()
{
    InvalidateRect(handle_, nullptr, TRUE);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DrawInto(HDC, int, int) {}

void TControl::SetStyleBit(DWORD bit, bool on)
{
    LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
    LONG_PTR updated = on ? (style | static_cast<LONG_PTR>(bit)) : (style & ~static_cast<LONG_PTR>(bit));
    // Writing a style sends WM_STYLECHANGING and WM_STYLECHANGED, so an unchanged one is not
    // written.
    if (updated != style)
        SetWindowLongPtrA(handle_, GWL_STYLE, updated);
}

// Runs before TControl's destructor destroys the window. With parent_ cleared, a child that
// outlives this object does not reach into its controls_ list later.
TWinControl::~TWinControl()
{
    // Children owned elsewhere lose their parent; their windows go with ours.
    for (TControl* child : controls_)
        child->parent_ = nullptr;
}

void TWinControl::SetFocus()
{
    ::SetFocus(Handle());
}

bool TWinControl::Focused() const
{
    // GetFocus returns null when no window of this thread has the focus, which would otherwise
    // match a control without a window.
    return Handle() && GetFocus() == Handle();
}

bool TWinControl::TabStop() const
{
    return (GetWindowLongPtrA(Handle(), GWL_STYLE) & WS_TABSTOP) != 0;
}

void TWinControl::PaintBackground(TControl* child, HDC dc)
{
    RECT area{};
    GetClientRect(child->Handle(), &area);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    RECT childBounds = child->BoundsRect();
    for (TControl* sibling : controls_) {
        // controls_ is in creation order, so the child itself marks the end of what lies beneath
        // it.
        if (sibling == child)
            break;
        if (!sibling->Visible())
            continue;
        RECT b = sibling->BoundsRect();
        // Shifts from parent to child coordinates: a sibling at (50, 20) under a child at (60, 30)
        // is drawn at (-10, -10), and only the overlapping part shows.
        sibling->DrawInto(dc, b.left - childBounds.left, b.top - childBounds.top);
    }
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        // lParam holds the sending control's window, or zero for a menu (high word 0) or an
        // accelerator (high word 1). A sender that is not a control of this layer goes to the
        // default handling.
        if (lParam) {
            if (TControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
                child->CommandNotify(HIWORD(wParam));
                return 0;
            }
        } else if (HIWORD(wParam) <= 1) { // a menu or an accelerator
            MenuCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (TControl* child = FromHandle(header->hwndFrom))
            return child->Notify(header);
        break;
    }
    // Here lParam is the child's window and wParam its device context. The returned brush paints
    // the child's background.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (TControl* child = FromHandle(reinterpret_cast<HWND>(lParam)))
            if (HBRUSH brush = child->CtlColor(reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        break;
    default:
        break;
    }
    return TControl::WndProc(msg, wParam, lParam);
}

} // namespace vcl
