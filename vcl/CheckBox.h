#pragma once
// A check box. Its click handler fires once per change of the tick, whether the user or the program
// makes the change, and never when the tick is set to the state it already has.

#include "vcl/CheckControl.h"

namespace vcl
{

class TCheckBox : public TCheckControl
{
  public:
    TCheckBox(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TCheckBox"; }

    bool Checked() const { return checked_; }
    void SetChecked(bool value);

  protected:
    void CommandNotify(WORD code) override;

  private:
    bool checked_ = false;
};

} // namespace vcl
