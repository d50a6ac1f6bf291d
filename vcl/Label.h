#pragma once
// A label: a STATIC window. It sizes itself to its text (AutoSize) and may be transparent, showing
// the pictures beneath it (the banner's "PURCHASE" label).

#include "vcl/Controls.h"

namespace vcl
{

class TLabel : public TControl
{
  public:
    TLabel(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TLabel"; }

    void SetText(const std::string& text) override;
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void CommandNotify(WORD code) override;
    void ApplyBounds(int x, int y, int width, int height) override;
    void FontChanged() override { AdjustSize(); }

  private:
    void AdjustSize();
    void PaintTransparent();
    void RepaintBeneath(const RECT& area);

    bool autoSize_ = true;
    bool transparent_ = false;
};

} // namespace vcl
