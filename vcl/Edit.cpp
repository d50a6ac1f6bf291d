#include "vcl/Edit.h"

#include <windowsx.h>

namespace vcl
{

namespace
{

TShiftState ShiftFromMouse(WPARAM keys, bool twice)
{
    TShiftState shift = 0;
    if (keys & MK_SHIFT)
        shift |= ssShift;
    if (keys & MK_CONTROL)
        shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    if (keys & MK_LBUTTON)
        shift |= ssLeft;
    if (keys & MK_RBUTTON)
        shift |= ssRight;
    if (keys & MK_MBUTTON)
        shift |= ssMiddle;
    if (twice)
        shift |= ssDouble;
    return shift;
}

} // namespace

TEdit::TEdit(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    // A Unicode window, so the text is any UTF-16 text (a path in any script), not the code page's.
    CreateUnicodeHandle("EDIT", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    // No length limit of the field's own: 0 lifts the control's default limit on typing and pasting.
    SendMessageW(Handle(), EM_LIMITTEXT, 0, 0);
}

std::wstring TEdit::WideText() const
{
    const int length = GetWindowTextLengthW(Handle());
    std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    const int copied = GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

void TEdit::SetWideText(const std::wstring& text)
{
    SetWindowTextW(Handle(), text.c_str());
}

void TEdit::SelectAll()
{
    SendMessageA(Handle(), EM_SETSEL, 0, -1);
}

void TEdit::SetReadOnly(bool value)
{
    readOnly_ = value;
    SendMessageW(Handle(), EM_SETREADONLY, value ? TRUE : FALSE, 0);
}

void TEdit::SetNumbersOnly(int length)
{
    SetStyleBit(ES_NUMBER, true);
    SendMessageW(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(length), 0);
}

void TEdit::CommandNotify(WORD code)
{
    if (code == EN_KILLFOCUS && OnExit)
        OnExit(this);
    if (code == EN_CHANGE && OnChange)
        OnChange(this);
}

LRESULT TEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMouseButton button;
    bool twice = false;
    switch (msg) {
    case WM_GETDLGCODE: {
        // The form's keyboard handling asks before it turns Enter into its default button's click.
        LRESULT code = TWinControl::WndProc(msg, wParam, lParam);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (wantReturns_ && key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_CHAR:
        if (OnKeyPress) {
            auto typed = static_cast<wchar_t>(wParam);
            OnKeyPress(this, typed);
            if (typed == 0)
                return 0;
            wParam = typed;
        }
        return TWinControl::WndProc(msg, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        twice = true;
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        button = mbLeft;
        break;
    case WM_RBUTTONDBLCLK:
        twice = true;
        [[fallthrough]];
    case WM_RBUTTONDOWN:
        button = mbRight;
        break;
    case WM_MBUTTONDBLCLK:
        twice = true;
        [[fallthrough]];
    case WM_MBUTTONDOWN:
        button = mbMiddle;
        break;
    case WM_SETFOCUS: {
        // Entered by keyboard (or given the focus by the program), the field selects its whole
        // text, so typing replaces it; a mouse press places the caret as usual.
        LRESULT result = TWinControl::WndProc(msg, wParam, lParam);
        if (GetKeyState(VK_LBUTTON) >= 0 && GetKeyState(VK_RBUTTON) >= 0 && GetKeyState(VK_MBUTTON) >= 0)
            SelectAll();
        return result;
    }
    default:
        return TWinControl::WndProc(msg, wParam, lParam);
    }
    LRESULT result = TWinControl::WndProc(msg, wParam, lParam);
    if (OnMouseDown)
        OnMouseDown(this, button, ShiftFromMouse(wParam, twice), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return result;
}

} // namespace vcl
