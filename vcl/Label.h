#pragma once
// A label: a STATIC window. It always sizes itself to its text and may be transparent, showing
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
    void SetTransparent(bool value);
    // Off: an "&" in the text shows as it is instead of underlining the next character (a path, a name).
    void SetShowAccelChar(bool value);

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void CommandNotify(WORD code) override;
    void ApplyBounds(int x, int y, int width, int height) override;
    void FontChanged() override { AdjustSize(); }

  private:
    void AdjustSize();
    void PaintTransparent();
    void RepaintBeneath(const RECT& area);

    UINT TextFormat() const;

    bool transparent_ = false;
    bool showAccelChar_ = true;
};

} // namespace vcl
