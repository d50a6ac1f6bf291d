#pragma once
// The "What stayed" window: every entry the last run left or kept, with the reason, the step that refused
// it and the system's message in words, to read, copy to the clipboard or save as a text file.

#include <string>

#include "erase/Stayed.h"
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
    vcl::TListView* lvStayed;
    vcl::TLabel* LblMore;
    vcl::TButton* btnCopy;
    vcl::TButton* btnSave;
    vcl::TButton* btnClose;

    // Shows `list` (a copy of it) in the window and the window in front. After a stopped run,
    // `notReached` says what it did not reach, in a first row of its own.
    void ShowList(const StayedList& list, const std::wstring& notReached = {});
    const StayedList& List() const { return list_; }

    void btnCopyClick(vcl::TObject* Sender);
    void btnSaveClick(vcl::TObject* Sender);
    void btnCloseClick(vcl::TObject* Sender);

  private:
    StayedList list_;
    std::wstring notReached_;
};

// Made at the first use, owned by the application.
extern TFrmStayed* FrmStayed;
void ShowWhatStayed(const StayedList& list, const std::wstring& notReached = {});

// An entry's name relative to the chosen folder; the chosen folder itself has no relative name.
std::wstring StayedName(const StayedList& list, const StayedEntry& entry);
// The reason in words; a refusal of no known kind carries its status.
std::wstring StayedReason(const StayedEntry& entry);
// The step that refused it, "" when none did.
std::wstring StayedStep(const StayedEntry& entry);
// The system's own message for the status that refused it, "" when there is none.
std::wstring StayedSystemText(const StayedEntry& entry);
// One line per entry: name, reason, step and the system's message separated by tabs (empty ones at the end
// left out), each line ending in CR LF; a last line says how many more there were beyond the list's limit.
std::wstring StayedText(const StayedList& list);
// Puts StayedText on the clipboard, written line by line into the clipboard's own memory. False with the
// system's error set when it cannot.
bool CopyStayedText(HWND owner, const StayedList& list);
// Writes StayedText as UTF-8 (with a byte-order mark, so any editor reads it as UTF-8) into `file`, line
// by line, replacing it. False with the system's reason in `error` when it cannot be written.
bool SaveStayedText(const std::wstring& file, const StayedList& list, std::wstring& error);
