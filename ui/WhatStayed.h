#pragma once
// The "What stayed" window: every entry the last run left or kept, with the reason, the step that refused
// it and the system's message in words, to read, copy to the clipboard or save as a text file.

#include <functional>
#include <string>

#include "erase/Stayed.h"
#include "holders/HolderLookup.h"
#include "report/StayedText.h"
#include "vcl/Button.h"
#include "vcl/Form.h"
#include "vcl/Label.h"
#include "vcl/ListView.h"

class TFrmStayed : public vcl::TForm
{
  public:
    explicit TFrmStayed(vcl::TComponent* Owner);
    const char* ClassName() const override { return "TFrmStayed"; }

    // In creation order.
    vcl::TListView* lvStayed = nullptr;
    vcl::TLabel* LblMore = nullptr;
    vcl::TButton* btnCopy = nullptr;
    vcl::TButton* btnSave = nullptr;
    vcl::TButton* btnCloseProgram = nullptr;
    vcl::TButton* btnTryAgain = nullptr;
    vcl::TButton* btnAtRestart = nullptr;
    vcl::TButton* btnClose = nullptr;

    // What the run's window does for "Try again" (the same folder and options, no question) and for
    // "Remove at restart" (the same, what is in use scheduled for the restart).
    std::function<void()> OnTryAgain;
    std::function<void()> OnRemoveAtRestart;

    // Shows `list` (a copy of it) in the window and the window in front; `header` is the first line of
    // what Copy and Save give (StayedHeader).
    // `holders` (owned by the caller, for as long as the window shows the list) fills "Held by". After a
    // stopped run, `notReached` says what it did not reach, in a first row of its own.
    void ShowList(const StayedList& list, const std::wstring& header = {}, const HolderLookup* holders = nullptr,
                  const std::wstring& notReached = {});
    const StayedList& List() const { return list_; }
    const std::wstring& Header() const { return header_; }
    const HolderLookup* Holders() const { return holders_; }
    // The search for the holders answered: "Held by" shows what it found.
    void HoldersAnswered();

    void btnCopyClick(vcl::TObject* Sender);
    void btnSaveClick(vcl::TObject* Sender);
    void btnCloseClick(vcl::TObject* Sender);
    void btnCloseProgramClick(vcl::TObject* Sender);

  protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    // What Copy and Save start with: the header, and for a stopped run what it did not reach.
    std::wstring CopyHeader() const;
    // The entry a row of the list shows (an index into List().Entries()), -1 for the stop's row.
    int EntryOfRow(int row) const;
    // The controls placed for a client area of this size, in designed pixels.
    void Arrange(int width, int height);

    StayedList list_;
    std::wstring header_;
    const HolderLookup* holders_ = nullptr;
    std::wstring notReached_;
};

// Made at the first use, owned by the application.
extern TFrmStayed* FrmStayed;
void ShowWhatStayed(const StayedList& list, const std::wstring& header = {}, const HolderLookup* holders = nullptr,
                    const std::wstring& notReached = {});

// Puts StayedText on the clipboard, written line by line into the clipboard's own memory. False with the
// system's error set when it cannot.
bool CopyStayedText(HWND owner, const StayedList& list, const std::wstring& header = {},
                    const HolderLookup* holders = nullptr);
// Where Save first offers to put the file: the user's Documents folder ("" when it cannot be told).
std::wstring SaveFolder();
