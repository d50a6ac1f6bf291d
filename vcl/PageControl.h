#pragma once
// A page control: a tab strip (the standard tab control) and one sheet per tab. The sheets are
// windows of their own that lie over the tab control's display area as its siblings, so the
// dialog manager's Tab key walks from the tab strip into the page in front and back.

#include "vcl/Controls.h"

#include <vector>

namespace vcl
{

class TTabSheet;

class TPageControl : public TWinControl
{
  public:
    TPageControl(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TPageControl"; }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
    TTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // Brings the next (or previous) page to the front, wrapping around, as Ctrl+Tab does.
    void SelectNextPage(bool forward);
    // Alt and a page caption's access key bring that page to the front, as a click on its tab does, and
    // put the focus on the tabs; true when a page has that key.
    bool SelectPageByMnemonic(unsigned key);
    // Height of the tabs in designed pixels; their widths fit the captions.
    void SetTabHeight(int height);

    HWND HostHandle() const override;

    // Fires when the user brings another page to the front.
    TNotifyEvent OnChange;

  protected:
    LRESULT Notify(NMHDR* header) override;
    void ApplyBounds(int x, int y, int width, int height) override;
    void DpiChanged() override;

  private:
    friend class TTabSheet;
    void AddPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void LayoutPages();
    void ShowPage(TTabSheet* page);

    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
    int tabHeight_ = 0; // designed; 0: the control's own
};

class TTabSheet : public TWinControl
{
  public:
    TTabSheet(TComponent* owner, TPageControl* pageControl);
    ~TTabSheet() override;
    const char* ClassName() const override { return "TTabSheet"; }

    TPageControl* PageControl() const;
    int PageIndex() const;
    // The caption is the tab's text.
    void SetText(const std::string& text) override;
};

} // namespace vcl
