/*
 * Runs one erase on a thread of its own. Prepare opens and judges the folder, Start moves its open
 * root into a Shared block and starts the thread, and Take joins that thread and moves the outcome
 * out. While the walk goes on, Progress reads only atomics and values fixed before the start. The
 * shared_ pointer itself is not guarded, so Start, Progress and Take belong on one thread.
 */
#include "erase/EraseRun.h"

#include "erase/NtFiles.h"
#include "erase/SecureOverwrite.h"
#include "erase/WorkQueue.h"
#include "erase/wine/ChooseHostCare.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

namespace
{

constexpr char kRunFailed[] = "The erase run failed.";

// What a worker caught, kept as it was thrown; a failure without words of its own gets the run's.
std::exception_ptr CaughtFailure()
{
    // Call it only inside a catch handler: with no exception being handled, the bare throw ends
    // the program.
    try {
        throw;
    } catch (const std::exception& error) {
        if (*error.what())
            return std::current_exception();
    } catch (...) {
    }
    return std::make_exception_ptr(std::runtime_error(kRunFailed));
}

} // namespace

// Owned by the EraseRun and the thread together. root and outcome are plain fields that belong to
// the thread until it is joined.
struct EraseRun::Shared {
    RootFolder root;
    EraseOutcome outcome;
    std::atomic<std::uint32_t> files{0};
    std::atomic<std::uint32_t> dirs{1};
    std::atomic<std::uint64_t> overwritten{0};
    // Both numbers share one atomic, so a reader cannot mix two writes: pass 3 of 7 is stored as
    // 775, and 775 >> 8 gives 3, 775 & 0xFF gives 7.
    std::atomic<std::uint32_t> pass{0}; // pass << 8 | passes
    AheadTotals totals;
    bool secure = false;
    unsigned passes = 0;
};

namespace
{

TreeTotals TotalsOf(const AheadTotals& totals)
{
    TreeTotals seen;
    // Loaded first and with acquire, so the figures below are not read earlier than the flag that
    // calls them whole.
    seen.Known = totals.Done.load(std::memory_order_acquire);
    seen.Files = totals.Files.load(std::memory_order_relaxed);
    seen.Dirs = totals.Dirs.load(std::memory_order_relaxed);
    seen.Bytes = totals.Bytes.load(std::memory_order_relaxed);
    seen.Lost = totals.Lost.load(std::memory_order_relaxed);
    return seen;
}

} // namespace

EraseRun::EraseRun() = default;

// The thread uses members through this, and destroying a joinable std::thread ends the program, so
// the join must come first.
EraseRun::~EraseRun()
{
    Stop();
    if (worker_.joinable())
        worker_.join();
}

FileIdentity PreparedFolder::Identity() const
{
    FileIdentity identity;
    if (root_.Valid() && !nt::Succeeded(nt::QueryFileIdentity(root_.Handle(), identity.Volume, identity.Index)))
        identity = {};
    return identity;
}

PreparedFolder EraseRun::Prepare(const std::wstring& path)
{
    PreparedFolder folder;
    RootFolder& root = folder.root_;
    const auto refuse = [&folder](Refusal refusal, nt::Status status = 0) {
        folder.root_.Close();
        folder.refused_ = refusal;
        folder.status_ = status;
        return std::move(folder);
    };
    if (path.empty())
        return refuse(Refusal::Missing);
    if (!IsAbsolutePath(path))
        return refuse(Refusal::NotAbsolute);
    const nt::Status opened = root.Open(path, ChooseHostCare());
    // Tested before the status, so a volume root is refused as Protected even when its open
    // failed.
    if (root.IsVolumeRoot()) {
        folder.protection_ = ProtectedFolder::VolumeRoot;
        return refuse(Refusal::Protected, opened);
    }
    if (opened == nt::kStatusAccessDenied)
        return refuse(Refusal::AccessDenied, opened);
    if (opened == kStatusAmbiguousName)
        return refuse(Refusal::Ambiguous, opened);
    if (!nt::Succeeded(opened))
        return refuse(Refusal::Missing, opened);
    folder.protection_ = ProtectionOf(root);
    if (folder.protection_ != ProtectedFolder::None)
        return refuse(Refusal::Protected);
    return folder;
}

