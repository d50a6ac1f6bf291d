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

  protected:
    void CommandNotify(WORD code) override;

  private:
    bool default_ = false;
    bool cancel_ = false;
};

} // namespace vcl
