// The erase command behind the "Delete" button: from the path field to a run (RunController), its
// progress while it goes, and at its end the report shown and the actions that the options ask for.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/AnsiText.h"
#include "base/BidiControls.h"
#include "base/ScopeExit.h"
#include "base/SystemMessage.h"
#include "erase/EraseRun.h"
#include "report/ChosenFolder.h"
#include "report/FolderSpelling.h"
#include "report/RunSummary.h"
#include "ui/RestartOffer.h"
#include "ui/RunController.h"
#include "ui/RunQuestion.h"
#include "ui/WhatStayed.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

namespace
{

constexpr wchar_t kPlaceholder[] = L"<DIR>";
constexpr char kBalloonStart[] = "Erasing folders in background...";
constexpr char kHintBusy[] = "Erasing...";
constexpr char kDeleteCaption[] = "&Delete";
// During a run: the options behind "&Standard file deletion" are read-only then, so its key is free.
constexpr char kStopCaption[] = "&Stop";
constexpr int kBalloonSeconds = 10;
constexpr UINT kProgressMs = 250;

std::string BusyHint(const EraseProgress& progress)
{
    return vcl::Application.Title() + '\r' + kHintBusy + " " + CountsText(progress);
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
}

// The window comes back, wherever the user left it during the run, and only then the balloon shows,
// to time out by itself.
void EndBackgroundRun(TForm1& form, const std::string& balloon)
{
    form.TrayIcon->ShowMainForm();
    if (!form.Visible())
        form.Show();
    if (form.cbBalloons->Checked())
        ShowBalloon(form, balloon.c_str());
}

// The refusal's message box; the user keeps the path to correct it, except for a missing folder.
void ShowRefusal(TForm1& form, Refusal refusal, ProtectedFolder protection, const std::wstring& path)
{
    MessageBoxW(nullptr, RefusalText(refusal, protection, path).c_str(), nullptr, MB_OK | MB_ICONERROR);
    if (refusal == Refusal::Missing || refusal == Refusal::None)
        form.edDir->Clear();
    form.edDir->SetFocus();
}

// The list of what stayed of the last run, in front.
void ShowStayed(const StayedView& stayed)
{
    ShowWhatStayed(stayed.List, stayed.Header, &stayed.Holders, stayed.NotReached);
}

// Before a run again on a path that no longer leads to the folder the user confirmed: says so, and asks
// the run's question anew, No the default. Nothing goes without Yes.
bool AskAboutAnotherFolder(TForm1& form, const std::wstring& path, const EraseOptions& options)
{
    const std::wstring text = base::WithBidiControlsShown(path) +
                              L" is no longer the folder you confirmed: it was moved or replaced after the "
                              L"last run. Nothing was removed.\r\n\r\n" +
                              RunQuestionText(path, options);
    const std::wstring title = base::WidenAnsi(vcl::Application.Title());
    return MessageBoxW(form.Handle(), text.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// The Exit command may have run while the run ended (an error report's box, a menu): the icon is gone
// then, and the end of the run must not use it or exit again.
bool EndOfProgramRequested(const TForm1& form)
{
    return vcl::Application.Terminated() || form.TrayIcon->Disposed();
}

} // namespace

// A run still going stops here, before the window's components go.
TForm1::~TForm1() = default;

void TForm1::RunControllerDelete::operator()(RunController* run) const
{
    delete run;
}

bool TForm1::Erasing() const
{
    return Run().Busy();
}

void TForm1::DeleteClick(vcl::TObject*)
{
    // The second press of a double click is the rest of the click before it: when that one started a
    // run (going or over already), this one neither stops it nor starts another. Any other click during
    // a run stops it ("Delete" reads "Stop" then).
    const bool restOfStart = Delete->SecondOfDoubleClick() && runView_.startedByClick;
    runView_.startedByClick = false;
    if (restOfStart)
        return;
    if (Run().Busy()) {
        Run().Stop();
        return;
    }
    if (runView_.starting) // a click sent while the question is open
        return;
    runView_.starting = true;
    const auto started = base::scope_exit([this] { runView_.starting = false; });
    Lbl->SetCaption("");
    Details->Hide();

    const TypedFolder chosen = FolderInField();
    const std::wstring& path = chosen.Path;
    // An empty field and the placeholder are a missing folder, not a path to judge.
    if (path.empty() || path == kPlaceholder) {
        ShowRefusal(*this, Refusal::Missing, ProtectedFolder::None, path);
        return;
    }
    if (chosen.Ambiguous) {
        ShowRefusal(*this, Refusal::Ambiguous, ProtectedFolder::None, path);
        return;
    }
    // Judged once: the folder stays open through the question, and the run starts from it.
    PreparedFolder folder = EraseRun::Prepare(path);
    if (folder.Refused() != Refusal::None) {
        ShowRefusal(*this, folder.Refused(), folder.Protection(), path);
        return;
    }

    const EraseOptions options = RunOptions();
    if (cbConfirm->Checked() && !AskBeforeRun(*this, path, options))
        return;
    StartRun(std::move(folder), path, options);
    runView_.startedByClick = true;
}

void TForm1::edDirKeyPress(vcl::TObject*, wchar_t& Key)
{
    if (Key != VK_RETURN)
        return;
    Key = 0;
    Delete->Click();
}

EraseOptions TForm1::RunOptions() const
{
    EraseOptions options;
    options.SkipMain = ToBool32(cbSkipMain->Checked());
    options.Recurse = ToBool32(cbRecurse->Checked());
    options.ReduceMem = ToBool32(cbReduceMem->Checked());
    // With no method selected (a settings file can untick them all) files go the standard way.
    if (RadioButton2->Checked())
        options.Method = EraseMethod::Secure;
    else if (RadioButton3->Checked())
        options.Method = EraseMethod::Restart;
    options.Scheme = cb->ItemIndex() == 1 ? OverwriteScheme::CustomRandomized : OverwriteScheme::DoD7Pass;
    options.Passes = static_cast<unsigned>(udPasses->Position());
    options.OnlyExtensions = RadioButton5->Checked();
    // As typed, in the list's order; the list holds 8-bit text of the ANSI code page.
    for (const std::string& item : Lb->Items())
        options.Extensions.push_back(base::WidenAnsi(item));
    return options;
}

void TForm1::StartRun(PreparedFolder folder, const std::wstring& path, const EraseOptions& options)
{
    runView_.busyHint = false;
    Delete->SetCaption(kStopCaption);
    LockRunOptions(true);
    if (cbWorkBackg->Checked())
        StartBackgroundRun(*this);
    // The box is read again when the walk is over: the user may change it during the run.
    Run().Start(std::move(folder), path, options, !cbSkipMain->Checked(), vcl::Application.Handle());
    ShowRunProgress();
    RunWatch->StartTimer(kProgressMs);
}

void TForm1::ShowRunProgress()
{
    if (!Run().Busy())
        return;
    const RunLook look = Run().Look();
    // The tooltip carries the counts while the run is a background one (the box may be ticked late).
    if (cbWorkBackg->Checked() || runView_.busyHint) {
        const std::string hint = BusyHint(look.Progress);
        if (hint != runView_.shownHint && !TrayIcon->Disposed()) {
            TrayIcon->SetHint(hint);
            runView_.shownHint = hint;
        }
        runView_.busyHint = true;
    }
    Lbl->SetCaption(look.Text);
    PlaceRunBar();
    pbRun->Show();
    if (look.Measure.Total == 0) {
        pbRun->SetMarquee(true); // "Counting…"
        return;
    }
    const std::uint64_t done = std::min(look.Measure.Done, look.Measure.Total);
    pbRun->SetPosition(static_cast<int>(done * vcl::TProgressBar::kMax / look.Measure.Total));
}

void TForm1::PlaceRunBar()
{
    // In designed pixels: a gap of 6 under the label's last line, rounded up from the laid-out one.
    const int dpi = std::max(Dpi(), 1);
    const int bottom = (static_cast<int>(Lbl->BoundsRect().bottom) * 96 + dpi - 1) / dpi;
    pbRun->SetBounds(16, bottom + 6, 545, 17);
}

void TForm1::cbSkipMainClick(vcl::TObject*)
{
    // Whether the chosen folder goes is decided at the end of the walk, by the box as it is then.
    Run().SetRemoveRoot(!cbSkipMain->Checked());
}

void TForm1::EndRun()
{
    const std::optional<RunEndReport> report = Run().End();
    if (!report)
        return; // a stray message, or not this run's end yet
    RunWatch->StopTimer();
    pbRun->Hide();
    runView_.shownHint.clear();
    Delete->SetCaption(kDeleteCaption);
    LockRunOptions(false);
    if (runView_.busyHint && !TrayIcon->Disposed())
        TrayIcon->SetHint(vcl::Application.Title());
    runView_.busyHint = false;

    Lbl->SetCaption(report->Summary);
    Details->SetVisible(report->Stayed);
    // A list that is open shows what stays now (after "Try again", say).
    if (FrmStayed && IsWindowVisible(FrmStayed->Handle()))
        ShowStayed(Run().Stayed());

    if (report->Exit) { // chosen during the run, which it stopped: now it ends the program
        Exit1->Click();
        return;
    }
    if (report->Failure) {
        vcl::Application.HandleException(report->Failure);
        return;
    }
    if (cbBeep->Checked())
        MessageBeep(0);
    if (EndOfProgramRequested(*this))
        return;
    if (cbWorkBackg->Checked())
        EndBackgroundRun(*this, report->Balloon);
    else if (!Visible()) // closed to the tray during the run: the end is said where the user is
        ShowBalloon(*this, report->Balloon.c_str());
    runView_.endBalloon = TrayIcon->BalloonVisible() ? report->Balloon : std::string();
    if (report->AwaitingRestart > 0 && AskForRestart(Handle(), report->AwaitingRestart) == RestartAnswer::Now) {
        if (!RestartSystem || !RestartSystem()) {
            const std::wstring why = base::SystemMessage(GetLastError());
            MessageBoxW(Handle(), (L"Windows could not be restarted: " + why).c_str(), nullptr, MB_OK | MB_ICONERROR);
        }
    }
    if (cbExit->Checked())
        Exit1->Click();
}

void TForm1::DetailsClick(vcl::TObject*)
{
    ShowStayed(Run().Stayed());
    FrmStayed->OnTryAgain = [this] { RunAgain(false); };
    FrmStayed->OnRemoveAtRestart = [this] { RunAgain(true); };
}

void TForm1::RunAgain(bool atRestart)
{
    if (Run().Busy() || runView_.starting || Run().Folder().empty())
        return;
    const std::wstring path = Run().Folder();
    // The user answered the question for this folder: it is not asked again.
    PreparedFolder folder = EraseRun::Prepare(path);
    if (folder.Refused() != Refusal::None) {
        ShowRefusal(*this, folder.Refused(), folder.Protection(), path);
        return;
    }
    EraseOptions options = Run().Options();
    if (atRestart)
        options.Method = EraseMethod::Restart;
    // The user confirmed a folder, not a path: one that leads elsewhere now (a folder on its way swapped for
    // a link, the folder for another of its name) goes only on a new Yes.
    const FileIdentity identity = folder.Identity();
    if ((!identity.Known() || identity != Run().Confirmed()) && !AskAboutAnotherFolder(*this, path, options))
        return;
    Lbl->SetCaption("");
    StartRun(std::move(folder), path, options);
}

void TForm1::HoldersFound()
{
    const std::optional<std::wstring> program = Run().HoldersAnswered();
    if (!program)
        return; // an earlier search's answer, or a new run goes on
    // One program holds all that stayed: the summary, and the end's balloon while it shows, name it.
    if (!program->empty()) {
        const auto naming = [&program](std::string text) {
            const std::string refused = " could not be removed";
            const size_t at = text.find(refused);
            if (at != std::string::npos)
                text.insert(at + refused.size(), ": in use by " + base::NarrowAnsi(*program));
            return text;
        };
        Lbl->SetCaption(naming(Lbl->Caption()));
        if (!runView_.endBalloon.empty() && TrayIcon->BalloonVisible()) {
            runView_.endBalloon = naming(runView_.endBalloon);
            ShowBalloon(*this, runView_.endBalloon.c_str());
        }
    }
    if (FrmStayed && FrmStayed->Holders() == &Run().Holders())
        FrmStayed->HoldersAnswered();
}

void TForm1::RunWatchSetUp()
{
    run_.reset(new RunController(RunWatch->Handle()));
    RunWatch->OnTimer = [this](vcl::TObject*) { ShowRunProgress(); };
    RunWatch->OnMessage = [this](UINT msg, WPARAM, LPARAM) {
        if (msg == RunController::kRunEnded)
            EndRun();
        else if (msg == RunController::kHoldersFound)
            HoldersFound();
    };
}
