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

  protected:
    void CommandNotify(WORD code) override;
};

} // namespace vcl
