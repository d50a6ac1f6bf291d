/*
 * Shows the entries a run left behind in a list window and lets the user copy or save them, ask a
 * holding program to close, or start a follow-up through callbacks. ShowWhatStayed creates the
 * window when there is none and hands it the data; the list then asks for each cell's text by row,
 * so nothing is stored per row. A stopped run adds one row above the entries, which is why rows
 * and entry indexes differ and EntryOfRow translates between them. Layout is reckoned in design
 * units and converted from pixels where Windows reports sizes.
 */
#include "ui/WhatStayed.h"

#include "base/AnsiText.h"
#include "base/NewFile.h"
#include "base/SystemMessage.h"
#include "report/StayedFields.h"
#include "report/StayedText.h"
#include "report/StayedWords.h"
#include "ui/ProgramClose.h"
#include "vcl/Application.h"
#include "vcl/DesignedControl.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

using namespace vcl;

TFrmStayed* FrmStayed = nullptr;

namespace
{

constexpr char kCaption[] = "Purgewell - What stayed";
// The window as designed, the least it can be made, and the least the name column keeps.
constexpr int kDesignedWidth = 960, kDesignedHeight = 367;
constexpr int kMinWidth = 570, kMinHeight = 200;
constexpr int kNameWidth = 240;
// How long a program asked to close is given to end.
constexpr DWORD kCloseWaitMs = 5000;

} // namespace

// Gives the user's Documents folder, or an empty string when the system cannot name it.
std::wstring SaveFolder()
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path)))
        folder = path;
    // The buffer is the caller's to free whether or not the call succeeded; null is accepted.
    CoTaskMemFree(path);
    return folder;
}

// On false the thread's last error tells why, since btnCopyClick builds its message from it.
bool CopyStayedText(HWND owner, const StayedList& list, const std::wstring& header, const HolderLookup* holders)
{
    // Measured first, then written straight into the memory the clipboard takes over.
    StayedLines lines(list, header, holders);
    std::wstring line;
    std::size_t length = 0;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        lines.Line(i, line);
        length += line.size();
    }
    if (!OpenClipboard(owner))
        return false;
    // Emptying also makes the owner window the clipboard's owner, which SetClipboardData relies
    // on.
    EmptyClipboard();
    // The clipboard takes movable memory only. The extra character is the final null: 5 characters
    // of text need 12 bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
    bool placed = false;
    if (memory) {
        if (auto* target = static_cast<wchar_t*>(GlobalLock(memory))) {
            std::size_t at = 0;
            // The second pass must yield the same lines as the first, because the block was sized
            // from that one and nothing here checks the bound.
            for (std::size_t i = 0; i < lines.Count(); ++i) {
                lines.Line(i, line);
                std::memcpy(target + at, line.data(), line.size() * sizeof(wchar_t));
                at += line.size();
            }
            target[at] = L'\0';
            GlobalUnlock(memory);
            placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!placed) {
            // GlobalFree may overwrite the last error, so the reason is kept across it.
            const DWORD error = GetLastError();
            GlobalFree(memory); // the clipboard owns it only once it took it
            SetLastError(error);
        }
    }
    // CloseClipboard could overwrite it too.
    const DWORD error = GetLastError();
    CloseClipboard();
    SetLastError(error);
    return placed;
}

