#pragma once
// The words a run is reported in: the progress line while it goes, the summary line at its end, and
// what stayed (the tail of both the summary and the background run's "Finished!" balloon). In the ANSI
// code page, as the label and the balloon show them.

#include <cstdint>
#include <string>

#include "erase/EraseRun.h"

// " — 2 could not be removed — 1 kept by the options — 3 will be removed at restart", each part only
// when its count is not zero.
std::string WhatStayedParts(const EraseCounts& counts);

// "Processed (120) Files in (14) Directories" with WhatStayedParts, after "Stopped: " for a stopped run.
std::string SummaryText(const EraseOutcome& outcome);

// "Deleting folders... Please wait... Removed (12) Files in (3) Directories — 0:07", and what the
// passes of secure deletion have written so far when they have written anything.
std::string ProgressText(const EraseProgress& progress, std::uint64_t elapsedMs);

// "Removed (12) Files in (3) Directories".
std::string CountsText(const EraseProgress& progress);
