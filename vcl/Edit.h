#pragma once
// A one-line edit field (the standard EDIT control, made as a Unicode window, without a length limit).
// It selects its whole text when it gets the focus other than by a mouse press.

#include <string>

#include "vcl/Controls.h"

namespace vcl
{

class TEdit : public TWinControl
{
  public:
    TEdit(TComponent* owner, TWinControl* parent);
    const char* ClassName() const override { return "TEdit"; }

    void Clear() { SetText(""); }

    // The field's text in UTF-16, exactly as it stands: a path read here never passes through the code page.
    std::wstring WideText() const;
    void SetWideText(const std::wstring& text);
    void SelectAll();
    // A read-only field shows its text (the program sets it) but takes no typing.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // Enter reaches the field as a typed character (OnKeyPress sees VK_RETURN) instead of pressing
    // the form's default button.
    void SetWantReturns(bool value) { wantReturns_ = value; }
    // Only digits can be typed (the system refuses other characters); at most `length` of them.
    void SetNumbersOnly(int length);

    // Fires when the field loses the focus.
    TNotifyEvent OnExit;
    // Fires after every change of the text, by typing or by the program.
    TNotifyEvent OnChange;

    // Fires for every mouse button pressed inside the field, after the field's own handling.
    TMouseEvent OnMouseDown;
    // Fires for every character typed into the field, before the field takes it.
    TKeyPressEvent OnKeyPress;

  protected:
    void CommandNotify(WORD code) override;
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    bool readOnly_ = false;
    bool wantReturns_ = false;
};

} // namespace vcl