bool EraseRun::Start(PreparedFolder folder, const EraseOptions& options, bool removeRoot, HWND notify, UINT message)
{
    if (folder.refused_ != Refusal::None || !folder.root_.Valid())
        return false;
    // Waits for an earlier run without stopping it; assigning to a joinable thread would end the
    // program. stop_ is cleared only afterwards, so an earlier Stop still holds for that run.
    if (worker_.joinable())
        worker_.join();
    shared_ = std::make_shared<Shared>();
    shared_->root = std::move(folder.root_);
    shared_->secure = options.Method == EraseMethod::Secure;
    shared_->passes = PassesOf(options.Scheme, options.Passes);
    stop_.store(false);
    removeRoot_.store(removeRoot);
    // Set before the thread exists, or a very short run could clear it first and seem to run
    // forever.
    running_.store(true, std::memory_order_release);
    const unsigned workers = workers_ ? workers_ : DefaultWorkers();
    worker_ = std::thread([this, shared = shared_, options, notify, message, workers] {
        // Nothing may leave this thread: a failure ends the run and travels in the outcome.
        try {
            EraseControls controls;
            controls.Stop = &stop_;
            controls.Workers = workers;
            controls.FilesSoFar = &shared->files;
            controls.DirsSoFar = &shared->dirs;
            controls.Stayed = &shared->outcome.Stayed;
            controls.WriteDone = [raw = shared.get()](unsigned pass, unsigned passes, std::uint64_t bytes) {
                raw->overwritten.fetch_add(bytes, std::memory_order_relaxed);
                raw->pass.store(pass << 8 | (passes & 0xFF), std::memory_order_relaxed);
            };
            controls.Totals = &shared->totals;
            shared->outcome.Counts = EraseChosenFolder(shared->root, options, controls, [this] {
                return removeRoot_.load(std::memory_order_relaxed) && !stop_.load(std::memory_order_relaxed);
            });
            const bool stopped = shared->outcome.Counts.Stopped || stop_.load(std::memory_order_relaxed);
            shared->outcome.End = stopped ? RunEnd::Stopped : RunEnd::Done;
        } catch (...) {
            shared->outcome.End = RunEnd::Failed;
            shared->outcome.Error = CaughtFailure();
        }
        shared->outcome.Totals = TotalsOf(shared->totals);
        shared->root.Close();
        {
            // Without the lock, the flag could change between WaitForEnd's test and its sleep, and
            // the notification would be missed until the timeout.
            std::lock_guard lock(endLock_);
            running_.store(false, std::memory_order_release);
        }
        ended_.notify_all();
        if (notify)
            PostMessageW(notify, message, 0, 0);
    });
    return true;
}

bool EraseRun::WaitForEnd(unsigned milliseconds)
{
    std::unique_lock lock(endLock_);
    return ended_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this] { return !running_.load(std::memory_order_acquire); });
}

EraseProgress EraseRun::Progress() const
{
    EraseProgress progress;
    if (shared_) {
        progress.FileCount = shared_->files.load(std::memory_order_relaxed);
        progress.DirCount = shared_->dirs.load(std::memory_order_relaxed);
        progress.Totals = TotalsOf(shared_->totals);
        progress.Secure = shared_->secure;
        progress.Overwritten = shared_->overwritten.load(std::memory_order_relaxed);
        // Grows while the count ahead goes on: 1000 bytes found so far and 7 passes give 7000.
        progress.ToWrite = progress.Totals.Bytes * shared_->passes;
        const std::uint32_t pass = shared_->pass.load(std::memory_order_relaxed);
        progress.Pass = pass >> 8;
        progress.Passes = pass & 0xFF;
    }
    return progress;
}

EraseOutcome EraseRun::Take()
{
    // The join also makes the thread's plain writes to outcome visible here. A second Take finds
    // no shared_ and returns a default outcome.
    if (worker_.joinable())
        worker_.join();
    if (!shared_)
        return {};
    EraseOutcome outcome = std::move(shared_->outcome);
    shared_.reset();
    return outcome;
}
