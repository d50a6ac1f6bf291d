#pragma once
// One erase run, from the chosen path to its outcome: the folder opened and judged once, then the walk on
// worker threads while the caller's thread stays free. The caller polls Progress() a few times a second,
// may Stop() at any moment, and takes the outcome once the run has posted its end message.

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "erase/EraseTree.h"
#include "erase/FolderChecks.h"
#include "erase/RootFolder.h"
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

// What the count ahead of the walk found: the whole tree when Known.
struct TreeTotals {
    bool Known = false;
    std::uint64_t Files = 0;
    std::uint64_t Dirs = 1;
    // The listed size of the files the options let go.
    std::uint64_t Bytes = 0;
    // Folders the walk had removed before the count came to them: the figures lack what they held.
    std::uint64_t Lost = 0;
};

struct EraseOutcome {
    RunEnd End = RunEnd::Done;
    EraseCounts Counts;
    TreeTotals Totals; // as far as the count came
    StayedList Stayed;
    std::exception_ptr Error; // what a worker caught, as it was thrown
};

// The chosen folder, opened and judged: held open from the judgement until a run starts from it, so
// that what the user was asked about is what the run erases, whatever the path names by then. A refused
// folder holds nothing and says why.
class PreparedFolder
{
  public:
    PreparedFolder(PreparedFolder&&) noexcept = default;
    PreparedFolder& operator=(PreparedFolder&&) noexcept = default;

    Refusal Refused() const { return refused_; }
    // Which folder a Refusal::Protected is.
    ProtectedFolder Protection() const { return protection_; }
    // The status of the open behind a refusal (0 when the open was not the reason).
    nt::Status Status() const { return status_; }
    // Which folder was judged (volume serial and file id), for a later run to tell whether the path still
    // leads to it; unknown for a refused folder.
    FileIdentity Identity() const;

  private:
    friend class EraseRun;
    PreparedFolder() = default;
    RootFolder root_;
    Refusal refused_ = Refusal::None;
    ProtectedFolder protection_ = ProtectedFolder::None;
    nt::Status status_ = 0;
};

struct EraseProgress {
    std::uint32_t FileCount = 0;
    std::uint32_t DirCount = 1;
    // What the count ahead has found so far; the totals once Totals.Known.
    TreeTotals Totals;
    // Secure deletion: bytes its passes have written so far, and what they write in all (the listed
    // size of the files to go times the passes).
    bool Secure = false;
    std::uint64_t Overwritten = 0;
    std::uint64_t ToWrite = 0;
    // The pass of the file written last (1-based) and the passes in all; 0 before the first write.
    unsigned Pass = 0;
    unsigned Passes = 0;
};

class EraseRun
{
  public:
    EraseRun();
    ~EraseRun(); // stops a run still going and waits for its workers
    EraseRun(const EraseRun&) = delete;
    EraseRun& operator=(const EraseRun&) = delete;

    // Opens the folder `path` names and judges it; nothing is removed.
    static PreparedFolder Prepare(const std::wstring& path);

    // Starts the run on a folder that was not refused; when it is over, `message` is posted to `notify`
    // (wParam 0, lParam 0; nothing is posted for a null `notify`). A refused folder starts nothing and posts nothing:
    // false. `removeRoot`: the chosen folder itself goes at the end unless it holds what stayed; SetRemoveRoot changes
    // it while the run goes on.
    bool Start(PreparedFolder folder, const EraseOptions& options, bool removeRoot, HWND notify, UINT message);

    bool Running() const { return running_.load(std::memory_order_acquire); }
    // Waits at most `milliseconds` for the run to end; true once it has (or when none runs). For a
    // caller without a window to post the end to.
    bool WaitForEnd(unsigned milliseconds);
    // The workers of the next run; 0 takes DefaultWorkers().
    void SetWorkers(unsigned workers) { workers_ = workers; }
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
    unsigned workers_ = 0;
    std::mutex endLock_;
    std::condition_variable ended_;
};
