#include "erase/EraseRun.h"

#include "erase/WorkQueue.h"

#include <algorithm>
#include <exception>

namespace
{

// Opens the chosen folder and judges it; the folder stays open in `root` when nothing refuses it.
Refusal Judge(const std::wstring& path, RootFolder& root, ProtectedFolder& protection)
{
    protection = ProtectedFolder::None;
    if (path.empty())
        return Refusal::Missing;
    if (!IsAbsolutePath(path))
        return Refusal::NotAbsolute;
    const nt::Status opened = root.Open(path, RunsUnderWine());
    if (root.IsVolumeRoot()) {
        protection = ProtectedFolder::VolumeRoot;
        return Refusal::Protected;
    }
    if (opened == nt::kStatusAccessDenied)
        return Refusal::AccessDenied;
    if (opened == kStatusAmbiguousName)
        return Refusal::Ambiguous;
    if (!nt::Succeeded(opened))
        return Refusal::Missing;
    protection = ProtectionOf(root);
    if (protection != ProtectedFolder::None) {
        root.Close();
        return Refusal::Protected;
    }
    return Refusal::None;
}

} // namespace

struct EraseRun::Shared {
    RootFolder root;
    EraseOutcome outcome;
    std::atomic<std::uint32_t> files{0};
    std::atomic<std::uint32_t> dirs{1};
    std::atomic<std::uint64_t> overwritten{0};
};

EraseRun::EraseRun() = default;

EraseRun::~EraseRun()
{
    Stop();
    if (worker_.joinable())
        worker_.join();
}

Refusal EraseRun::Check(const std::wstring& path, ProtectedFolder& protection)
{
    RootFolder root;
    return Judge(path, root, protection);
}

void EraseRun::Start(const std::wstring& path, const EraseOptions& options, bool removeRoot, HWND notify, UINT message)
{
    if (worker_.joinable())
        worker_.join();
    shared_ = std::make_shared<Shared>();
    stop_.store(false);
    removeRoot_.store(removeRoot);
    EraseOutcome& outcome = shared_->outcome;
    outcome.Refused = Judge(path, shared_->root, outcome.Protection);
    if (outcome.Refused != Refusal::None) {
        PostMessageW(notify, message, 0, 0);
        return;
    }
    running_.store(true, std::memory_order_release);
    worker_ = std::thread([this, shared = shared_, options, notify, message] {
        // Nothing may leave this thread: a failure ends the run and travels in the outcome.
        try {
            EraseCallbacks callbacks;
            callbacks.Stop = &stop_;
            callbacks.Workers = DefaultWorkers();
            callbacks.FilesSoFar = &shared->files;
            callbacks.DirsSoFar = &shared->dirs;
            callbacks.Stayed = &shared->outcome.Stayed;
            callbacks.PassDone = [raw = shared.get()](std::wstring_view, unsigned, unsigned, std::uint64_t bytes) {
                raw->overwritten.fetch_add(bytes, std::memory_order_relaxed);
            };
            shared->outcome.Counts = EraseChosenFolder(shared->root, options, callbacks, [this] {
                return removeRoot_.load(std::memory_order_relaxed) && !stop_.load(std::memory_order_relaxed);
            });
            const bool stopped = shared->outcome.Counts.Stopped || stop_.load(std::memory_order_relaxed);
            shared->outcome.End = stopped ? RunEnd::Stopped : RunEnd::Done;
        } catch (const std::exception& error) {
            shared->outcome.End = RunEnd::Failed;
            shared->outcome.Error = error.what();
        } catch (...) {
            shared->outcome.End = RunEnd::Failed;
            shared->outcome.Error = "The erase run failed.";
        }
        shared->root.Close();
        running_.store(false, std::memory_order_release);
        PostMessageW(notify, message, 0, 0);
    });
}

EraseProgress EraseRun::Progress() const
{
    EraseProgress progress;
    if (shared_) {
        progress.FileCount = shared_->files.load(std::memory_order_relaxed);
        progress.DirCount = shared_->dirs.load(std::memory_order_relaxed);
        progress.Overwritten = shared_->overwritten.load(std::memory_order_relaxed);
    }
    return progress;
}

EraseOutcome EraseRun::Take()
{
    if (worker_.joinable())
        worker_.join();
    if (!shared_)
        return {};
    EraseOutcome outcome = std::move(shared_->outcome);
    shared_.reset();
    return outcome;
}
