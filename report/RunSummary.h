#pragma once
// The words a run is reported in: the progress lines while it goes, the summary line at its end, and
// what stayed (the tail of both the summary and the background run's "Finished!" balloon). In the ANSI
// code page, as the label and the balloon show them.

#include <cstdint>
#include <string>

#include "erase/EraseRun.h"
#include "report/RunPace.h"

// A count with the thousands separator of the user's locale ("27,878").
std::string GroupedNumber(std::uint64_t number);

// " — 2 could not be removed — 1 kept by the options — 3 will be removed at restart — 1 left partly
// overwritten", each part only when its count is not zero.
std::string WhatStayedParts(const EraseCounts& counts);

// "Processed (120) Files in (14) Directories" with WhatStayedParts; a stopped run's starts with
// "Stopped: " and says that the rest was not deleted.
std::string SummaryText(const EraseOutcome& outcome);

// What a stopped run did not reach, for the top of the list of what stayed: "at least 27,878 files in
// 141 folders" once the count ahead had been through the whole tree.
std::wstring NotReachedText(const EraseOutcome& outcome);

// The lines of the label while a run goes on:
//   Deleting folders... Please wait... C:\Data\Old
//   Removed (1,200) Files in (30) Directories — 21% of 5,678 files in 140 folders   (or "Counting…")
//   1,234 files/s — 0:07 elapsed — 0:25 left
//   0.97 GB of 2.10 GB overwritten — pass 3 of 7                                   (secure deletion)
std::string ProgressText(const EraseProgress& progress, std::uint64_t elapsedMs, const std::wstring& folder,
                         const RunPace& pace);

// "Removed (12) Files in (3) Directories".
std::string CountsText(const EraseProgress& progress);
