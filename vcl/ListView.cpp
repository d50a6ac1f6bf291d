/*
 * Runs the system's list view as a virtual list whose texts come from callbacks on request.
 * SetCount tells the control how many rows exist; as it paints, the control sends requests to
 * Notify, which copies the result of ShownText into the buffer the control supplies. ShownText
 * asks OnGetText and shortens the answer for the one column set for a middle cut. CellText takes
 * the same path by asking the control, so it returns the cut text too.
 */
#include "vcl/ListView.h"

#include <commctrl.h>

#include <algorithm>

#include "vcl/TextFit.h"

namespace vcl
{

TListView::TListView(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    // A function-local static runs the registration once, at the first list made; later lists skip
    // it.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)registered;
    CreateUnicodeHandle(WC_LISTVIEWA,
                        WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                        WS_EX_CLIENTEDGE);
    // The parent is an 8-bit window, which would get the cell requests in 8 bits: ask for UTF-16.
    SendMessageW(Handle(), CCM_SETUNICODEFORMAT, TRUE, 0);
    // wParam is the mask of bits to change, so other extended styles stay as they are.
    // LVS_EX_INFOTIP makes the control send the LVN_GETINFOTIPW that Notify answers.
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP,
                 LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
}

void TListView::AddColumn(const std::wstring& caption, int width)
{
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = Scaled(width);
    // The structure wants a writable pointer, which the const caption cannot give, hence the copy.
    std::wstring text = caption;
    column.pszText = text.data();
    // The present column count is the index one past the last column, which puts the new one at
    // the right.
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(ColumnCount()), reinterpret_cast<LPARAM>(&column));
}

int TListView::ColumnCount() const
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(Handle(), LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int TListView::Count() const
{
    return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0));
}

int TListView::Selected() const
{
    // The search starts after row -1, that is at row 0, and returns -1 when no row is selected.
    return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TListView::Select(int row)
{
    LVITEMW item{};
    // The mask names the bits to change and the state their new values. Selection and focus move
    // together, so the arrow keys go on from this row; the list is not scrolled to it.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void TListView::SetCount(int count)
{
    SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
    // Repaints even when the count is unchanged, so that new texts behind the same number of rows
    // show up.
    InvalidateRect(Handle(), nullptr, TRUE);
}

int TListView::ColumnWidth(int column) const
{
    return static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void TListView::SetColumnWidth(int column, int width)
{
    SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(Scaled(width), 0));
}

std::wstring TListView::ShownText(int row, int column) const
{
    // Without a callback the cells are empty. The default middleCut_ of -1 matches no column, so
    // the text then passes through uncut.
    std::wstring text = OnGetText ? OnGetText(row, column) : std::wstring();
    if (column != middleCut_ || text.empty())
        return text;
    // The control keeps a margin on both sides of a cell's text.
    const int room = ColumnWidth(column) - Scaled(12);
    HDC dc = GetDC(Handle());
    if (!dc)
        return text;
    // The width has to be measured in the list's own font, which a fresh DC does not have
    // selected. The earlier font goes back in before the DC is released.
    const HGDIOBJ font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    text = CutInTheMiddle(dc, text, room);
    SelectObject(dc, font);
    ReleaseDC(Handle(), dc);
    return text;
}

std::wstring TListView::CellText(int row, int column) const
{
    // Holds up to 1023 characters and the terminator; longer text is cut. The zero fill makes the
    // result empty if the control writes nothing.
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

LRESULT TListView::Notify(NMHDR* header)
{
    if (header->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
            const std::wstring text = ShownText(info->item.iItem, info->item.iSubItem);
            // cchTextMax counts the terminator too: with 260, at most 259 characters are copied
            // and the zero lands at index 259 or earlier.
            const size_t length = std::min(text.size(), static_cast<size_t>(info->item.cchTextMax - 1));
            std::copy_n(text.begin(), length, info->item.pszText);
            info->item.pszText[length] = L'\0';
        }
        return 0;
    }
    if (header->code == LVN_GETDISPINFOA) {
        // Only if the control would not take UTF-16 requests: the text in the code page.
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
            const std::wstring text = ShownText(info->item.iItem, info->item.iSubItem);
            // The length passed leaves out the terminator, so the call writes none; the next
            // statement adds it after the bytes written.
            const int written = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                                    info->item.pszText, info->item.cchTextMax - 1, nullptr, nullptr);
            info->item.pszText[std::max(written, 0)] = '\0';
        }
        return 0;
    }
    if (header->code == LVN_GETINFOTIPW) {
        auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(header);
        // Without OnGetTip the control's buffer is left as it came.
        if (OnGetTip && tip->pszText && tip->cchTextMax > 0) {
            const std::wstring text = OnGetTip(tip->iItem);
            const size_t length = std::min(text.size(), static_cast<size_t>(tip->cchTextMax - 1));
            std::copy_n(text.begin(), length, tip->pszText);
            tip->pszText[length] = L'\0';
        }
        return 0;
    }
    return TWinControl::Notify(header);
}

} // namespace vcl
