#pragma once
// An up-down control (the common controls' arrow pair) that steps a whole number within a range and
// shows it in its associate, an edit field beside it. The arrows, and the Up and Down keys in the
// associate, change the number; the program reads and sets it with Position.

#include "vcl/Controls.h"

namespace vcl
{

class TEdit;

class TUpDown : public TWinControl
{
  public:
    TUpDown(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TUpDown"; }

    // The edit field that shows the number; the control writes it there at every change.
    void SetAssociate(TEdit* edit);
    TEdit* Associate() const { return associate_; }

    int Min() const { return min_; }
    int Max() const { return max_; }
    // The position is kept within the new range.
    void SetRange(int min, int max);
    int Position() const;
    // Kept within the range; shown in the associate at once.
    void SetPosition(int value);

  private:
    TEdit* associate_ = nullptr;
    int min_ = 0;
    int max_ = 100;
};

} // namespace vcl
