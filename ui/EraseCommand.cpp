// The erase command behind the "Delete" button: from the path field to the summary, the removal of the
// chosen folder and the actions that the options ask for at the end of a run.
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/ScopeExit.h"
#include "base/SysUtils.h"
#include "erase/EraseTree.h"
#include "erase/RootFolder.h"
#include "ui/ChosenFolder.h"
#include "ui/uMain.h"
#include "vcl/Application.h"
#include "vcl/Pump.h"

namespace
{

constexpr char kDirectoryMissing[] = "Directory does not exist!";
constexpr wchar_t kPlaceholder[] = L"<DIR>";
constexpr char kDeleting[] = "Deleting folders... Please wait...";
constexpr char kBalloonStart[] = "Erasing folders in background...";
constexpr char kHintBusy[] = "Erasing...";
constexpr char kBalloonEnd[] = "Finished!";
constexpr int kBalloonSeconds = 10;

// Text in the ANSI code page, as the label and the balloon show it.
std::string Narrow(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                            nullptr);
    return narrow;
}

// What stayed although it was to go, added to a sentence; nothing when everything went.
std::string WhatStayed(std::uint32_t left)
{
    if (left == 0)
        return {};
    return Narrow(L" \u2014 " + std::to_wstring(left) + L" could not be removed");
}

std::string Summary(const EraseCounts& counts)
{
    char text[80];
    std::snprintf(text, sizeof text, "Processed (%u) Files in (%u) Directories",
                  static_cast<unsigned>(counts.FileCount), static_cast<unsigned>(counts.DirCount));
    return text + WhatStayed(counts.LeftCount);
}

void Refuse(const std::wstring& text)
{
    MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

void ShowBalloon(TForm1& form, const char* text)
{
    form.TrayIcon->HideBalloonHint();
    form.TrayIcon->ShowBalloonHint(vcl::Application.Title(), text, vcl::bitInfo, kBalloonSeconds);
}

// The window goes to the tray for the run; the tooltip says the program is busy.
void StartBackgroundRun(TForm1& form)
{
    vcl::Application.Minimize();
    form.TrayIcon->HideMainForm();
    form.TrayIcon->SetIconVisible(true);
    if (form.cbBalloons->Checked())
        ShowBalloon(form, kBalloonStart);
    form.TrayIcon->SetHint(vcl::Application.Title() + '\r' + kHintBusy);
}

void EndBackgroundRun(TForm1& form, const EraseCounts& counts)
{
    if (form.cbBalloons->Checked())
        ShowBalloon(form, (kBalloonEnd + WhatStayed(counts.LeftCount)).c_str());
    form.TrayIcon->SetHint(vcl::Application.Title());
    form.ShowWindow1->Click(); // a toggle: brings a hidden window back, hides a visible one
}

// The Exit command may have run inside the walk (File menu, tray menu). Its quit request is taken by
// the walk's pump, and the icon is gone; the end of the run must not use the icon or exit again.
bool EndOfProgramRequested(const TForm1& form)
{
    return vcl::Application.Terminated() || form.TrayIcon->Disposed();
}

} // namespace

void TForm1::DeleteClick(vcl::TObject*)
{
    // The button is disabled during a run, but a click can still be sent to it: one run at a time.
    if (erasing_)
        return;
    erasing_ = true;
    const auto running = base::scope_exit([this] { erasing_ = false; });
    // "Delete" stays disabled while the command runs and comes back however the command is left, an
    // error included (the error then goes on to the application's report).
    Delete->SetEnabled(false);
    const auto enableAgain = base::scope_exit([this] { Delete->SetEnabled(true); });
    Lbl->SetCaption("");
    vcl::Application.ProcessMessages(); // paints the cleared label and the disabled button

    const std::wstring path = base::Trim(edDir->WideText());
    // An empty field and the placeholder are a missing folder, not a path to judge.
    if (!path.empty() && path != kPlaceholder && !IsAbsolutePath(path)) {
        Refuse(NotAbsoluteText(path));
        edDir->SetFocus();
        return;
    }
    RootFolder root;
    const nt::Status opened = root.Open(path, RunsUnderWine());
    if (root.IsVolumeRoot()) {
        Refuse(RefusalText(ProtectedFolder::VolumeRoot, path));
        edDir->SetFocus();
        return;
    }
    if (opened == nt::kStatusAccessDenied) {
        // It is there: the user keeps the path and learns why nothing happens.
        Refuse(AccessDeniedText(path));
        edDir->SetFocus();
        return;
    }
    if (opened == kStatusAmbiguousName) {
        Refuse(AmbiguousNameText(path));
        edDir->SetFocus();
        return;
    }
    if (!nt::Succeeded(opened)) {
        MessageBoxA(nullptr, kDirectoryMissing, nullptr, MB_OK | MB_ICONERROR);
        edDir->Clear();
        edDir->SetFocus();
        return;
    }
    if (const ProtectedFolder reason = ProtectionOf(root); reason != ProtectedFolder::None) {
        root.Close();
        Refuse(RefusalText(reason, path));
        edDir->SetFocus();
        return;
    }

    EraseOptions options;
    options.SkipMain = ToBool32(cbSkipMain->Checked());
    options.Recurse = ToBool32(cbRecurse->Checked());
    options.ReduceMem = ToBool32(cbReduceMem->Checked());

    if (cbWorkBackg->Checked())
        StartBackgroundRun(*this);
    Lbl->SetCaption(kDeleting);
    EraseCallbacks callbacks;
    callbacks.Pump = [] { vcl::ProcessMessages(); };
    // The box is read when the walk is over: the user may have changed it during the walk.
    const EraseCounts counts = EraseChosenFolder(root, options, callbacks, [this] { return !cbSkipMain->Checked(); });
    Lbl->SetCaption(Summary(counts));

    if (cbBeep->Checked())
        MessageBeep(0);
    if (EndOfProgramRequested(*this))
        return;
    if (cbWorkBackg->Checked())
        EndBackgroundRun(*this, counts);
    if (cbExit->Checked())
        Exit1->Click();
}
