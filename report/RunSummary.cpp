/*
 * Builds the texts that report a run, both while it goes and after it ends. Small helpers format
 * one number, size or time each, and the public functions join their results with dashes.
 * ProgressText takes the percentage from MeasureOf and PercentOf and the rate and time left from
 * the RunPace it is given, leaving out what these cannot tell yet. Nothing is kept between calls.
 * Texts are narrow strings in the ANSI code page, except NotReachedText, which widens its counts
 * for a wide result.
 */
#include "report/RunSummary.h"

#include "base/AnsiText.h"

#include <windows.h>

#include <shlwapi.h>

#include <cstdio>

namespace
{

constexpr char kDeleting[] = "Deleting folders... Please wait...";
constexpr char kStopped[] = "Stopped: ";

std::string Dash()
{
    // The dash is not an ASCII character, so it is converted from UTF-16 at run time instead of
    // standing in a narrow literal.
    return base::NarrowAnsi(L" \u2014 ");
}

std::string Part(std::uint32_t count, const char* words)
{
    // An empty part brings no dash either, so WhatStayedParts can join its parts without checking
    // which of them are there.
    if (count == 0)
        return {};
    return Dash() + GroupedNumber(count) + words;
}

std::string Amount(std::uint64_t bytes)
{
    char amount[32] = {};
    StrFormatByteSize64A(static_cast<LONGLONG>(bytes), amount, sizeof amount); // "1.20 GB"
    return amount;
}

// Hours appear only from 3,600 seconds on: 65 gives "1:05", 3,725 gives "1:02:05".
std::string Clock(std::uint64_t seconds)
{
    char time[32];
    if (seconds >= 3600)
        std::snprintf(time, sizeof time, "%u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                      static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    else
        std::snprintf(time, sizeof time, "%u:%02u", static_cast<unsigned>(seconds / 60),
                      static_cast<unsigned>(seconds % 60));
    return time;
}

// "1 file", "2 files".
std::string Counted(std::uint64_t count, const char* one, const char* many)
{
    return GroupedNumber(count) + ' ' + (count == 1 ? one : many);
}

std::wstring LocaleText(LCTYPE type, const wchar_t* fallback)
{
    wchar_t text[16] = {};
    // The call returns 0 when it fails, also when the value does not fit the buffer; the fallback
    // is used then.
    return GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text, static_cast<int>(std::size(text))) > 0 ? text
                                                                                                        : fallback;
}

} // namespace

std::string GroupedNumber(std::uint64_t number)
{
    // The locale's grouping ("3;0", "3;2;0") in the form NUMBERFMT takes (3, 32).
    const std::wstring grouping = LocaleText(LOCALE_SGROUPING, L"3;0");
    // Zeros and semicolons are passed over while the digits are gathered: "3;2;0" goes from 3 to 3
    // * 10 + 2 = 32, and its closing ";0" keeps it from being multiplied by ten below.
    UINT groups = 0;
    for (wchar_t c : grouping)
        if (c >= L'1' && c <= L'9')
            groups = groups * 10 + static_cast<UINT>(c - L'0');
    // "3;0" repeats groups of three; a bare "3" makes one group (NUMBERFMT: 30).
    if (groups > 0 && !(grouping.size() >= 2 && grouping.compare(grouping.size() - 2, 2, L";0") == 0))
        groups *= 10;
    // `format` holds bare pointers into these two strings, so both must live, unchanged, until
    // GetNumberFormatEx has returned.
    std::wstring decimal = LocaleText(LOCALE_SDECIMAL, L".");
    std::wstring thousand = LocaleText(LOCALE_STHOUSAND, L",");
    NUMBERFMTW format{};
    format.NumDigits = 0;
    format.LeadingZero = 1; // Wine writes nothing at all for 0 without it
    format.Grouping = groups;
    format.lpDecimalSep = decimal.data();
    format.lpThousandSep = thousand.data();
    format.NegativeOrder = 1;
    // The API takes the number as text, so a 64-bit count passes through whole. If formatting
    // fails, the plain digits are returned ungrouped.
    const std::wstring digits = std::to_wstring(number);
    wchar_t grouped[64] = {};
    if (GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, digits.c_str(), &format, grouped,
                          static_cast<int>(std::size(grouped))) <= 0)
        return std::to_string(number);
    return base::NarrowAnsi(grouped);
}