TFrmStayed::TFrmStayed(TComponent* Owner) : TForm(Owner, "TFrmStayed")
{
    SetName("FrmStayed");
    SetCaption(kCaption);
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    SetSizeable(true);
    SetPosition(poMainFormCenter);
    TFont tahoma;
    tahoma.Name = "Tahoma";
    tahoma.Height = -11;
    SetFont(tahoma);

    lvStayed = Make<TListView>(this, "lvStayed", 8, 8, 944, 297);
    lvStayed->AddColumn(L"Name", kNameWidth);
    // Wide enough for the longest reason.
    lvStayed->AddColumn(L"Why it stayed", 296);
    lvStayed->AddColumn(L"Step", 48);
    lvStayed->AddColumn(L"What the system said", 180);
    lvStayed->AddColumn(L"Held by", 150);
    LblMore = Make<TLabel>(this, "LblMore", 8, 313, 4, 13);
    LblMore->SetCaption("");
    btnCopy = Make<TButton>(this, "btnCopy", 8, 334, 75, 25);
    btnCopy->SetCaption("&Copy");
    btnSave = Make<TButton>(this, "btnSave", 91, 334, 75, 25);
    btnSave->SetCaption("&Save...");
    btnCloseProgram = Make<TButton>(this, "btnCloseProgram", 174, 334, 95, 25);
    btnCloseProgram->SetCaption("Close &program");
    btnTryAgain = Make<TButton>(this, "btnTryAgain", 277, 334, 75, 25);
    btnTryAgain->SetCaption("&Try again");
    btnAtRestart = Make<TButton>(this, "btnAtRestart", 360, 334, 110, 25);
    btnAtRestart->SetCaption("Remove at &restart");
    // Made after the other controls, because Arrange takes this pointer as the sign that they all
    // exist.
    btnClose = Make<TButton>(this, "btnClose", 877, 334, 75, 25);
    btnClose->SetCaption("C&lose");
    btnClose->SetCancel(true); // Escape closes the window
    lvStayed->SetMiddleCut(0);
    // Comes after the controls are made, so that the WM_SIZE it causes can lay them out.
    SetClientSize(kDesignedWidth, kDesignedHeight);

    lvStayed->OnGetText = [this](int row, int column) -> std::wstring {
        // The decrement runs only when there is a stop row: row 0 is then the stop itself and row
        // 1 goes on as entry 0. Without one the test short-circuits and row stays as it is.
        if (!notReached_.empty() && row-- == 0) // the stop, once, above the entries
            return column == 0 ? L"(the run was stopped)" : column == 1 ? notReached_ : L"";
        const auto& entries = list_.Entries();
        // A row outside the entries gets empty text instead of an access past the end.
        if (row < 0 || static_cast<size_t>(row) >= entries.size())
            return {};
        const StayedEntry& entry = entries[static_cast<size_t>(row)];
        switch (column) {
        case 0:
            return StayedName(list_, entry);
        case 1:
            return StayedReason(entry);
        case 2:
            return StayedStep(entry);
        case 3:
            return StayedSystemText(entry);
        default:
            // The row has been shifted by now, so it is the entry's index, which the holder search
            // uses too.
            return holders_ ? holders_->HeldBy(static_cast<size_t>(row)) : std::wstring();
        }
    };
    // The tip repeats the name column's text; the stop row has none.
    lvStayed->OnGetTip = [this](int row) -> std::wstring {
        const int entry = EntryOfRow(row);
        return entry < 0 ? std::wstring() : StayedName(list_, list_.Entries()[static_cast<size_t>(entry)]);
    };
    btnCopy->OnClick = [this](TObject* sender) { btnCopyClick(sender); };
    btnSave->OnClick = [this](TObject* sender) { btnSaveClick(sender); };
    btnClose->OnClick = [this](TObject* sender) { btnCloseClick(sender); };
    btnCloseProgram->OnClick = [this](TObject* sender) { btnCloseProgramClick(sender); };
    // The window does not start runs itself; without a callback set, the click does nothing.
    btnTryAgain->OnClick = [this](TObject*) {
        if (OnTryAgain)
            OnTryAgain();
    };
    btnAtRestart->OnClick = [this](TObject*) {
        if (OnRemoveAtRestart)
            OnRemoveAtRestart();
    };
}

LRESULT TFrmStayed::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_SIZE brings pixels while Arrange wants design units: at twice the design DPI, 1920 pixels
    // become 960. A minimised window is skipped, as its size says nothing about the layout. The
    // message still goes on to TForm below.
    if (msg == WM_SIZE && wParam != SIZE_MINIMIZED)
        Arrange(MulDiv(LOWORD(lParam), kDesignDpi, Dpi()), MulDiv(HIWORD(lParam), kDesignDpi, Dpi()));
    if (msg == WM_GETMINMAXINFO) {
        // Never smaller than the buttons and a few rows need.
        RECT frame{0, 0, Scaled(kMinWidth), Scaled(kMinHeight)};
        // The minimum is meant for the client area, but ptMinTrackSize limits the whole window, so
        // the frame and caption are added.
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        return 0;
    }
    return TForm::WndProc(msg, wParam, lParam);
}

