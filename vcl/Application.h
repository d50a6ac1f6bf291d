#pragma once
// The application object: COM for the UI thread, the title, the forms, the one message pump with its
// hook, minimise/restore, the end request, and the default error report.

#include "vcl/Classes.h"
#include "vcl/GdiHandles.h"

#include <exception>
#include <string>

namespace vcl
{

class TForm;

// What the application asks of a form. The forms' code stands on the application's (a form is owned by the
// application's window and asks it for the pump, the end and the error report), so the application reaches
// a form through this side alone. TForm is the one implementation.
class TFormSide
{
  public:
    // Runs OnCreate once every component exists.
    virtual void DoCreate() = 0;
    // Shows the form.
    virtual void Show() = 0;
    // Closes the form as the user does.
    virtual void Close() = 0;
    // Keyboard handling for a key message taken from the queue for this form; true when handled.
    virtual bool IsDialogMessage(MSG& msg) = 0;

  protected:
    ~TFormSide() = default;
};

class TApplication : public TComponent
{
  public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    // Initialises COM (single-threaded apartment) for this thread and the common controls, and makes
    // the application's window. COM is released when the application object is destroyed.
    void Initialize();

    // The application's top-level window: it carries the taskbar entry and owns every form.
    HWND Handle();

    // The title: the taskbar entry's text and the caption of the error report.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Creates a form owned by the application and runs its OnCreate. The first form created becomes
    // the main form. The reference is set before OnCreate runs.
    template <class T> void CreateForm(T*& reference)
    {
        T* form = new T(this);
        reference = form;
        AddForm(form, form);
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and handles messages until the application is terminated.
    void Run();
    // Handles every message waiting in the queue, then returns.
    void ProcessMessages();
    // Handles one waiting message; false when the queue was empty.
    bool ProcessMessage();
    // Handles one message, waiting for it when none is waiting.
    void HandleMessage();

    // Minimises the application to the taskbar together with its forms (no change when minimised).
    void Minimize();
    // Restores a minimised application; its taskbar entry and forms come back.
    void Restore();
    // Brings the application's active window to the foreground.
    void BringToFront();

    // Requests the end: a quit message is posted; Run returns when the pump takes it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The default error report: a message box with the error's text, the error icon and the title.
    void HandleException(std::exception_ptr error);
    void ShowException(const std::string& text);

    // Sees every message the pump takes from the queue, before it is dispatched; setting Handled
    // keeps the message from every window. Modal loops of the system (message boxes, menus, the
    // folder dialog) bypass it.
    TMessageEvent OnMessage;

  private:
    void AddForm(TForm* form, TFormSide* side);
    void Dispatch(MSG& msg);
    template <class T> friend class WindowEntry;
    void AttachWindow(HWND hwnd);
    void DetachWindow();
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The taskbar entry's icons, at the sizes of the window's dpi.
    void ApplyIcons(int dpi);

    HWND handle_ = nullptr;
    IconHandle bigIcon_, smallIcon_;
    std::string title_;
    TForm* mainForm_ = nullptr;
    TFormSide* mainSide_ = nullptr; // the same form
    bool comInitialized_ = false;
    bool terminated_ = false;
};

extern TApplication Application;

} // namespace vcl
