/*
 * Workers share one stack of tasks under one lock, and a handler may push more while it runs. So
 * an empty stack alone doesn't end the run: the busy count must be zero too. The first exception
 * is kept until the threads are joined.
 */
#include "erase/WorkQueue.h"

#include <algorithm>
#include <thread>

unsigned DefaultWorkers()
{
    // An unknown processor count is reported as 0 and gives 2; 16 gives 8.
    return std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
}

void WorkQueue::Push(WalkTask task)
{
    std::lock_guard lock(lock_);
    tasks_.push_back(std::move(task));
    wake_.notify_one();
}

void WorkQueue::Drain(unsigned workers, const std::function<TaskHandler()>& makeWorker)
{
    if (workers <= 1) {
        Work(makeWorker);
    } else {
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < workers; ++i)
            threads.emplace_back([this, &makeWorker] { Work(makeWorker); });
        for (std::thread& thread : threads)
            thread.join();
    }
    if (failure_)
        std::rethrow_exception(failure_);
}

void WorkQueue::Work(const std::function<TaskHandler()>& makeWorker)
{
    bool busy = false; // this worker holds a task
    try {
        const TaskHandler handle = makeWorker();
        for (;;) {
            WalkTask task;
            {
                std::unique_lock lock(lock_);
                // A stop request wakes nobody by itself: a sleeper sees it when a busy worker
                // finishes and notifies.
                wake_.wait(lock, [this] { return !tasks_.empty() || Over(); });
                if (Over() || tasks_.empty()) {
                    for (WalkTask& left : tasks_)
                        Release(std::move(left.folder));
                    tasks_.clear();
                    wake_.notify_all();
                    return;
                }
                task = std::move(tasks_.back());
                tasks_.pop_back();
                ++busy_;
                busy = true;
            }
            handle(task);
            // Let go outside the lock, so that closing a folder doesn't hold up the other workers.
            Release(std::move(task.folder));
            std::lock_guard lock(lock_);
            --busy_;
            busy = false;
            if (tasks_.empty() && busy_ == 0)
                finished_ = true; // nothing left that could make more work
            wake_.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(lock_);
        if (!failure_)
            failure_ = std::current_exception();
        // When makeWorker throws, no task was taken and there is nothing to count back.
        if (busy)
            --busy_;
        wake_.notify_all();
    }
}
