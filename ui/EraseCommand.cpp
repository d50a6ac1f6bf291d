// The erase command behind the "Delete" button: from the path field to a run on the engine's own
// threads, its progress while it goes, and at its end the summary and the actions that the options ask
// for. The window's thread never waits for the run: the run posts its end to RunWatch.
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
#include "report/RunPace.h"
#include "report/RunSummary.h"
#include "ui/HolderLookup.h"
#include "ui/RestartOffer.h"
#include "ui/RunQuestion.h"
#include "ui/TaskbarProgress.h"
#include "ui/WhatStayed.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

namespace
{

constexpr wchar_t kPlaceholder[] = L"<DIR>";
constexpr char kBalloonStart[] = "Erasing folders in background...";
constexpr char kHintBusy[] = "Erasing...";
constexpr char kBalloonEnd[] = "Finished!";
constexpr wchar_t kRestartToFinish[] = L" \u2014 restart Windows to finish";
constexpr char kDeleteCaption[] = "&Delete";
// During a run: the options behind "&Standard file deletion" are read-only then, so its key is free.
constexpr char kStopCaption[] = "&Stop";
constexpr int kBalloonSeconds = 10;
constexpr UINT kProgressMs = 250;
constexpr UINT kRunEnded = WM_APP + 1;
constexpr UINT kHoldersFound = WM_APP + 2;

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

// What the balloon at a run's end says: a stopped run says so, in the summary's words.
std::string EndBalloonText(const EraseOutcome& outcome)
{
    return outcome.End == RunEnd::Stopped ? SummaryText(outcome) : kBalloonEnd + WhatStayedParts(outcome.Counts);
}

// The window comes back, wherever the user left it during the run, and only then the balloon shows,
// to time out by itself.
void EndBackgroundRun(TForm1& form, const EraseOutcome& outcome)
{
    form.TrayIcon->ShowMainForm();
    if (!form.Visible())
        form.Show();
    if (form.cbBalloons->Checked())
        ShowBalloon(form, EndBalloonText(outcome).c_str());
}

// The refusal's message box; the user keeps the path to correct it, except for a missing folder.
void ShowRefusal(TForm1& form, Refusal refusal, ProtectedFolder protection, const std::wstring& path)
{
    MessageBoxW(nullptr, RefusalText(refusal, protection, path).c_str(), nullptr, MB_OK | MB_ICONERROR);
    if (refusal == Refusal::Missing || refusal == Refusal::None)
        form.edDir->Clear();
    form.edDir->SetFocus();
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

// What the window keeps of a run: the run itself while it goes, and what the last one left.
struct TForm1::RunState {
    std::unique_ptr<EraseRun> run; // the run going on, if any
    std::uint64_t start = 0;       // GetTickCount64 at its start
    std::wstring folder;           // the folder of the run going on or of the last one, as the field named it
    FileIdentity confirmed;        // which folder that was when the user confirmed it
    bool startedByClick = false;   // the last click on "Delete" started a run
    bool starting = false;         // between the click and the start: the judgement and the question
    bool exitAfter = false;        // Exit was chosen during the run
    bool busyHint = false;         // the tray tooltip shows the run
    std::string shownHint;         // the tooltip last set during the run
    TaskbarProgress taskbar;       // activity on the taskbar button
    EraseOptions options;          // what that run was asked to do
    RunPace pace;                  // how fast it goes
    StayedList stayed;             // what the last run left or kept
    std::wstring notReached;       // after a stop: what the run did not reach
    std::wstring stayedHeader;     // the first line of the list's copy: folder, end, summary
    std::uint32_t left = 0;        // how many entries the last run could not remove
    HolderLookup holders;          // who holds what the last run left in use
    std::string endBalloon;        // the balloon shown at the last run's end, "" for none
};

// A run still going stops here, before the window's components go.
TForm1::~TForm1() = default;

void TForm1::RunStateDelete::operator()(RunState* state) const
{
    delete state;
}

TForm1::RunState& TForm1::CurrentRun()
{
    if (!run_)
        run_.reset(new RunState);
    return *run_;
}

bool TForm1::Erasing() const
{
    return run_ && run_->run;
}

void TForm1::DeleteClick(vcl::TObject*)
{
    // The second press of a double click is the rest of the click before it: when that one started a
    // run (going or over already), this one neither stops it nor starts another. Any other click during
    // a run stops it ("Delete" reads "Stop" then).
    const bool restOfStart = Delete->SecondOfDoubleClick() && CurrentRun().startedByClick;
    CurrentRun().startedByClick = false;
    if (restOfStart)
        return;
    if (Erasing()) {
        StopRun();
        return;
    }
    if (CurrentRun().starting) // a click sent while the question is open
        return;
    CurrentRun().starting = true;
    const auto started = base::scope_exit([this] { CurrentRun().starting = false; });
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
    CurrentRun().folder = path;
    CurrentRun().confirmed = folder.Identity();
    StartRun(std::move(folder), options);
    CurrentRun().startedByClick = true;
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

void TForm1::StartRun(PreparedFolder folder, const EraseOptions& options)
{
    RunState& state = CurrentRun();
    state.options = options;
    state.run = std::make_unique<EraseRun>();
    state.start = GetTickCount64();
    state.exitAfter = false;
    state.busyHint = false;
    state.pace = {};
    Delete->SetCaption(kStopCaption);
    LockRunOptions(true);
    if (cbWorkBackg->Checked())
        StartBackgroundRun(*this);
    ShowRunProgress();
    RunWatch->StartTimer(kProgressMs);
    state.taskbar.Busy(vcl::Application.Handle());
    // The box is read again when the walk is over: the user may change it during the run.
    state.run->Start(std::move(folder), options, !cbSkipMain->Checked(), RunWatch->Handle(), kRunEnded);
}

void TForm1::StopRun()
{
    if (Erasing())
        run_->run->Stop();
}

bool TForm1::StopKey(const MSG& msg)
{
    // Escape in the main window stops a run.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE || !Erasing() ||
        (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd)))
        return false;
    StopRun();
    return true;
}

void TForm1::RequestExitAfterRun()
{
    if (!Erasing())
        return;
    CurrentRun().exitAfter = true;
    StopRun();
}

void TForm1::ShowRunProgress()
{
    if (!Erasing())
        return;
    RunState& state = CurrentRun();
    const EraseProgress progress = state.run->Progress();
    // The tooltip carries the counts while the run is a background one (the box may be ticked late).
    if (cbWorkBackg->Checked() || state.busyHint) {
        const std::string hint = BusyHint(progress);
        if (hint != state.shownHint && !TrayIcon->Disposed()) {
            TrayIcon->SetHint(hint);
            state.shownHint = hint;
        }
        state.busyHint = true;
    }
    const std::uint64_t elapsed = GetTickCount64() - state.start;
    const RunMeasure measure = MeasureOf(progress);
    state.pace.Look(elapsed, progress.FileCount, measure);
    Lbl->SetCaption(ProgressText(progress, elapsed, state.folder, state.pace));
    PlaceRunBar();
    pbRun->Show();
    if (measure.Total == 0) {
        pbRun->SetMarquee(true); // "Counting…"
        return;
    }
    const std::uint64_t done = std::min(measure.Done, measure.Total);
    pbRun->SetPosition(static_cast<int>(done * vcl::TProgressBar::kMax / measure.Total));
    state.taskbar.Measure(done, measure.Total);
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
    if (Erasing())
        run_->run->SetRemoveRoot(!cbSkipMain->Checked());
}

void TForm1::EndRun()
{
    if (!Erasing() || run_->run->Running())
        return; // a stray message, or not this run's end yet
    RunState& state = CurrentRun();
    RunWatch->StopTimer();
    state.taskbar.Idle();
    pbRun->Hide();
    EraseOutcome outcome = state.run->Take();
    state.run.reset();
    state.shownHint.clear();
    Delete->SetCaption(kDeleteCaption);
    LockRunOptions(false);
    if (state.busyHint && !TrayIcon->Disposed())
        TrayIcon->SetHint(vcl::Application.Title());
    state.busyHint = false;

    // Entries that go at the restart (the chosen folder among them when it waits for them): the summary
    // says the run is not over until then.
    const std::uint32_t awaitingRestart = outcome.Counts.RestartCount;
    const std::string summary =
        SummaryText(outcome) + (awaitingRestart > 0 ? base::NarrowAnsi(kRestartToFinish) : std::string());
    // The field may have been cleared or typed into since: the summary names its own folder.
    Lbl->SetCaption(base::NarrowAnsi(state.folder) + ": " + summary);
    const bool stopped = outcome.End == RunEnd::Stopped;
    const bool anythingStayed = !outcome.Stayed.Empty() || outcome.Counts.LeftCount > 0 ||
                                outcome.Counts.KeptCount > 0 || outcome.Counts.RestartCount > 0 ||
                                outcome.Counts.PartlyOverwrittenCount > 0;
    state.notReached = stopped ? NotReachedText(outcome) : std::wstring();
    state.stayed = std::move(outcome.Stayed);
    SYSTEMTIME ended{};
    GetLocalTime(&ended);
    state.stayedHeader = StayedHeader(state.folder, ended, base::WidenAnsi(summary));
    state.left = outcome.Counts.LeftCount;
    state.holders.Start(state.stayed, RunWatch->Handle(), kHoldersFound);
    Details->SetVisible(anythingStayed || stopped); // a stopped run has what it did not reach to tell
    // A list that is open shows what stays now (after "Try again", say).
    if (FrmStayed && IsWindowVisible(FrmStayed->Handle()))
        ShowWhatStayed(state.stayed, state.stayedHeader, &state.holders, state.notReached);

    if (state.exitAfter) { // chosen during the run, which it stopped: now it ends the program
        state.exitAfter = false;
        Exit1->Click();
        return;
    }
    if (outcome.End == RunEnd::Failed) {
        vcl::Application.HandleException(outcome.Error);
        return;
    }
    if (cbBeep->Checked())
        MessageBeep(0);
    if (EndOfProgramRequested(*this))
        return;
    if (cbWorkBackg->Checked())
        EndBackgroundRun(*this, outcome);
    else if (!Visible()) // closed to the tray during the run: the end is said where the user is
        ShowBalloon(*this, EndBalloonText(outcome).c_str());
    state.endBalloon = TrayIcon->BalloonVisible() ? EndBalloonText(outcome) : std::string();
    if (awaitingRestart > 0 && AskForRestart(Handle(), awaitingRestart) == RestartAnswer::Now) {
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
    RunState& state = CurrentRun();
    ShowWhatStayed(state.stayed, state.stayedHeader, &state.holders, state.notReached);
    FrmStayed->OnTryAgain = [this] { RunAgain(false); };
    FrmStayed->OnRemoveAtRestart = [this] { RunAgain(true); };
}

void TForm1::RunAgain(bool atRestart)
{
    if (Erasing() || CurrentRun().starting || CurrentRun().folder.empty())
        return;
    const std::wstring path = CurrentRun().folder;
    // The user answered the question for this folder: it is not asked again.
    PreparedFolder folder = EraseRun::Prepare(path);
    if (folder.Refused() != Refusal::None) {
        ShowRefusal(*this, folder.Refused(), folder.Protection(), path);
        return;
    }
    EraseOptions options = CurrentRun().options;
    if (atRestart)
        options.Method = EraseMethod::Restart;
    // The user confirmed a folder, not a path: one that leads elsewhere now (a folder on its way swapped for
    // a link, the folder for another of its name) goes only on a new Yes.
    const FileIdentity identity = folder.Identity();
    if ((!identity.Known() || identity != CurrentRun().confirmed) && !AskAboutAnotherFolder(*this, path, options))
        return;
    CurrentRun().confirmed = identity;
    Lbl->SetCaption("");
    StartRun(std::move(folder), options);
}

void TForm1::HoldersFound()
{
    RunState& state = CurrentRun();
    if (Erasing() || !state.holders.Take())
        return; // an earlier search's answer, or a new run goes on
    // One program holds all that stayed: the summary names it.
    const std::wstring program = state.holders.SoleProgram();
    if (!program.empty() && state.left == state.stayed.Identified().size()) {
        // The summary, and the end's balloon while it shows, name the program.
        const auto naming = [&program](std::string text) {
            const std::string refused = " could not be removed";
            const size_t at = text.find(refused);
            if (at != std::string::npos)
                text.insert(at + refused.size(), ": in use by " + base::NarrowAnsi(program));
            return text;
        };
        Lbl->SetCaption(naming(Lbl->Caption()));
        if (!state.endBalloon.empty() && TrayIcon->BalloonVisible()) {
            state.endBalloon = naming(state.endBalloon);
            ShowBalloon(*this, state.endBalloon.c_str());
        }
    }
    if (FrmStayed && FrmStayed->Holders() == &state.holders)
        FrmStayed->HoldersAnswered();
}

void TForm1::RunWatchSetUp()
{
    RunWatch->OnTimer = [this](vcl::TObject*) { ShowRunProgress(); };
    RunWatch->OnMessage = [this](UINT msg, WPARAM, LPARAM) {
        if (msg == kRunEnded)
            EndRun();
        else if (msg == kHoldersFound)
            HoldersFound();
    };
}
