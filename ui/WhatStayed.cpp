#include "ui/WhatStayed.h"

#include "base/AnsiText.h"
#include "base/SystemMessage.h"
#include "base/UniqueHandles.h"
#include "vcl/Application.h"
#include "vcl/DesignedControl.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>

using namespace vcl;

TFrmStayed* FrmStayed = nullptr;

namespace
{

constexpr char kCaption[] = "Purgewell - What stayed";

std::wstring MoreText(std::uint64_t more)
{
    return std::to_wstring(more) + L" more not listed";
}

bool PutOnClipboard(HWND owner, const std::wstring& text)
{
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool placed = false;
    if (memory) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, text.c_str(), bytes);
            GlobalUnlock(memory);
            placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!placed)
            GlobalFree(memory); // the clipboard owns it only once it took it
    }
    CloseClipboard();
    return placed;
}

} // namespace

std::wstring StayedName(const StayedEntry& entry)
{
    return entry.Name.empty() ? L"(the chosen folder itself)" : entry.Name;
}

std::wstring StayedReason(const StayedEntry& entry)
{
    std::wstring reason = ReasonText(entry.Reason);
    if (entry.Reason == StayReason::Failed) {
        wchar_t status[16];
        std::swprintf(status, std::size(status), L"0x%08X", static_cast<unsigned>(entry.Status));
        reason += L" (status " + std::wstring(status) + L")";
    }
    return reason;
}

std::wstring StayedText(const StayedList& list)
{
    std::wstring text;
    for (const StayedEntry& entry : list.Entries())
        text += StayedName(entry) + L'\t' + StayedReason(entry) + L"\r\n";
    if (list.More() > 0)
        text += MoreText(list.More()) + L"\r\n";
    return text;
}

bool SaveStayedText(const std::wstring& file, const StayedList& list, std::wstring& error)
{
    const std::wstring text = StayedText(list);
    std::string bytes = "\xEF\xBB\xBF";
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    const size_t start = bytes.size();
    bytes.resize(start + static_cast<size_t>(size > 0 ? size : 0));
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data() + start, size, nullptr,
                            nullptr);
    const base::FileHandle out(
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) {
        error = base::SystemMessage(GetLastError());
        return false;
    }
    DWORD written = 0;
    if (!WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        error = base::SystemMessage(GetLastError());
        return false;
    }
    return true;
}

TFrmStayed::TFrmStayed(TComponent* Owner) : TForm(Owner, "TFrmStayed")
{
    SetName("FrmStayed");
    SetCaption(kCaption);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetPosition(poMainFormCenter);
    TFont tahoma;
    tahoma.Name = "Tahoma";
    tahoma.Height = -11;
    SetFont(tahoma);

    lvStayed = Make<TListView>(this, "lvStayed", 8, 8, 680, 297);
    lvStayed->AddColumn(L"Name", 360);
    // Wide enough for the longest reason.
    lvStayed->AddColumn(L"Why it stayed", 296);
    LblMore = Make<TLabel>(this, "LblMore", 8, 313, 4, 13);
    LblMore->SetCaption("");
    btnCopy = Make<TButton>(this, "btnCopy", 8, 334, 75, 25);
    btnCopy->SetCaption("Copy");
    btnSave = Make<TButton>(this, "btnSave", 91, 334, 75, 25);
    btnSave->SetCaption("Save...");
    btnClose = Make<TButton>(this, "btnClose", 613, 334, 75, 25);
    btnClose->SetCaption("Close");
    SetClientSize(696, 367);

    lvStayed->OnGetText = [this](int row, int column) -> std::wstring {
        const auto& entries = list_.Entries();
        if (row < 0 || static_cast<size_t>(row) >= entries.size())
            return {};
        return column == 0 ? StayedName(entries[static_cast<size_t>(row)])
                           : StayedReason(entries[static_cast<size_t>(row)]);
    };
    btnCopy->OnClick = [this](TObject* sender) { btnCopyClick(sender); };
    btnSave->OnClick = [this](TObject* sender) { btnSaveClick(sender); };
    btnClose->OnClick = [this](TObject* sender) { btnCloseClick(sender); };
}

void TFrmStayed::ShowList(const StayedList& list)
{
    list_ = list;
    lvStayed->SetCount(static_cast<int>(list_.Entries().size()));
    LblMore->SetCaption(list_.More() > 0 ? base::NarrowAnsi(MoreText(list_.More())) : "");
    Show();
    SetForegroundWindow(Handle());
}

void TFrmStayed::btnCopyClick(TObject*)
{
    if (!PutOnClipboard(Handle(), StayedText(list_)))
        MessageBoxW(Handle(), (L"The list could not be copied: " + base::SystemMessage(GetLastError())).c_str(),
                    nullptr, MB_OK | MB_ICONERROR);
}

void TFrmStayed::btnSaveClick(TObject*)
{
    wchar_t file[MAX_PATH * 4] = L"What stayed.txt";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle();
    dialog.lpstrFilter = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = static_cast<DWORD>(std::size(file));
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog))
        return; // cancelled
    std::wstring error;
    if (!SaveStayedText(file, list_, error))
        MessageBoxW(Handle(), (L"\"" + std::wstring(file) + L"\" could not be saved: " + error).c_str(), nullptr,
                    MB_OK | MB_ICONERROR);
}

void TFrmStayed::btnCloseClick(TObject*)
{
    Close();
}

void ShowWhatStayed(const StayedList& list)
{
    if (!FrmStayed)
        Application.CreateForm(FrmStayed);
    FrmStayed->ShowList(list);
}
