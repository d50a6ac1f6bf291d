#pragma once
// One run of the engine as the window has it: started from a judged folder, watched while it goes, and at
// its end turned into one report the window shows. It keeps what the last run left (the list of what
// stayed and the search for what holds it) for "Details", "Try again" and "Remove at restart".
// The window's thread never waits for the run: the run posts kRunEnded to the window given at creation,
// the search for holders kHoldersFound.

#include <windows.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "erase/EraseRun.h"
#include "holders/HolderLookup.h"
#include "report/RunPace.h"
#include "ui/TaskbarProgress.h"

// What stayed of the last run, as the list of it shows it (owned by the controller).
struct StayedView {
    const StayedList& List;
    const std::wstring& Header;     // the first line of the list's copy: folder, end, summary
    const HolderLookup& Holders;    // who holds what stayed in use
    const std::wstring& NotReached; // after a stop: what the run did not reach
};

// What the window says and does at a run's end, in its order: the status line, the list of what stayed,
// then the program's end (Exit chosen during the run) or the failure, then the balloon and the restart.
struct RunEndReport {
    std::string Summary;               // the status line: the run's folder and the summary (ANSI)
    bool Stayed = false;               // something stayed, or a stop left something unreached: "Details"
    std::string Balloon;               // what the tray balloon says of the end
    std::uint32_t AwaitingRestart = 0; // entries that go when Windows restarts
    bool Exit = false;                 // Exit was chosen during the run, which stopped it: the program ends
    std::exception_ptr Failure;        // set when the run failed unexpectedly: what was thrown then
};

// A look at a run going on, for its progress line, bar and tooltip.
struct RunLook {
    EraseProgress Progress;
    std::string Text;   // the progress line
    RunMeasure Measure; // the bar's measure; Total 0 while the run still counts
};

class RunController
{
  public:
    static constexpr UINT kRunEnded = WM_APP + 1;
    static constexpr UINT kHoldersFound = WM_APP + 2;

    // `window` hears of the run's end and of the search's answer.
    explicit RunController(HWND window);

    // A run is going on: from its start until its end has been taken.
    bool Busy() const { return run_ != nullptr; }
    // Starts the run of `folder` (judged, and confirmed by the user as `path`) with `options`; whether the
    // chosen folder itself goes is `removeRoot` until SetRemoveRoot says otherwise. The taskbar button of
    // `taskbarWindow` shows the run.
    void Start(PreparedFolder folder, const std::wstring& path, const EraseOptions& options, bool removeRoot,
               HWND taskbarWindow);
    // Asks the run going on to stop; nothing when none is.
    void Stop();
    // Exit was chosen during a run: it stops, and its end report says to end the program.
    void StopForExit();
    void SetRemoveRoot(bool removeRoot);
    // How far the run going on has come (only while Busy); the taskbar button shows it too.
    RunLook Look();
    // The run's end, when kRunEnded was this run's: nothing for a stray message or a run still going.
    // Starts the search for what holds the entries in use.
    std::optional<RunEndReport> End();

    // The search for holders answered (kHoldersFound): nothing when the answer is an earlier search's or
    // a new run goes on; else the one program that holds everything that could not be removed, "" when
    // that is not so.
    std::optional<std::wstring> HoldersAnswered();

    // The last run (or the one going on): its folder as the field named it, the folder the user confirmed
    // and the options it was asked for.
    const std::wstring& Folder() const { return folder_; }
    const FileIdentity& Confirmed() const { return confirmed_; }
    const EraseOptions& Options() const { return options_; }
    StayedView Stayed() const { return {stayed_, stayedHeader_, holders_, notReached_}; }
    const HolderLookup& Holders() const { return holders_; }

  private:
    HWND window_;
    std::unique_ptr<EraseRun> run_; // the run going on, if any
    std::uint64_t start_ = 0;       // GetTickCount64 at its start
    std::wstring folder_;
    FileIdentity confirmed_;
    EraseOptions options_;
    bool exitAfter_ = false;
    RunPace pace_;
    TaskbarProgress taskbar_;
    StayedList stayed_;
    std::wstring notReached_;
    std::wstring stayedHeader_;
    std::uint32_t left_ = 0; // how many entries the last run could not remove
    HolderLookup holders_;
};
