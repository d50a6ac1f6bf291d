/*
 * Turns a run's progress into a percentage, a file rate and an estimate of the seconds left.
 * MeasureOf picks the unit, and its result goes both to PercentOf and to Look, which keeps a
 * sliding window of samples. FilesPerSecond and SecondsLeft read that window without changing it,
 * so their answers stand still until the next Look.
 */
#include "report/RunPace.h"

#include <algorithm>

RunMeasure MeasureOf(const EraseProgress& progress)
{
    RunMeasure measure;
    if (progress.Secure) {
        measure.Done = progress.Overwritten;
        measure.Total = progress.Totals.Known ? progress.ToWrite : 0;
        return measure;
    }
    measure.Done = std::uint64_t{progress.FileCount} + progress.DirCount;
    measure.Total = progress.Totals.Known ? progress.Totals.Files + progress.Totals.Dirs : 0;
    return measure;
}

std::optional<unsigned> PercentOf(const RunMeasure& measure)
{
    if (measure.Total == 0)
        return std::nullopt;
    const std::uint64_t done = std::min(measure.Done, measure.Total);
    // 50 of 200 gives 25; 200 of 200 gives 100, which is cut to 99.
    return static_cast<unsigned>(std::min<std::uint64_t>(done * 100 / measure.Total, 99));
}

void RunPace::Look(std::uint64_t elapsedMs, std::uint64_t files, const RunMeasure& measure)
{
    // Set once: the wait in SecondsLeft counts from the first look with a total.
    if (measure.Total != 0 && !knownAt_)
        knownAt_ = elapsedMs;
    total_ = measure.Total;
    samples_.push_back({elapsedMs, files, measure.Done});
    // One sample older than the window stays: it gives the window's start.
    while (samples_.size() > 2 && samples_[1].ms + kWindowMs <= elapsedMs)
        samples_.pop_front();
}

std::optional<std::uint64_t> RunPace::FilesPerSecond() const
{
    if (samples_.size() < 2)
        return std::nullopt;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    if (last.ms < 1000 || last.ms == first.ms)
        return std::nullopt;
    // The min keeps the unsigned difference from wrapping if the count ever falls. 600 files in
    // 4,000 ms give 150.
    return (last.files - std::min(first.files, last.files)) * 1000 / (last.ms - first.ms);
}

std::optional<std::uint64_t> RunPace::SecondsLeft() const
{
    if (!knownAt_ || total_ == 0 || samples_.size() < 3)
        return std::nullopt;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    if (last.ms < *knownAt_ + kSteadyMs || last.ms - first.ms < kSteadyMs || last.done <= first.done)
        return std::nullopt;
    // The sample nearest the middle of the window splits it in two halves to compare.
    const std::uint64_t middleMs = first.ms + (last.ms - first.ms) / 2;
    const Sample* middle = &first;
    for (const Sample& sample : samples_)
        if (sample.ms <= middleMs)
            middle = &sample;
    // With no sample strictly inside the window, one half would last 0 ms and its pace would
    // divide by zero.
    if (middle->ms == first.ms || middle->ms == last.ms)
        return std::nullopt;
    const double early = static_cast<double>(middle->done - first.done) / static_cast<double>(middle->ms - first.ms);
    const double late = static_cast<double>(last.done - middle->done) / static_cast<double>(last.ms - middle->ms);
    // An early pace of 10 against a late one of 4 is refused, since 10 is more than twice 4.
    if (early <= 0 || late <= 0 || early > 2 * late || late > 2 * early)
        return std::nullopt;
    const double perMs = static_cast<double>(last.done - first.done) / static_cast<double>(last.ms - first.ms);
    const std::uint64_t left = total_ - std::min(last.done, total_);
    // Adding 0.999 before the cut rounds up: 500 left at 0.2 per ms is 2.5 s, shown as 3.
    return static_cast<std::uint64_t>(static_cast<double>(left) / perMs / 1000.0 + 0.999);
}
