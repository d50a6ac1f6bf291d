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
    // Keeps its designed width and breaks its text into lines there (a word too long for a line is
    // broken inside it, as an edit field does), growing downwards; off: one line as wide as the text.
    void SetWordWrap(bool value);
    bool WordWrap() const { return wordWrap_; }
    // Off: an "&" in the text shows as it is instead of underlining the next character (a path, a name).
    void SetShowAccelChar(bool value);
    // The format the label lays its text out with, for DrawText.
    UINT TextFormat() const;

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void CommandNotify(WORD code) override;
    void ApplyBounds(int x, int y, int width, int height) override;
    void FontChanged() override { AdjustSize(); }

  private:
    void AdjustSize();
    void PaintTransparent();
    void RepaintBeneath(const RECT& area);

    bool transparent_ = false;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    int wrapWidth_ = 0; // the laid-out width, with word wrap
};

} // namespace vcl
