#pragma once
// A radio button. The radio buttons with the same parent form one group: selecting one clears the
// others, and the arrow keys move between them even where other controls were made in between. The
// click handler fires when the button becomes selected (by the user or the program) and at no other
// time. The selected button is its group's tab stop.

#include "vcl/CheckControl.h"

namespace vcl
{

class TRadioButton : public TCheckControl
{
  public:
    TRadioButton(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TRadioButton"; }

    bool Checked() const { return checked_; }
    void SetChecked(bool value);

  protected:
    void CommandNotify(WORD code) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void SetState(bool value);
    bool checked_ = false;
};

} // namespace vcl