// Takes the client size in design units and works upwards from the bottom edge. At the designed
// height of 367 the buttons start at 334, the label at 313, and the list ends where the label
// begins.
void TFrmStayed::Arrange(int width, int height)
{
    if (!btnClose || width <= 0 || height <= 0)
        return; // not all made yet
    // Sizes below the minimum are laid out as the minimum, which keeps the list's width and height
    // positive.
    width = std::max(width, kMinWidth);
    height = std::max(height, kMinHeight);
    const int buttonsTop = height - 33;
    lvStayed->SetBounds(8, 8, width - 16, buttonsTop - 29);
    LblMore->SetBounds(8, buttonsTop - 21, width - 16, 13);
    btnCopy->SetBounds(8, buttonsTop, 75, 25);
    btnSave->SetBounds(91, buttonsTop, 75, 25);
    btnCloseProgram->SetBounds(174, buttonsTop, 95, 25);
    btnTryAgain->SetBounds(277, buttonsTop, 75, 25);
    btnAtRestart->SetBounds(360, buttonsTop, 110, 25);
    btnClose->SetBounds(width - 83, buttonsTop, 75, 25);
    // The name takes what the other columns leave.
    int others = 0;
    // Column widths are read in pixels and brought back to design units before they are summed.
    for (int column = 1; column < lvStayed->ColumnCount(); ++column)
        others += MulDiv(lvStayed->ColumnWidth(column), kDesignDpi, Dpi());
    // With the widths set in the constructor the others take 674, so a width of 960 leaves 246 for
    // the name. At 570 the sum is negative and kNameWidth holds.
    lvStayed->SetColumnWidth(0, std::max(kNameWidth, width - 16 - others - 24));
}

// Builds the header for both Copy and Save, so the two texts agree. An empty header leaves the
// stop's line first, without a blank line above it.
std::wstring TFrmStayed::CopyHeader() const
{
    if (notReached_.empty())
        return header_;
    // A stopped run's copy says so below its header, as the list's first row does.
    return (header_.empty() ? std::wstring() : header_ + L"\r\n") + L"(the run was stopped)\t" + notReached_;
}

// Gives -1 for the stop row, for no selection and for a row past the end. With a stop row, row 3
// is entry 2.
int TFrmStayed::EntryOfRow(int row) const
{
    if (!notReached_.empty())
        --row; // the stop's own row comes first
    return row >= 0 && static_cast<size_t>(row) < list_.Entries().size() ? row : -1;
}

// A repaint is enough: the "Held by" column is read from the lookup whenever a cell is drawn.
void TFrmStayed::HoldersAnswered()
{
    InvalidateRect(lvStayed->Handle(), nullptr, TRUE);
}

void TFrmStayed::ShowList(const StayedList& list, const std::wstring& header, const HolderLookup* holders,
                          const std::wstring& notReached)
{
    // The list and texts are copied, so a later run cannot change what is shown. The lookup is
    // kept as a pointer: it must outlive its use here, and its indexes must belong to this list.
    list_ = list;
    header_ = header;
    holders_ = holders;
    notReached_ = notReached;
    // Set after the fields above, since the list's callbacks read them. Five entries of a stopped
    // run make six rows.
    lvStayed->SetCount(static_cast<int>(list_.Entries().size()) + (notReached_.empty() ? 0 : 1));
    LblMore->SetCaption(list_.More() > 0 ? base::NarrowAnsi(StayedMoreText(list_.More())) : "");
    Show();
    SetForegroundWindow(Handle());
}

void TFrmStayed::btnCopyClick(TObject*)
{
    if (!CopyStayedText(Handle(), list_, CopyHeader(), holders_))
        MessageBoxW(Handle(), (L"The list could not be copied: " + base::SystemMessage(GetLastError())).c_str(),
                    nullptr, MB_OK | MB_ICONERROR);
}

