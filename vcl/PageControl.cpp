/*
 * Joins a tab control to sheets that are separate windows, keeping tab order and pages_ in step so
 * that one index serves both. A sheet adds itself in its constructor and takes itself out in its
 * destructor. Every change of page ends in ShowPage, whether it comes from code, a key or a click
 * on a tab. LayoutPages fits the sheets to the display area after whatever may alter it: bounds,
 * tab height, captions or the set of pages.
 */
#include "vcl/PageControl.h"

#include "vcl/Mnemonic.h"

#include <commctrl.h>

#include <algorithm>

namespace vcl
{

namespace
{
constexpr char kSheetClass[] = "TTabSheet";
}

TPageControl::TPageControl(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent)
{
    CreateHandle(WC_TABCONTROLA, WS_TABSTOP | WS_GROUP);
}

HWND TPageControl::HostHandle() const
{
    // Sheets are created in the window that this returns, which makes them siblings of the tab
    // control and not its children.
    return Parent() ? Parent()->HostHandle() : nullptr;
}

int TPageControl::ActivePageIndex() const
{
    auto it = std::find(pages_.begin(), pages_.end(), active_);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void TPageControl::SetActivePageIndex(int index)
{
    if (index >= 0 && index < PageCount())
        SetActivePage(pages_[static_cast<size_t>(index)]);
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    if (page == active_ || !page)
        return;
    // As no notification comes back, ShowPage must be called here, and OnChange does not fire for
    // a change made by code.
    SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(page->PageIndex()), 0); // sends no notification
    ShowPage(page);
}

void TPageControl::ShowPage(TTabSheet* page)
{
    TTabSheet* old = active_;
    active_ = page;
    // The new page appears before the old one goes, so the area is not left bare in between.
    page->SetVisible(true);
    if (old && old != page) {
        HWND focus = GetFocus();
        // A hidden window should not keep the keyboard focus, so it moves to the tabs before the
        // old sheet is hidden.
        if (focus && IsChild(old->Handle(), focus))
            ::SetFocus(Handle());
        old->SetVisible(false);
    }
}

void TPageControl::SelectNextPage(bool forward)
{
    int count = PageCount();
    if (count == 0)
        return;
    // Adding count - 1 steps back without a negative number: with three pages and page 0 active,
    // (0 + 2) % 3 gives page 2.
    int index = (ActivePageIndex() + (forward ? 1 : count - 1)) % count;
    SetActivePageIndex(index);
    // This is the user's choice, but SetActivePage stays silent, so the event is fired here.
    if (OnChange)
        OnChange(this);
}

bool TPageControl::SelectPageByMnemonic(unsigned key)
{
    for (TTabSheet* page : pages_) {
        if (!IsMnemonicKey(page->Caption(), key))
            continue;
        // The first page with the key wins. If it is already in front, only the focus moves and
        // OnChange stays quiet.
        if (page != active_) {
            SetActivePage(page);
            if (OnChange)
                OnChange(this);
        }
        ::SetFocus(Handle());
        return true;
    }
    return false;
}

void TPageControl::SetTabHeight(int height)
{
    tabHeight_ = height;
    SendMessageA(Handle(), TCM_SETITEMSIZE, 0, MAKELPARAM(0, Scaled(height)));
    LayoutPages();
}

void TPageControl::DpiChanged()
{
    // tabHeight_ holds designed pixels, so setting it again scales it for the new DPI. At 0 the
    // control's own height stays.
    if (tabHeight_ > 0)
        SetTabHeight(tabHeight_);
}

LRESULT TPageControl::Notify(NMHDR* header)
{
    if (header->code == TCN_SELCHANGE) {
        auto index = static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0));
        if (index >= 0 && index < PageCount()) {
            // The control has already moved its selection, so only the sheets are left to switch.
            ShowPage(pages_[static_cast<size_t>(index)]);
            if (OnChange)
                OnChange(this);
        }
    }
    return 0; // TCN_SELCHANGING: the page may change
}

void TPageControl::ApplyBounds(int x, int y, int width, int height)
{
    TWinControl::ApplyBounds(x, y, width, height);
    LayoutPages();
}

void TPageControl::AddPage(TTabSheet* page)
{
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("");
    // The size before push_back is the index of the new last tab. Its text stays empty until the
    // sheet's SetText.
    SendMessageA(Handle(), TCM_INSERTITEMA, pages_.size(), reinterpret_cast<LPARAM>(&item));
    pages_.push_back(page);
    if (!active_)
        ShowPage(page);
    LayoutPages();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end())
        return;
    // The tab goes before the entry in pages_, while the iterator still gives its index.
    if (Handle())
        SendMessageA(Handle(), TCM_DELETEITEM, static_cast<WPARAM>(it - pages_.begin()), 0);
    pages_.erase(it);
    // No other page is brought forward; ActivePageIndex gives -1 until one is.
    if (active_ == page)
        active_ = nullptr;
}

void TPageControl::LayoutPages()
{
    if (!Handle() || pages_.empty())
        return;
    RECT display{};
    GetClientRect(Handle(), &display);
    SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    // The rectangle is passed as two points, turned from the tab control's coordinates into those
    // of the sheets' parent.
    MapWindowPoints(Handle(), HostHandle(), reinterpret_cast<POINT*>(&display), 2);
    // The sheets lie directly above the tab control, the first page uppermost.
    HWND above = GetWindow(Handle(), GW_HWNDPREV);
    // Passes over the sheets themselves, since they are about to move and cannot serve as the
    // fixed point.
    while (above && std::any_of(pages_.begin(), pages_.end(), [above](TTabSheet* p) { return p->Handle() == above; }))
        above = GetWindow(above, GW_HWNDPREV);
    // Each sheet is put directly below the same window and pushes the earlier ones down, so going
    // backwards leaves the first page on top.
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
        SetWindowPos((*it)->Handle(), above ? above : HWND_TOP, display.left, display.top, display.right - display.left,
                     display.bottom - display.top, SWP_NOACTIVATE);
}

TTabSheet::TTabSheet(TComponent* owner, TPageControl* pageControl) : TWinControl(owner, pageControl)
{
    // A sheet starts hidden; AddPage shows it only when no page is active yet. The window must
    // exist before AddPage, which places it.
    StartHidden();
    RegisterOwnClass(kSheetClass, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)), nullptr, nullptr);
    CreateOwnWindow(kSheetClass, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                    pageControl->HostHandle(), "");
    pageControl->AddPage(this);
}

TTabSheet::~TTabSheet()
{
    if (TPageControl* pages = PageControl())
        pages->RemovePage(this);
}

TPageControl* TTabSheet::PageControl() const
{
    return static_cast<TPageControl*>(Parent());
}

int TTabSheet::PageIndex() const
{
    TPageControl* pages = PageControl();
    if (!pages)
        return -1;
    auto it = std::find(pages->pages_.begin(), pages->pages_.end(), this);
    return it == pages->pages_.end() ? -1 : static_cast<int>(it - pages->pages_.begin());
}

void TTabSheet::SetText(const std::string& text)
{
    TWinControl::SetText(text);
    TPageControl* pages = PageControl();
    int index = PageIndex();
    // Without a tab of its own the sheet only keeps the text.
    if (!pages || index < 0)
        return;
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(pages->Handle(), TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    pages->LayoutPages();
}

} // namespace vcl
