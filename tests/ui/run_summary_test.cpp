// The words of a run's end and progress: the counts, what stayed, what goes at the next restart, a stop,
// and the amount the passes of secure deletion have written.
#include "ui/RunSummary.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Builds run outcomes and progress values by hand and compares the texts made from them, byte for
// byte, with no window and no erasing. The helper fills one outcome per table row, its end being
// Done unless the row says otherwise. The progress test changes a single object between two calls,
// so the order of its steps matters.
EraseOutcome Outcome(std::uint32_t files, std::uint32_t dirs, std::uint32_t left, std::uint32_t kept,
                     std::uint32_t restart, RunEnd end = RunEnd::Done)
{
    EraseOutcome outcome;
    outcome.Counts.FileCount = files;
    outcome.Counts.DirCount = dirs;
    outcome.Counts.LeftCount = left;
    outcome.Counts.KeptCount = kept;
    outcome.Counts.RestartCount = restart;
    outcome.End = end;
    return outcome;
}

TEST(RunSummary, TheSummaryAddsWhatStayedAndWhatGoesAtRestart)
{
    // A count of zero adds no part, and the parts keep one order: could not be removed, kept,
    // restart. Counts 1, 2, 3 give all of them; 0, 0, 2 only the restart part.
    const struct {
        EraseOutcome outcome;
        const char* summary;
        const char* parts; // also the tail of the "Finished!" balloon
    } cases[] = {
        {Outcome(120, 14, 0, 0, 0), "Processed (120) Files in (14) Directories", ""},
        {Outcome(3, 2, 0, 0, 2), "Processed (3) Files in (2) Directories \x97 2 will be removed at restart",
         " \x97 2 will be removed at restart"},
        {Outcome(5, 1, 1, 2, 3),
         "Processed (5) Files in (1) Directories \x97 1 could not be removed \x97 2 kept by the options \x97 3 will "
         "be removed at restart",
         " \x97 1 could not be removed \x97 2 kept by the options \x97 3 will be removed at restart"},
        {Outcome(4, 1, 0, 1, 0, RunEnd::Stopped),
         "Stopped: Processed (4) Files in (1) Directories \x97 1 kept by "
         "the options",
         " \x97 1 kept by the options"},
    };
    // The expected dash is the single byte 0x97, its place in code page 1252; elsewhere that byte
    // may mean something else.
    ASSERT_EQ(1252u, GetACP());
    for (const auto& c : cases) {
        EXPECT_EQ(c.summary, SummaryText(c.outcome));
        EXPECT_EQ(c.parts, WhatStayedParts(c.outcome.Counts));
    }
}

TEST(RunSummary, ProgressNamesWhatThePassesWroteOnlyWhenTheyWroteAnything)
{
    EraseProgress progress;
    progress.FileCount = 12;
    progress.DirCount = 3;
    // 65999 ms is 65 whole seconds, shown as 1:05: the fraction is dropped, not rounded up to
    // 1:06.
    EXPECT_EQ("Deleting folders... Please wait... Removed (12) Files in (3) Directories \x97 1:05",
              ProgressText(progress, 65999));
    progress.Overwritten = 3 * 1024 * 1024;
    const std::string secure = ProgressText(progress, 7000);
    // Position 0 makes this a prefix check; what follows the 3 is left open up to the unit.
    EXPECT_EQ(0u, secure.find("Deleting folders... Please wait... Removed (12) Files in (3) Directories \x97 0:07 "
                              "\x97 3"))
        << secure;
    EXPECT_NE(std::string::npos, secure.find(" MB overwritten")) << secure;
}

} // namespace
