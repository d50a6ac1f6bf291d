#pragma once
// A status bar (the common control) with panels; the last panel runs to the bar's right end.

#include "vcl/Controls.h"

#include <string>
#include <vector>

namespace vcl
{

class TStatusBar : public TWinControl
{
  public:
    TStatusBar(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TStatusBar"; }

    // Adds a panel of the given designed width.
    void AddPanel(int width, const std::string& text);
    int PanelCount() const { return static_cast<int>(widths_.size()); }
    std::string PanelText(int index) const;
    void SetPanelText(int index, const std::string& text);

  protected:
    void DpiChanged() override { ApplyPanels(); }

  private:
    void ApplyPanels();
    std::vector<int> widths_; // designed
};

} // namespace vcl
