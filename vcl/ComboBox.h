#pragma once
// A drop-down list: the user picks one of the items and cannot type.

#include "vcl/Controls.h"

#include <string>

namespace vcl
{

class TComboBox : public TWinControl
{
  public:
    TComboBox(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TComboBox"; }

    void AddItem(const std::string& text);
    int Count() const;
    std::string Item(int index) const;
    int ItemIndex() const;
    // Sets the choice; a change fires OnChange once, as the user's pick does.
    void SetItemIndex(int index);

    // Fires when the choice changes, by the user or from code.
    TNotifyEvent OnChange;

  protected:
    void CommandNotify(WORD code) override;
    void ApplyBounds(int x, int y, int width, int height) override;

  private:
    // Items the dropped-down list shows.
    static constexpr int kDropDownCount = 8;
};

} // namespace vcl