std::string WhatStayedParts(const EraseCounts& counts)
{
    return Part(counts.LeftCount, " could not be removed") + Part(counts.KeptCount, " kept by the options") +
           Part(counts.RestartCount, " will be removed at restart") +
           Part(counts.PartlyOverwrittenCount, " left partly overwritten");
}

std::string SummaryText(const EraseOutcome& outcome)
{
    // The fixed words take 36 characters and two 32-bit counts at most 10 digits each, so 57 with
    // the terminator is the longest this gets. Longer wording needs the size checked again.
    char text[80];
    std::snprintf(text, sizeof text, "Processed (%u) Files in (%u) Directories",
                  static_cast<unsigned>(outcome.Counts.FileCount), static_cast<unsigned>(outcome.Counts.DirCount));
    if (outcome.End == RunEnd::Stopped)
        return std::string(kStopped) + text + Dash() + "the rest was not deleted" + WhatStayedParts(outcome.Counts);
    return text + WhatStayedParts(outcome.Counts);
}

std::wstring NotReachedText(const EraseOutcome& outcome)
{
    const TreeTotals& totals = outcome.Totals;
    if (!totals.Known)
        return L"not reached: what the run had not come to, not deleted";
    // The run can meet entries the count did not list, so the met number is capped before the
    // unsigned subtraction: 100 counted and 120 met leave 0, not a huge number.
    const std::uint64_t files = totals.Files - std::min<std::uint64_t>(totals.Files, outcome.Counts.FileCount);
    const std::uint64_t dirs = totals.Dirs - std::min<std::uint64_t>(totals.Dirs, outcome.Counts.DirCount);
    // What the workers removed before the count listed it is missing from the count, never more: the
    // figure is a floor.
    return L"not reached, not deleted: at least " +
           base::WidenAnsi(Counted(files, "file", "files") + " in " + Counted(dirs, "folder", "folders"));
}

std::string CountsText(const EraseProgress& progress)
{
    return "Removed (" + GroupedNumber(progress.FileCount) + ") Files in (" + GroupedNumber(progress.DirCount) +
           ") Directories";
}

std::string ProgressText(const EraseProgress& progress, std::uint64_t elapsedMs, const std::wstring& folder,
                         const RunPace& pace)
{
    std::string text = kDeleting;
    // Appended piecewise: GCC 12 warns falsely (-Wrestrict) on "x" + s.
    if (!folder.empty())
        (text += ' ') += base::NarrowAnsi(folder);
    (text += "\r\n") += CountsText(progress) + Dash();
    const TreeTotals& totals = progress.Totals;
    // For secure deletion this measure is in bytes, so the percent follows the data written, while
    // the words after it still give the files and folders counted.
    const RunMeasure measure = MeasureOf(progress);
    if (const auto percent = PercentOf(measure); percent && totals.Known)
        text += std::to_string(*percent) + "% of " + Counted(totals.Files, "file", "files") + " in " +
                Counted(totals.Dirs, "folder", "folders");
    else
        text += base::NarrowAnsi(L"Counting\u2026 ") + Counted(totals.Files, "file", "files") + " in " +
                Counted(totals.Dirs, "folder", "folders") + " so far";

    text += "\r\n";
    // The rate and the time left come and go with what the pace can tell; the elapsed time between
    // them is there in every case, so the line is never empty.
    if (const auto rate = pace.FilesPerSecond())
        text += GroupedNumber(*rate) + " files/s" + Dash();
    text += Clock(elapsedMs / 1000) + " elapsed";
    if (const auto left = pace.SecondsLeft())
        text += Dash() + Clock(*left) + " left";

    if (progress.Secure) {
        (text += "\r\n") += Amount(progress.Overwritten);
        // Until the count is complete the amount to write is not final, so only the bytes written
        // so far are shown.
        if (totals.Known)
            (text += " of ") += Amount(progress.ToWrite);
        text += " overwritten";
        if (progress.Pass > 0)
            text += Dash() + "pass " + std::to_string(progress.Pass) + " of " + std::to_string(progress.Passes);
    }
    return text;
}
