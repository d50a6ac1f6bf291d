#pragma once
// The queue of an erase run's work and the workers that share it. A task lists the next chunk of a
// folder or opens and judges one of its subfolders; the newest task is taken first, so few folders are
// open at once. The run is over when no task is left and no worker is busy, when a stop is asked, or
// when a task failed: the tasks left are then dropped and their folders stay.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "erase/WalkFolder.h"

struct WalkTask {
    FolderPtr folder;
    std::wstring name; // empty: list the next chunk of `folder`
};

// How many workers a run of the program takes: the logical processors, at least 2, at most 8 (the wine
// server or the disk sets the pace beyond a few). "Reduce memory usage" always takes one.
unsigned DefaultWorkers();

class WorkQueue
{
  public:
    explicit WorkQueue(const std::atomic<bool>* stop) : stop_(stop) {}

    void Push(WalkTask task);

    // What one worker does with a task; each worker makes its own, with what it keeps between tasks.
    using TaskHandler = std::function<void(WalkTask&)>;

    // Hands every task to a worker until the run is over, on `workers` threads (1: the caller's). A
    // failure of a worker ends the run and is rethrown here, once every worker has stopped.
    void Drain(unsigned workers, const std::function<TaskHandler()>& makeWorker);

    bool StopAsked() const { return stop_ && stop_->load(std::memory_order_relaxed); }

  private:
    void Work(const std::function<TaskHandler()>& makeWorker);
    bool Over() const { return finished_ || failure_ || StopAsked(); }

    const std::atomic<bool>* stop_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<WalkTask> tasks_; // newest last
    unsigned busy_ = 0;
    bool finished_ = false;
    std::exception_ptr failure_;
};
