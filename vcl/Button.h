#pragma once
// A push button.

#include "vcl/Controls.h"

namespace vcl
{

class TButton : public TWinControl
{
  public:
    TButton(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TButton"; }

    // Enter in the button's form clicks its default button; Escape its cancel button.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }

    // True while the click being handled came from the second press of a double click (the system's
    // double-click time and area), so a handler can tell it from a click of its own.
    bool SecondOfDoubleClick() const { return secondOfDouble_; }

  protected:
    void CommandNotify(WORD code) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    bool secondOfDouble_ = false;
    bool default_ = false;
    bool cancel_ = false;
};

} // namespace vcl
