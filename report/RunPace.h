#pragma once
// How far a run has come and how fast it goes, from what the window sees at each of its looks: the
// measure of the progress bar (entries, or for secure deletion the bytes to write), files per second
// over the last seconds, and the time left once the pace is steady.

#include <cstdint>
#include <deque>
#include <optional>

#include "erase/EraseRun.h"

// `Done` of `Total`; Total is 0 while the count ahead of the run goes on.
struct RunMeasure {
    std::uint64_t Done = 0;
    std::uint64_t Total = 0;
};

// Entries met of the entries counted; for secure deletion, bytes written of the bytes to write.
RunMeasure MeasureOf(const EraseProgress& progress);

// Whole percent of a measure, at most 99 while the run goes on (the total is what was counted ahead:
// the tree may change meanwhile); nothing before the total is known.
std::optional<unsigned> PercentOf(const RunMeasure& measure);

class RunPace
{
  public:
    // The pace is taken over this much of the run's latest time.
    static constexpr std::uint64_t kWindowMs = 5000;
    // The time left shows once the total has been known, and the pace measured, this long.
    static constexpr std::uint64_t kSteadyMs = 3000;

    // What the run had done `elapsedMs` after its start.
    void Look(std::uint64_t elapsedMs, std::uint64_t files, const RunMeasure& measure);

    // Files per second over the latest seconds; nothing before a second has passed.
    std::optional<std::uint64_t> FilesPerSecond() const;
    // Seconds left at the latest pace, once it is steady: the total known for kSteadyMs, the measure
    // moving, and the two halves of the latest time within a factor of two of each other.
    std::optional<std::uint64_t> SecondsLeft() const;

  private:
    struct Sample {
        std::uint64_t ms, files, done;
    };
    std::deque<Sample> samples_;
    std::uint64_t total_ = 0;
    std::optional<std::uint64_t> knownAt_; // when the total was first seen
};
