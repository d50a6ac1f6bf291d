/*
 * Builds the whole JSON report in memory and only then writes it to disk, so a failure while
 * building touches no file. WriteRunReport calls ReportText, which adds one FolderJson object per
 * result and works out the overall exit code. The JSON type keeps keys in the order they are
 * added, so the order in the code is the order in the file. Failures come back as false with a
 * text in the error parameter.
 */
#include "console/RunReport.h"

#include "Version.h"
#include "base/AnsiText.h"
#include "base/NewFile.h"
#include "base/SystemMessage.h"
#include "report/StayedFields.h"
#include "report/StayedWords.h"

#include <windows.h>

#include <nlohmann/json.hpp>

namespace
{

using json = nlohmann::ordered_json;

// These words are part of the report's format: a script may compare them, so renaming one changes
// what it sees.
const char* EndName(FolderEnd end)
{
    switch (end) {
    case FolderEnd::Done:
        return "done";
    case FolderEnd::Stopped:
        return "stopped";
    case FolderEnd::Refused:
        return "refused";
    case FolderEnd::Missing:
        return "missing";
    case FolderEnd::Failed:
        return "failed";
    case FolderEnd::Declined:
        return "declined";
    case FolderEnd::NotStarted:
        return "not started";
    case FolderEnd::Previewed:
        return "previewed";
    }
    return "failed";
}

const char* HoldName(HoldKind kind)
{
    switch (kind) {
    case HoldKind::OpenFile:
        return "open file";
    case HoldKind::OpenFolder:
        return "open folder";
    case HoldKind::CurrentFolder:
        return "current folder";
    }
    return "open file";
}

std::wstring EntryPath(const std::wstring& folder, const std::wstring& relative)
{
    // An empty relative name stands for the folder itself. Otherwise one backslash joins the two:
    // "D:\" and "a" give "D:\a", "D:\Out" and "a" give "D:\Out\a".
    if (relative.empty())
        return folder;
    return folder + (folder.empty() || folder.back() != L'\\' ? L"\\" : L"") + relative;
}

json FolderJson(const FolderResult& result)
{
    const EraseCounts& counts = result.Outcome.Counts;
    json folder = {
        {"path", base::NarrowUtf8(result.Path)},
        {"end", EndName(result.End)},
        {"files", counts.FileCount},
        {"folders", counts.DirCount},
        {"couldNotBeRemoved", counts.LeftCount},
        {"keptByOptions", counts.KeptCount},
        {"scheduledAtRestart", counts.RestartCount},
        {"bytesOverwritten", result.Overwritten},
    };
    // The keys "bytes" and "reason" are left out when they do not apply, so a reader has to allow
    // for their absence.
    if (result.End == FolderEnd::Previewed)
        folder["bytes"] = counts.Bytes;
    if (!result.Reason.empty())
        folder["reason"] = base::NarrowUtf8(result.Reason);
    json stayed = json::array();
    const StayedList& list = result.Outcome.Stayed;
    // The index matters beyond this list: the holders are looked up by the entry's position, so
    // entries must not be skipped or reordered here without keeping i in step.
    for (std::size_t i = 0; i < list.Entries().size(); ++i) {
        const StayedEntry& entry = list.Entries()[i];
        const std::wstring relative = list.RelativeName(entry);
        json one = {
            {"path", base::NarrowUtf8(EntryPath(result.Path, relative))},
            {"relativePath", base::NarrowUtf8(relative)},
            {"reason", base::NarrowUtf8(StayedReason(entry))},
            {"step", base::NarrowUtf8(StayedStep(entry))},
            {"status", base::NarrowUtf8(base::StatusNumber(entry.Status))},
            {"statusText", base::NarrowUtf8(StayedSystemText(entry))},
        };
        // An entry in use: the processes found holding it, and the words the list prints for them.
        const std::wstring heldBy = result.Holders.HeldBy(i);
        if (!heldBy.empty()) {
            json holders = json::array();
            // A braced list of pairs that each start with a string becomes a JSON object, so each
            // holder is added as one object.
            for (const Holder& holder : result.Holders.HoldersOf(i))
                holders.push_back({{"program", base::NarrowUtf8(holder.Program)},
                                   {"processId", holder.ProcessId},
                                   {"holds", HoldName(holder.Kind)}});
            one["holders"] = std::move(holders);
            one["heldBy"] = base::NarrowUtf8(heldBy);
        }
        stayed.push_back(std::move(one));
    }
    folder["stayed"] = std::move(stayed);
    folder["stayedNotListed"] = list.More();
    return folder;
}

std::string ReportText(const ConsoleRequest& request, const std::vector<FolderResult>& results)
{
    // The highest code wins: folders that ended with 1 and 3 give 3, and no results give 0. It is
    // settled before the file is written, so it cannot reflect a failure to write it.
    ExitCode code = ExitCode::Done;
    json folders = json::array();
    for (const FolderResult& result : results) {
        folders.push_back(FolderJson(result));
        code = Worst(code, result.Code);
    }
    const json report = {
        {"program", "Purgewell.com"},         {"version", PURGEWELL_VERSION_STR}, {"preview", request.Preview},
        {"exitCode", static_cast<int>(code)}, {"folders", std::move(folders)},
    };
    // Indented by two blanks, with characters beyond ASCII left as UTF-8. Bytes that are not valid
    // UTF-8 are replaced; the default handler would throw and lose the report.
    return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace

bool WriteRunReport(const std::wstring& file, const ConsoleRequest& request, const std::vector<FolderResult>& results,
                    std::wstring& error)
{
    std::string text;
    try {
        text = ReportText(request, results);
    } catch (const std::exception& failure) {
        error = base::WidenAnsi(failure.what());
        return false;
    }
    // Beside the file under a name nobody can foresee, then renamed over it: a script never reads half a
    // report, and nothing someone left beside it is written through.
    base::NewFile out;
    // Each step runs only if the one before succeeded, so written still holds the first failure's
    // code when the message is made.
    unsigned long written = out.Create(file);
    if (written == ERROR_SUCCESS)
        written = out.Write(text);
    if (written == ERROR_SUCCESS)
        written = out.PutInPlace();
    if (written != ERROR_SUCCESS) {
        error = base::SystemMessage(written);
        return false;
    }
    return true;
}
