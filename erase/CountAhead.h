#pragma once
// The count ahead of a run: a listing-only pass over the chosen folder, on a thread of its own beside the
// workers, that adds up the files and folders the walk will meet and the bytes of the files it will
// remove, so that the window can show how far the run has come. It only lists: every folder is opened
// relative to its parent's handle by its exact listed name, never through a link, never on another
// volume, and judged by its handle as the walk judges it; no file is opened. It removes nothing, and what
// it holds open it holds sharing everything.

#include <atomic>
#include <cstdint>
#include <thread>

#include "erase/EraseOptions.h"
#include "erase/RootFolder.h"

// What the count has found so far; another thread reads it while the count goes on.
struct AheadTotals {
    // File entries below the chosen folder, kept or not, as the walk counts them.
    std::atomic<std::uint64_t> Files{0};
    // The chosen folder and every folder entry below it.
    std::atomic<std::uint64_t> Dirs{1};
    // The listed size of the files the options let go (secure deletion writes over them).
    std::atomic<std::uint64_t> Bytes{0};
    // Folders listed that were gone when the count came to them: the walk had removed them, with all
    // they held, which the figures above then lack. It happens where other workers got ahead of the
    // count at the start.
    std::atomic<std::uint64_t> Lost{0};
    // The count went through the whole tree: the figures above are its totals (short by what Lost held).
    std::atomic<bool> Done{false};
};

class CountAhead
{
  public:
    // `walkedDirs`, when given, is the walk's folder count: a count the walk has caught up with gives
    // up, since it could no longer tell anything before the end, and stays out of the walk's way.
    // Folders are judged with the chosen folder's care, as the walk judges them.
    CountAhead(const RootFolder& root, const EraseOptions& options, AheadTotals& totals,
               const std::atomic<bool>* runStop, const std::atomic<std::uint32_t>* walkedDirs);
    ~CountAhead(); // ends the count
    CountAhead(const CountAhead&) = delete;
    CountAhead& operator=(const CountAhead&) = delete;

    // Starts the count on its thread.
    void Start();
    // Ends the count, complete or not, and waits for its thread: nothing of the tree is open here after.
    void End();

    // The whole count on the caller's thread.
    static void Run(const RootFolder& root, const EraseOptions& options, AheadTotals& totals,
                    const std::atomic<bool>* stop = nullptr, const std::atomic<std::uint32_t>* walkedDirs = nullptr);

  private:
    const RootFolder& root_;
    const EraseOptions& options_;
    AheadTotals& totals_;
    const std::atomic<bool>* runStop_;
    const std::atomic<std::uint32_t>* walkedDirs_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
