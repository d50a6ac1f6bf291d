#pragma once
// One erase run, from the chosen path to its outcome: the checks before anything goes, then the walk on
// worker threads while the caller's thread stays free. The caller polls Progress() a few times a second,
// may Stop() at any moment, and takes the outcome once the run has posted its end message.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "erase/EraseTree.h"
#include "erase/FolderChecks.h"
#include "erase/Stayed.h"

// Why a chosen folder is refused before anything of it goes.
enum class Refusal {
    None,
    NotAbsolute,  // not a full path: it would name a different folder in every process
    Missing,      // no such folder ("Directory does not exist!")
    AccessDenied, // there, but may not be opened
    Ambiguous,    // a twin differing only in letter case (or trailing blanks and dots under Wine)
    Protected,    // see EraseOutcome::Protection
};

enum class RunEnd {
    Done,
    Stopped, // by Stop(): nothing was removed after it, the chosen folder stays
    Failed,  // a worker failed unexpectedly; `Error` says what
};

struct EraseOutcome {
    Refusal Refused = Refusal::None;
    ProtectedFolder Protection = ProtectedFolder::None;
    RunEnd End = RunEnd::Done;
    EraseCounts Counts;
    StayedList Stayed;
    std::string Error;
};

struct EraseProgress {
    std::uint32_t FileCount = 0;
    std::uint32_t DirCount = 1;
    // Bytes the passes of secure deletion have written so far.
    std::uint64_t Overwritten = 0;
};

class EraseRun
{
  public:
    EraseRun();
    ~EraseRun(); // stops a run still going and waits for its workers
    EraseRun(const EraseRun&) = delete;
    EraseRun& operator=(const EraseRun&) = delete;

    // The checks before a run, on their own (for a question to the user before Start): nothing is
    // removed. `protection` says which folder a Refusal::Protected is.
    static Refusal Check(const std::wstring& path, ProtectedFolder& protection);

    // Checks `path` and, unless refused, starts the run. When the run is over (at once for a refusal),
    // `message` is posted to `notify` (wParam 0, lParam 0). `removeRoot`: the chosen folder itself goes
    // at the end unless it holds what stayed; SetRemoveRoot changes it while the run goes on.
    void Start(const std::wstring& path, const EraseOptions& options, bool removeRoot, HWND notify, UINT message);

    bool Running() const { return running_.load(std::memory_order_acquire); }
    EraseProgress Progress() const;
    void SetRemoveRoot(bool remove) { removeRoot_.store(remove, std::memory_order_relaxed); }
    // Asks the run to stop; returns at once. No removal starts after this call.
    void Stop() { stop_.store(true, std::memory_order_relaxed); }

    // The outcome of the run that ended; waits for its workers (they have ended when the message came).
    EraseOutcome Take();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> removeRoot_{true};
};
