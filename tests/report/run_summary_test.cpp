// The words of a run's end and progress: the counts, what stayed, what goes at the next restart, a stop
// and what it did not reach, how far the run has come and how fast, and what secure deletion wrote.
#include "report/RunSummary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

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
         "Stopped: Processed (4) Files in (1) Directories \x97 the rest was not deleted \x97 1 kept by "
         "the options",
         " \x97 1 kept by the options"},
        {[] {
             EraseOutcome stopped = Outcome(27878, 141, 2, 0, 0, RunEnd::Stopped);
             stopped.Counts.PartlyOverwrittenCount = 1;
             return stopped;
         }(),
         "Stopped: Processed (27878) Files in (141) Directories \x97 the rest was not deleted \x97 2 could not be "
         "removed \x97 1 left partly overwritten",
         " \x97 2 could not be removed \x97 1 left partly overwritten"},
    };
    ASSERT_EQ(1252u, GetACP());
    for (const auto& c : cases) {
        EXPECT_EQ(c.summary, SummaryText(c.outcome));
        EXPECT_EQ(c.parts, WhatStayedParts(c.outcome.Counts));
    }
}

// The thousands separator of the user's locale (the test prefix's is en-US).
TEST(RunSummary, CountsCarryTheLocalesThousandsSeparator)
{
    wchar_t separator[8] = {};
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8), 0);
    ASSERT_STREQ(L",", separator);
    const struct {
        std::uint64_t number;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {27878, "27,878"}, {1234567, "1,234,567"}, {4294967296ull, "4,294,967,296"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, GroupedNumber(c.number));
    EraseProgress progress;
    progress.FileCount = 123456;
    progress.DirCount = 1001;
    EXPECT_EQ("Removed (123,456) Files in (1,001) Directories", CountsText(progress));
}

// The progress lines: the folder, the counts with "Counting…" until the total is known and then the
// percentage of it, files per second and elapsed time, the time left once steady, and for secure
// deletion what was written of what is to be written with the pass.
TEST(RunSummary, ProgressSaysHowFarTheRunHasComeOfWhatWasCounted)
{
    EraseProgress counting;
    counting.FileCount = 1200;
    counting.DirCount = 30;
    counting.Totals.Files = 4000;
    counting.Totals.Dirs = 90;

    EraseProgress known = counting;
    known.Totals.Known = true;
    known.Totals.Files = 5678;
    known.Totals.Dirs = 140; // 1,230 of 5,818 entries: 21%

    EraseProgress secure = known;
    secure.Secure = true;
    secure.Totals.Bytes = 300ull * 1024 * 1024;
    secure.ToWrite = 7 * secure.Totals.Bytes;
    secure.Overwritten = 1024ull * 1024 * 1024;
    secure.Pass = 3;
    secure.Passes = 7;

    RunPace none;
    RunPace steady; // 500 files and 500 entries a second, for six seconds: 2,818 of 5,818 to go at 6 s
    for (std::uint64_t ms = 0; ms <= 6000; ms += 250)
        steady.Look(ms, ms / 2, {ms / 2, 5818});

    const std::string dash = " \x97 ";
    const struct {
        const char* what;
        const EraseProgress& progress;
        const RunPace& pace;
        std::uint64_t elapsedMs;
        std::string text;
    } cases[] = {
        {"counting", counting, none, 7000,
         "Deleting folders... Please wait... C:\\Data\\Old\r\nRemoved (1,200) Files in (30) Directories" + dash +
             "Counting\x85 4,000 files in 90 folders so far\r\n0:07 elapsed"},
        {"counted, steady", known, steady, 65999,
         "Deleting folders... Please wait... C:\\Data\\Old\r\nRemoved (1,200) Files in (30) Directories" + dash +
             "21% of 5,678 files in 140 folders\r\n500 files/s" + dash + "1:05 elapsed" + dash + "0:06 left"},
        {"secure", secure, none, 3725000,
         "Deleting folders... Please wait... C:\\Data\\Old\r\nRemoved (1,200) Files in (30) Directories" + dash +
             "48% of 5,678 files in 140 folders\r\n1:02:05 elapsed\r\n1.00 GB of 2.05 GB overwritten" + dash +
             "pass 3 of 7"},
    };
    ASSERT_EQ(1252u, GetACP());
    for (const auto& c : cases)
        EXPECT_EQ(c.text, ProgressText(c.progress, c.elapsedMs, L"C:\\Data\\Old", c.pace)) << c.what;
}

// The time left shows only once the pace is steady: the total known for a while, the measure moving at
// a pace that does not jump.
TEST(RunPace, TheTimeLeftShowsOnceThePaceIsSteady)
{
    const struct {
        const char* what;
        std::uint64_t knownFromMs; // the total is known from here on
        std::uint64_t untilMs;     // the last look
        bool halvesDiffer;         // the pace of the window's second half is four times the first's
        std::optional<std::uint64_t> left;
    } cases[] = {
        {"the total not known yet", 99999, 6000, false, std::nullopt},
        {"known for less than the steady time", 4000, 6000, false, std::nullopt},
        {"known and steady", 1000, 6000, false, 94}, // 100 a second, 9,400 of 10,000 to go
        {"a pace that jumps", 0, 6000, true, std::nullopt},
    };
    for (const auto& c : cases) {
        RunPace pace;
        std::uint64_t done = 0;
        for (std::uint64_t ms = 0; ms <= c.untilMs; ms += 250) {
            pace.Look(ms, done, {done, ms >= c.knownFromMs ? 10000u : 0u});
            done += c.halvesDiffer && ms >= c.untilMs - 2500 ? 100 : 25;
        }
        EXPECT_EQ(c.left, pace.SecondsLeft()) << c.what;
    }
    RunPace early;
    early.Look(0, 0, {});
    early.Look(500, 40, {});
    EXPECT_EQ(std::nullopt, early.FilesPerSecond()); // before a second has passed
    early.Look(2000, 400, {});
    EXPECT_EQ(200u, early.FilesPerSecond());
}

// The bar's measure: entries, or the bytes secure deletion writes; nothing before the total, never 100%
// while the run goes on.
TEST(RunPace, TheMeasureIsEntriesOrBytesToWrite)
{
    EraseProgress progress;
    progress.FileCount = 50;
    progress.DirCount = 5;
    EXPECT_EQ(std::nullopt, PercentOf(MeasureOf(progress)));
    progress.Totals.Known = true;
    progress.Totals.Files = 100;
    progress.Totals.Dirs = 10;
    EXPECT_EQ(50u, PercentOf(MeasureOf(progress)));
    progress.FileCount = 200; // more than was counted: the tree grew
    EXPECT_EQ(99u, PercentOf(MeasureOf(progress)));
    progress.Secure = true;
    progress.Overwritten = 25;
    progress.ToWrite = 100;
    EXPECT_EQ(25u, PercentOf(MeasureOf(progress)));
}

// After a stop: what the run did not reach, from the count ahead, for the top of "What stayed".
TEST(RunSummary, AStoppedRunSaysWhatItDidNotReach)
{
    EraseOutcome outcome = Outcome(1000, 10, 1, 0, 0, RunEnd::Stopped);
    EXPECT_EQ(L"not reached: what the run had not come to, not deleted", NotReachedText(outcome));
    outcome.Totals.Known = true;
    outcome.Totals.Files = 28878;
    outcome.Totals.Dirs = 151;
    // The count can only miss what the run removed before it came there: a floor.
    EXPECT_EQ(L"not reached, not deleted: at least 27,878 files in 141 folders", NotReachedText(outcome));
}

} // namespace