void TFrmStayed::btnSaveClick(TObject*)
{
    // Holds the suggested name going in and the chosen path coming out.
    wchar_t file[MAX_PATH * 4] = L"What stayed.txt";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle();
    dialog.lpstrFilter = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = static_cast<DWORD>(std::size(file));
    dialog.lpstrDefExt = L"txt";
    const std::wstring documents = SaveFolder(); // not the program's folder, nor the last one used
    dialog.lpstrInitialDir = documents.empty() ? nullptr : documents.c_str();
    // OFN_NOCHANGEDIR keeps browsing from moving the process's current directory, which relative
    // paths depend on.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog))
        return; // cancelled
    std::wstring error;
    if (!SaveStayedText(file, list_, error, CopyHeader(), holders_))
        MessageBoxW(Handle(), (L"\"" + std::wstring(file) + L"\" could not be saved: " + error).c_str(), nullptr,
                    MB_OK | MB_ICONERROR);
}

void TFrmStayed::btnCloseProgramClick(TObject*)
{
    // The selected entry's holder, or the first entry's that has one, that may be asked; else one that has
    // ended since the search, to say so. Each is asked of the system now: the search's answer may be old.
    std::optional<Holder> chosen; // a copy: the list may change while the question is open
    CloseCheck check = CloseCheck::Never;
    const int selected = lvStayed->Selected();
    // Without a selection the search goes down from the top; a null lookup ends it at once.
    for (int row = selected >= 0 ? selected : 0; holders_ && row < lvStayed->Count(); ++row) {
        const int entry = EntryOfRow(row);
        if (entry < 0)
            continue;
        for (const Holder& holder : holders_->HoldersOf(static_cast<size_t>(entry))) {
            const CloseCheck now = CheckBeforeClosing(holder);
            // A program that may be asked replaces one that has ended, but not the other way
            // round. If the first holder has ended and the second may be asked, the second is
            // chosen.
            if (now == CloseCheck::MayAsk || (now == CloseCheck::HasEnded && !chosen)) {
                chosen = holder;
                check = now;
            }
            if (now == CloseCheck::MayAsk)
                break;
        }
        // A selected entry is the only one looked at; otherwise the first entry that gave a
        // candidate of either kind ends the search.
        if (selected >= 0 || chosen)
            break;
    }
    const auto say = [this](const std::wstring& text) {
        MessageBoxW(Handle(), text.c_str(), L"Purgewell", MB_OK | MB_ICONINFORMATION);
    };
    if (!chosen) {
        say(L"No program that may be closed holds this entry.");
        return;
    }
    // The process ID tells apart several instances of the same program.
    const std::wstring named = chosen->Program + L" (" + std::to_wstring(chosen->ProcessId) + L")";
    if (check == CloseCheck::HasEnded) {
        say(named + L" has ended");
        return;
    }
    if (MessageBoxW(Handle(), (L"Close " + named + L"? It may ask to save its work.").c_str(), L"Purgewell",
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // The question may have stood open for long, so the program can have ended or become one not
    // to be closed meanwhile; both answers are handled again here. Success needs no message.
    switch (AskToClose(*chosen, kCloseWaitMs)) {
    case CloseAnswer::Ended:
        break;
    case CloseAnswer::StillRunning:
        say(chosen->Program + L" is still running");
        break;
    case CloseAnswer::HadEnded:
        say(named + L" has ended");
        break;
    case CloseAnswer::Never:
        say(L"No program that may be closed holds this entry.");
        break;
    }
}

void TFrmStayed::btnCloseClick(TObject*)
{
    Close();
}

void ShowWhatStayed(const StayedList& list, const std::wstring& header, const HolderLookup* holders,
                    const std::wstring& notReached)
{
    // One window serves every call: a later list replaces the one shown.
    if (!FrmStayed)
        Application.CreateForm(FrmStayed);
    FrmStayed->ShowList(list, header, holders, notReached);
}
