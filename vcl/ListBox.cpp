#include "vcl/ListBox.h"

namespace vcl
{

namespace
{

// The list's own procedure, past this layer's subclass, for the passes over every item: under Wine each
// message through a subclassed window costs requests to the wine server (the subclass lives in a window
// property), about a tenth of a millisecond, which ten thousand items pay ten thousand times. The subclass
// does nothing with these messages.
class OwnProcedure
{
  public:
    explicit OwnProcedure(HWND list)
        : list_(list), procedure_(reinterpret_cast<WNDPROC>(GetClassLongPtrA(list, GCLP_WNDPROC)))
    {
    }
    LRESULT operator()(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return CallWindowProcA(procedure_, list_, msg, wParam, lParam);
    }

  private:
    HWND list_;
    WNDPROC procedure_;
};

} // namespace

TListBox::TListBox(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    CreateHandle("LISTBOX", WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE);
}

int TListBox::Count() const
{
    return static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0));
}

std::string TListBox::Item(int index) const
{
    auto length = SendMessageA(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void TListBox::AddItem(const std::string& text)
{
    SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TListBox::InsertItem(int index, const std::string& text)
{
    SendMessageA(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void TListBox::DeleteItem(int index)
{
    SendMessageA(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TListBox::Clear()
{
    SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
}

std::vector<std::string> TListBox::Items() const
{
    const OwnProcedure send(Handle());
    const LRESULT count = send(LB_GETCOUNT);
    std::vector<std::string> items;
    items.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = send(LB_GETTEXTLEN, static_cast<WPARAM>(i));
        std::string text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
        // The length asked first may be more than the text (a double-byte code page): the copy says.
        const LRESULT copied =
            length > 0 ? send(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data())) : 0;
        text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
        items.push_back(std::move(text));
    }
    return items;
}

void TListBox::SetItems(const std::vector<std::string>& items)
{
    const OwnProcedure send(Handle());
    size_t bytes = 0;
    for (const std::string& item : items)
        bytes += item.size() + 1;
    send(WM_SETREDRAW, FALSE);
    send(LB_RESETCONTENT);
    send(LB_INITSTORAGE, static_cast<WPARAM>(items.size()), static_cast<LPARAM>(bytes));
    for (const std::string& item : items)
        send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    send(WM_SETREDRAW, TRUE);
    InvalidateRect(Handle(), nullptr, TRUE);
}

int TListBox::IndexOf(const std::string& text) const
{
    // The list's own exact search: the whole text, letters compared without regard to case.
    auto found =
        SendMessageA(Handle(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    return found == LB_ERR ? -1 : static_cast<int>(found);
}

int TListBox::ItemIndex() const
{
    auto index = SendMessageA(Handle(), LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void TListBox::SetItemIndex(int index)
{
    SendMessageA(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

} // namespace vcl
