#pragma once
// Controls: every control is a real child window of its standard class (or, for forms and pages, of a
// class of ours), bound to its object. Positions, sizes and fonts are designed at 96 dpi and laid out
// for the dpi of the control's form (vcl/Dpi.h).

#include "vcl/Classes.h"
#include "vcl/Dpi.h"
#include "vcl/Graphics.h"

#include <optional>
#include <string>
#include <vector>

namespace vcl
{

class TWinControl;

enum TCursor { crDefault, crHandPoint };

class TControl : public TComponent
{
  public:
    // The control joins parent's controls (in creation order); its window is made by the concrete class.
    TControl(TComponent* owner, TWinControl* parent);
    ~TControl() override;
    const char* ClassName() const override { return "TControl"; }

    HWND Handle() const { return handle_; }
    TWinControl* Parent() const { return parent_; }
    // The control bound to a window of this layer, or nullptr for any other window.
    static TControl* FromHandle(HWND hwnd);

    // Position and size in designed pixels (96 dpi) relative to the parent; laid out at Dpi().
    void SetBounds(int left, int top, int width, int height);
    // Present position and size in screen pixels, relative to the client area of the parent window.
    RECT BoundsRect() const;
    int Left() const { return BoundsRect().left; }
    int Top() const { return BoundsRect().top; }
    int Width() const;
    int Height() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // The control's own visible flag (a form hidden by its minimised owner keeps it).
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    std::string Text() const;
    virtual void SetText(const std::string& text);
    std::string Caption() const { return Text(); }
    void SetCaption(const std::string& text) { SetText(text); }

    // The control's own font, or its parent's when it has none.
    const TFont& Font() const;
    void SetFont(const TFont& font);
    HFONT FontHandleOf() const;

    // The dpi the control is laid out for: its form's, or the system's for a control without one.
    virtual int Dpi() const;
    // A designed length (96 dpi) at the control's dpi.
    int Scaled(int designed) const { return ScaleTo(designed, Dpi()); }

    void SetCursor(TCursor cursor) { cursor_ = cursor; }

    // The tip the system shows while the mouse rests on the control; "" for none.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& text);
    // The same with any UTF-16 text (a path in any script); Hint() then gives its code page reading.
    void SetHint(const std::wstring& text);
    // The tooltip window that shows the hint (nullptr before the first hint).
    HWND HintWindow() const { return hintWindow_.get(); }

    // Lifts the control above its siblings for drawing (the tab order of non-tab-stops is unaffected).
    void BringToFront();
    // Puts the control's window right after sibling's in the window order, which is the order the Tab
    // key walks: a control created later can come earlier in the walk.
    void PlaceAfter(const TControl* sibling);
    void Invalidate();

    TNotifyEvent OnClick;
    // Runs the control's click handling (OnClick), as a click by the user does.
    virtual void Click();

    // Draws the control's picture with its top-left corner at (x, y) of dc; used to paint what lies
    // under a transparent control. Controls without a picture draw nothing.
    virtual void DrawInto(HDC dc, int x, int y);

  protected:
    // Makes the control's window of a standard class as a child of the parent, and subclasses it.
    void CreateHandle(const char* className, DWORD style, DWORD exStyle = 0, const char* text = "");
    // The same for a control that must hold any UTF-16 text (a Unicode window): its messages are kept
    // in UTF-16 all the way from the queue (see TApplication::ProcessMessage).
    void CreateUnicodeHandle(const char* className, DWORD style, DWORD exStyle = 0);
    // Makes a window of one of our own classes; the object is bound at WM_NCCREATE.
    void CreateOwnWindow(const char* className, DWORD style, DWORD exStyle, HWND parentOrOwner, const char* text);
    static void RegisterOwnClass(const char* className, HBRUSH background, HICON icon, HICON smallIcon);

    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The class's own handling of a message (the standard control's procedure or DefWindowProc).
    LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);
    // Moves the window; scaled pixels relative to the parent window.
    virtual void ApplyBounds(int x, int y, int width, int height);

    // Notifications that the parent window reflects to the control that sent them.
    virtual void CommandNotify(WORD code) { (void)code; }
    virtual LRESULT Notify(NMHDR* header);
    // Text and background of a STATIC or BUTTON child; nullptr lets the system choose.
    virtual HBRUSH CtlColor(HDC dc);
    virtual void FontChanged() {}
    // Shows or hides the window once the visible flag has changed.
    virtual void ApplyVisible(bool value);
    // For windows made hidden (forms, pages): call before the window is made.
    void StartHidden() { visible_ = false; }
    // Lays the control and its children out again at Dpi(): fonts, designed bounds, DpiChanged().
    void ApplyDpi();
    // What else a control sizes from designed values (tab height, panels, a picture) follows the dpi.
    virtual void DpiChanged() {}

    void SetStyleBit(DWORD bit, bool on);

  private:
    friend class TWinControl;
    template <class T> friend class WindowEntry;
    void Adopt(HWND hwnd, const char* className);
    void AttachWindow(HWND hwnd);
    void DetachWindow();
    // Gives the tip window (made on first use) the hint's text.
    void ApplyHint();

    HWND handle_ = nullptr;
    TWinControl* parent_;
    bool subclassed_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    struct Bounds {
        int left, top, width, height;
    };
    std::optional<Bounds> designed_; // as last set, at 96 dpi
    std::optional<TFont> font_;
    FontHandle fontHandle_;
    TCursor cursor_ = crDefault;
    std::string hint_;
    std::wstring wideHint_; // what the tip shows
    WindowHandle hintWindow_;
};

// A control that can take the focus and hold other controls.
class TWinControl : public TControl
{
  public:
    using TControl::TControl;
    ~TWinControl() override;
    const char* ClassName() const override { return "TWinControl"; }

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }

    void SetFocus();
    bool Focused() const;
    bool TabStop() const;
    void SetTabStop(bool value) { SetStyleBit(WS_TABSTOP, value); }

    // The window that the children's windows are made in.
    virtual HWND HostHandle() const { return Handle(); }
    // Paints what lies under a transparent child: the background, then the pictures created before it.
    virtual void PaintBackground(TControl* child, HDC dc);

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // A WM_COMMAND from a menu (no control window): the command id.
    virtual void MenuCommand(UINT id) { (void)id; }

  private:
    friend class TControl;
    std::vector<TControl*> controls_;
};

} // namespace vcl
