#include "ui/RunController.h"

#include <algorithm>
#include <utility>

#include "base/AnsiText.h"
#include "report/RunSummary.h"
#include "report/StayedText.h"

namespace
{

constexpr char kBalloonEnd[] = "Finished!";
constexpr wchar_t kRestartToFinish[] = L" \u2014 restart Windows to finish";

// What the balloon at a run's end says: a stopped run says so, in the summary's words.
std::string EndBalloonText(const EraseOutcome& outcome)
{
    return outcome.End == RunEnd::Stopped ? SummaryText(outcome) : kBalloonEnd + WhatStayedParts(outcome.Counts);
}

} // namespace

RunController::RunController(HWND window) : window_(window) {}

void RunController::Start(PreparedFolder folder, const std::wstring& path, const EraseOptions& options, bool removeRoot,
                          HWND taskbarWindow)
{
    folder_ = path;
    confirmed_ = folder.Identity();
    options_ = options;
    run_ = std::make_unique<EraseRun>();
    start_ = GetTickCount64();
    exitAfter_ = false;
    pace_ = {};
    taskbar_.Busy(taskbarWindow);
    run_->Start(std::move(folder), options, removeRoot, window_, kRunEnded);
}

void RunController::Stop()
{
    if (run_)
        run_->Stop();
}

void RunController::StopForExit()
{
    if (!run_)
        return;
    exitAfter_ = true;
    run_->Stop();
}

void RunController::SetRemoveRoot(bool removeRoot)
{
    if (run_)
        run_->SetRemoveRoot(removeRoot);
}

RunLook RunController::Look()
{
    RunLook look;
    look.Progress = run_->Progress();
    const std::uint64_t elapsed = GetTickCount64() - start_;
    look.Measure = MeasureOf(look.Progress);
    pace_.Look(elapsed, look.Progress.FileCount, look.Measure);
    look.Text = ProgressText(look.Progress, elapsed, folder_, pace_);
    if (look.Measure.Total != 0)
        taskbar_.Measure(std::min(look.Measure.Done, look.Measure.Total), look.Measure.Total);
    return look;
}

std::optional<RunEndReport> RunController::End()
{
    if (!run_ || run_->Running())
        return std::nullopt; // a stray message, or not this run's end yet
    taskbar_.Idle();
    EraseOutcome outcome = run_->Take();
    run_.reset();

    RunEndReport report;
    // Entries that go at the restart (the chosen folder among them when it waits for them): the summary
    // says the run is not over until then.
    report.AwaitingRestart = outcome.Counts.RestartCount;
    const std::string summary =
        SummaryText(outcome) + (report.AwaitingRestart > 0 ? base::NarrowAnsi(kRestartToFinish) : std::string());
    // The field may have been cleared or typed into since: the summary names its own folder.
    report.Summary = base::NarrowAnsi(folder_) + ": " + summary;
    const bool stopped = outcome.End == RunEnd::Stopped;
    const bool anythingStayed = !outcome.Stayed.Empty() || outcome.Counts.LeftCount > 0 ||
                                outcome.Counts.KeptCount > 0 || outcome.Counts.RestartCount > 0 ||
                                outcome.Counts.PartlyOverwrittenCount > 0;
    report.Stayed = anythingStayed || stopped; // a stopped run has what it did not reach to tell
    notReached_ = stopped ? NotReachedText(outcome) : std::wstring();
    stayed_ = std::move(outcome.Stayed);
    SYSTEMTIME ended{};
    GetLocalTime(&ended);
    stayedHeader_ = StayedHeader(folder_, ended, base::WidenAnsi(summary));
    left_ = outcome.Counts.LeftCount;
    holders_.Start(stayed_, [window = window_] { PostMessageW(window, kHoldersFound, 0, 0); });

    report.Balloon = EndBalloonText(outcome);
    report.Exit = std::exchange(exitAfter_, false);
    if (outcome.End == RunEnd::Failed)
        report.Failure = outcome.Error;
    return report;
}

std::optional<std::wstring> RunController::HoldersAnswered()
{
    if (run_ || !holders_.Take())
        return std::nullopt; // an earlier search's answer, or a new run goes on
    std::wstring program = holders_.SoleProgram();
    if (left_ != stayed_.Identified().size())
        program.clear(); // something could not be removed for another reason
    return program;
}
