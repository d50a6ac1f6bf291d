/*
 * Turns the argument list into a ConsoleRequest or the text of an error, without removing
 * anything. ParseConsoleArguments sorts each argument into folder or switch, cuts a switch at its
 * first colon and hands it to Apply, which fills the request and returns an error text, empty when
 * all is well. The first error is kept while the rest is still read. Checks that need the whole
 * line, such as two switches that exclude each other or a report placed inside a folder to delete,
 * come last, and only when no help was asked for and no error was found.
 */
#include "console/ConsoleSwitches.h"

#include "console/ReportPlace.h"

#include <windows.h>

#include <cwctype>
#include <optional>

namespace
{

// Both limits are also spelled out in the error texts below and in the usage text, so a change
// here has to be made there too.
constexpr unsigned kMaxWorkers = 64;
constexpr unsigned kMaxPasses = 35;

// Ordinal comparison that ignores case, so the result does not depend on the user's language
// settings.
bool SameText(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Only decimal digits, nothing around them.
std::optional<unsigned> Number(std::wstring_view text)
{
    // Six digits give at most 999999, so the sum below cannot overflow. Zero passes here; the
    // callers check the range.
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    unsigned value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        // "35" goes 0, 3, then 3 * 10 + 5 = 35.
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    return value;
}

std::wstring Trimmed(std::wstring_view text)
{
    // Drops blanks, tabs and the other control characters at both ends, as they all sort at or
    // below the blank; text of nothing else comes back empty.
    std::size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ')
        ++first;
    while (last > first && text[last - 1] <= L' ')
        --last;
    return std::wstring(text.substr(first, last - first));
}

// ".tmp;.log" as the Filters page's list would hold it: one entry per name between semicolons.
std::vector<std::wstring> ExtensionList(std::wstring_view text)
{
    std::vector<std::wstring> list;
    std::size_t at = 0;
    // The last entry has no semicolon after it: end becomes the size and at the size plus one,
    // which ends the loop. ".tmp; ;.log" gives two entries, as the blank one is dropped.
    while (at <= text.size()) {
        std::size_t end = text.find(L';', at);
        if (end == std::wstring_view::npos)
            end = text.size();
        std::wstring entry = Trimmed(text.substr(at, end - at));
        if (!entry.empty())
            list.push_back(std::move(entry));
        at = end + 1;
    }
    return list;
}

// One switch without its "/" or "-", split at its first ":".
std::wstring Apply(std::wstring_view name, std::optional<std::wstring_view> value, ConsoleRequest& request,
                   bool& secure, bool& restart)
{
    // Messages show the switch with "/" even when it was typed with "-", in the letter case it was
    // typed in.
    const std::wstring shown = L"/" + std::wstring(name);
    // Called after the field is set: the error it may return makes the whole command line wrong,
    // so the value already stored does not matter.
    const auto noValue = [&]() -> std::wstring {
        return value ? L"The switch " + shown + L" takes no value." : std::wstring();
    };
    if (name == L"?") {
        request.Help = true;
        return {};
    }
    if (SameText(name, L"Y")) {
        request.Yes = true;
        return noValue();
    }
    if (SameText(name, L"Preview")) {
        request.Preview = true;
        return noValue();
    }
    if (SameText(name, L"KeepFolder")) {
        request.KeepFolder = true;
        request.Options.SkipMain = kBool32True;
        return noValue();
    }
    if (SameText(name, L"TopOnly")) {
        request.Options.Recurse = kBool32False;
        return noValue();
    }
    if (SameText(name, L"Quiet")) {
        request.Quiet = true;
        return noValue();
    }
    // This and /Secure write the same Method, so the later one would win unnoticed; the two flags
    // remember that both were seen, for the check at the end of the parse.
    if (SameText(name, L"AtRestart")) {
        restart = true;
        request.Options.Method = EraseMethod::Restart;
        return noValue();
    }
    if (SameText(name, L"Only")) {
        std::vector<std::wstring> list = value ? ExtensionList(*value) : std::vector<std::wstring>();
        // No value, "/Only:" and "/Only:;" all end here, so the filter is never switched on with
        // an empty list.
        if (list.empty())
            return L"/Only needs the extensions, as in /Only:.tmp;.log";
        request.Options.OnlyExtensions = true;
        request.Options.Extensions = std::move(list);
        return {};
    }
    if (SameText(name, L"Secure")) {
        secure = true;
        request.Options.Method = EraseMethod::Secure;
        if (!value || SameText(*value, L"DoD")) {
            request.Options.Scheme = OverwriteScheme::DoD7Pass;
            return {};
        }
        constexpr std::wstring_view kRandom = L"Random:";
        // The size must be greater than the prefix, so "Random:" without a number falls through to
        // the error. For "Random:3" the part after the prefix is "3".
        if (value->size() > kRandom.size() && SameText(value->substr(0, kRandom.size()), kRandom)) {
            const std::optional<unsigned> passes = Number(value->substr(kRandom.size()));
            if (passes && *passes >= 1 && *passes <= kMaxPasses) {
                request.Options.Scheme = OverwriteScheme::CustomRandomized;
                request.Options.Passes = *passes;
                return {};
            }
        }
        return L"/Secure takes :DoD or :Random:N with N from 1 to 35.";
    }
    if (SameText(name, L"Workers")) {
        const std::optional<unsigned> workers = value ? Number(*value) : std::nullopt;
        // 0 is refused because a Workers of 0 in the request stands for the default.
        if (!workers || *workers < 1 || *workers > kMaxWorkers)
            return L"/Workers takes a number from 1 to 64, as in /Workers:4";
        request.Workers = *workers;
        return {};
    }
    if (SameText(name, L"Report")) {
        if (!value || value->empty())
            return L"/Report needs a file name, as in /Report:C:\\Logs\\purge.json";
        request.Report = std::wstring(*value);
        return {};
    }
    return L"Unknown switch: " + shown;
}

} // namespace

ParsedCommandLine ParseConsoleArguments(const std::vector<std::wstring>& args)
{
    ParsedCommandLine parsed;
    ConsoleRequest& request = parsed.Request;
    request.Options.Recurse = kBool32True;
    bool secure = false, restart = false;
    for (const std::wstring& arg : args) {
        // A folder cannot begin with "/" or "-", as it would be read as a switch.
        if (!arg.empty() && (arg[0] == L'/' || arg[0] == L'-')) {
            const std::wstring_view body = std::wstring_view(arg).substr(1);
            // Only the first colon splits, so "/Report:C:\Logs\a.json" keeps "C:\Logs\a.json"
            // whole. Without a colon, value stays unset, which Apply tells apart from an empty one
            // after "/Secure:".
            const std::size_t colon = body.find(L':');
            const std::wstring_view name = body.substr(0, colon);
            std::optional<std::wstring_view> value;
            if (colon != std::wstring_view::npos)
                value = body.substr(colon + 1);
            std::wstring error = Apply(name, value, request, secure, restart);
            if (!error.empty() && parsed.Error.empty())
                parsed.Error = std::move(error);
            continue;
        }
        request.Folders.push_back(arg);
    }
    if (request.Help || !parsed.Error.empty())
        return parsed;
    if (request.Folders.empty())
        parsed.Error = L"No folder given.";
    else if (secure && restart)
        parsed.Error = L"/Secure and /AtRestart cannot go together: a file in use cannot be overwritten.";
    else if (!request.Report.empty() && !request.Preview) {
        // A preview removes nothing, so the place of the report is checked only for a real run.
        // ReportInside looks at the disk as well as the spelling.
        for (const std::wstring& folder : request.Folders) {
            if (ReportInside(request.Report, folder)) {
                parsed.Error = L"The report \"" + request.Report + L"\" would be inside \"" + folder +
                               L"\", which is to be deleted.";
                break;
            }
        }
    }
    return parsed;
}
