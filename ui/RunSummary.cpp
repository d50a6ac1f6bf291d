/*
 * Turns a run's counters into the ANSI lines the window and the tray show. The fixed wording is
 * formatted into small stack buffers, and the optional parts are appended as strings that bring
 * their own leading dash, so an absent part leaves no stray separator.
 */
#include "ui/RunSummary.h"

#include "base/AnsiText.h"

#include <windows.h>

#include <shlwapi.h>

#include <cstdio>

namespace
{

constexpr char kDeleting[] = "Deleting folders... Please wait...";
constexpr char kStopped[] = "Stopped: ";

// The dash is no ASCII character, so its bytes depend on the code page and are converted at run
// time.
std::string Dash()
{
    return base::NarrowAnsi(L" \u2014 ");
}

std::string Part(std::uint32_t count, const char* words)
{
    if (count == 0)
        return {};
    return Dash() + std::to_string(count) + words;
}

} // namespace

std::string WhatStayedParts(const EraseCounts& counts)
{
    return Part(counts.LeftCount, " could not be removed") + Part(counts.KeptCount, " kept by the options") +
           Part(counts.RestartCount, " will be removed at restart");
}

std::string SummaryText(const EraseOutcome& outcome)
{
    // Room for the largest counts: 36 characters of wording, two numbers of up to 10 digits and
    // the final null make 57.
    char text[80];
    std::snprintf(text, sizeof text, "Processed (%u) Files in (%u) Directories",
                  static_cast<unsigned>(outcome.Counts.FileCount), static_cast<unsigned>(outcome.Counts.DirCount));
    const std::string stopped = outcome.End == RunEnd::Stopped ? kStopped : "";
    return stopped + text + WhatStayedParts(outcome.Counts);
}

std::string CountsText(const EraseProgress& progress)
{
    char text[80];
    std::snprintf(text, sizeof text, "Removed (%u) Files in (%u) Directories",
                  static_cast<unsigned>(progress.FileCount), static_cast<unsigned>(progress.DirCount));
    return text;
}

std::string ProgressText(const EraseProgress& progress, std::uint64_t elapsedMs)
{
    // Whole seconds, rounded down, and minutes that run on past the hour: 3,725,000 ms gives 3725
    // s and so "62:05".
    const std::uint64_t seconds = elapsedMs / 1000;
    char time[32];
    std::snprintf(time, sizeof time, "%u:%02u", static_cast<unsigned>(seconds / 60),
                  static_cast<unsigned>(seconds % 60));
    std::string text = std::string(kDeleting) + " " + CountsText(progress) + Dash() + time;
    if (progress.Overwritten > 0) {
        char amount[32] = {};
        StrFormatByteSize64A(static_cast<LONGLONG>(progress.Overwritten), amount, sizeof amount); // "1.20 GB"
        text += Dash() + amount + " overwritten";
    }
    return text;
}
