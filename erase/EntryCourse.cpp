/*
 * Turns what is known of an entry into one course, touching nothing on disk. An entry may be
 * decided on twice: from its listing, and again with opened set, from its handle. The tests run in
 * order of priority, and the first that matches wins.
 */
#include "erase/EntryCourse.h"

#include <windows.h>

#include "erase/EntryAccess.h"

EntryRules::EntryRules(const EraseOptions& options, bool deleteOnClose, bool judgeByName)
    : options_(options), filter_(options.Extensions), preview_(options.Preview), deleteOnClose_(deleteOnClose),
      judgeByName_(judgeByName)
{
}

EntryCourse EntryRules::Decide(const WalkFolder& folder, const EntryFacts& entry) const
{
    if (!entry.opened) {
        if (entry.name == L"." || entry.name == L"..")
            return EntryCourse::Skip;
        if (!IsOneComponent(entry.name))
            return EntryCourse::BadName;
        // Comes before the file options, so those never keep the walk out of a folder.
        if (entry.listedFolder)
            return EntryCourse::EnterLater;
        if (!RemoveFiles(folder) || !Wanted(entry.name))
            return EntryCourse::Kept;
        // This course removes the file without a second decision, so a preview must not take it.
        if (!preview_ && entry.shortWay && deleteOnClose_)
            return EntryCourse::DeleteOnClose;
        if (entry.shortWay && judgeByName_ && !entry.filtered)
            return EntryCourse::JudgeByName; // the fewest requests where every one is a server's
        return EntryCourse::Open;
    }
    const bool isFolder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool reparse = (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (entry.moved)
        return EntryCourse::Moved;
    if (entry.link)
        return EntryCourse::Link;
    if (isFolder && !reparse)
        return entry.mayEnter ? EntryCourse::Enter : EntryCourse::NotEntered;
    // A folder still here is a reparse point: the file switches do not hold it, but the extension
    // filter does.
    if ((!isFolder && !RemoveFiles(folder)) || !Wanted(entry.name))
        return EntryCourse::Kept;
    // A file, or a link of either kind: the entry itself goes, whatever it points to stays.
    if (entry.stop)
        return EntryCourse::Stopped;
    if (!entry.canDelete)
        return EntryCourse::Denied;
    // Tested after Denied, so a preview does not count an entry it could not delete.
    if (preview_)
        return EntryCourse::WouldGo;
    return isFolder || reparse ? EntryCourse::RemoveEntry : EntryCourse::RemoveFile;
}

StayReason EntryRules::KeptReason(const WalkFolder& folder) const
{
    // Meaningful only for a kept file: if the switches let files go, the extension must have kept
    // it.
    return RemoveFiles(folder) ? StayReason::KeptExtension
           : folder.chosen     ? StayReason::KeptSkipMain
                               : StayReason::KeptRecurseOff;
}

bool EntryRules::RemoveFiles(const WalkFolder& folder) const
{
    // With SkipMain and Recurse both 0, files directly in the chosen folder go and deeper ones
    // stay.
    return folder.chosen ? options_.SkipMain == kBool32False : options_.Recurse != kBool32False;
}

bool EntryRules::Wanted(std::wstring_view name) const
{
    return !options_.OnlyExtensions || filter_.Matches(name);
}
