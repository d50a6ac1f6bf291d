/*
 * Takes a listed entry through at most two decisions: EntryRules picks a course from what the
 * listing told, and where that course needs an open, Judge fills the same EntryFacts from the
 * handle and Opened asks the rules again and acts on the answer. Subfolders return to the queue as
 * new WalkFolder objects, and what cannot go is reported to Fates. One object serves the walk's
 * workers at once, so its own fields do not change after construction; what belongs to one worker
 * comes in through WalkWorker.
 */
#include "erase/EntryWork.h"

#include <windows.h>

// The rules and the volume serial are fixed here, so run must already hold its options, care and
// root. Both references must outlive this object.
EntryWork::EntryWork(WalkRun& run, Fates& fates)
    : run_(run), fates_(fates),
      rules_(run.options, run.care.DeleteOnCloseTakesTheEntry(), run.care.JudgesListedFilesByName()),
      volumeSerial_(run.root.VolumeSerial())
{
}

void EntryWork::Listed(WalkWorker& worker, const FolderPtr& folder, const std::wstring& name, std::uint32_t attributes)
{
    EntryFacts facts;
    facts.name = name;
    facts.listedFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.shortWay = worker.method->TakesTheShortWay();
    facts.filtered = worker.access.FiltersAttributes();
    NtHandle entry;
    std::wstring reported;
    switch (rules_.Decide(*folder, facts)) {
    case EntryCourse::Skip:
        return;
    case EntryCourse::BadName:
        fates_.Left(*folder, name, facts.listedFolder, StayReason::BadName, nt::kStatusObjectNameInvalid,
                    StayStep::Open);
        return;
    case EntryCourse::EnterLater:
        // Opened and judged as a task of its own, by whichever worker is free.
        ++folder->pending;
        // The unit is added before the push, since another worker may take the task at once; its
        // Finish would otherwise spend a unit still in use and could complete the folder too
        // early.
        run_.queue.Push({folder, name});
        return;
    case EntryCourse::Kept:
        run_.tally.Kept(*folder, name, rules_.KeptReason(*folder));
        return;
    case EntryCourse::DeleteOnClose:
        if (DeleteOnClose(worker, *folder, name))
            return;
        break;
    case EntryCourse::JudgeByName: {
        const nt::Status status = Judge(worker, *folder, name, true, facts, entry, reported);
        // Only this status leaves the entry unjudged, so the same facts go through Judge again,
        // which sets attributesKnown back to true.
        if (status != nt::kStatusFileIsADirectory) {
            Opened(worker, folder, name, status, facts, std::move(entry), std::move(reported));
            return;
        }
        break; // a folder now: judged in full
    }
    default:
        break;
    }
    const nt::Status status = Judge(worker, *folder, name, false, facts, entry, reported);
    Opened(worker, folder, name, status, facts, std::move(entry), std::move(reported));
}

void EntryWork::Subfolder(WalkWorker& worker, const FolderPtr& folder, const std::wstring& name)
{
    EntryFacts facts;
    facts.name = name;
    // Judge therefore asks for the right to list on its first open and has no need to reopen.
    facts.listedFolder = true;
    NtHandle entry;
    std::wstring reported;
    const nt::Status status = Judge(worker, *folder, name, false, facts, entry, reported);
    Opened(worker, folder, name, status, facts, std::move(entry), std::move(reported));
}

// Removes in a single call, without Judge or Disposed, and counts the file itself, also when it
// had vanished already. Failures other than the three that return false are recorded in Fates and
// return true, so that Listed does not open the entry again.
bool EntryWork::DeleteOnClose(WalkWorker& worker, WalkFolder& folder, const std::wstring& name)
{
    const nt::Status status = worker.access.DeleteFileOnClose(folder.handle, name);
    if (nt::Succeeded(status) || nt::Vanished(status)) {
        run_.tally.Met(false);
        return true;
    }
    // A read-only file, or a folder now: opened and judged.
    if (status == nt::kStatusCannotDelete || status == nt::kStatusAccessDenied || status == nt::kStatusFileIsADirectory)
        return false;
    fates_.Left(folder, name, false, ReasonOf(status), status, StayStep::Open);
    return true;
}

nt::Status EntryWork::Judge(WalkWorker& worker, const WalkFolder& folder, const std::wstring& name, bool asFile,
                            EntryFacts& facts, NtHandle& entry, std::wstring& reported)
{
    EntryAccess& access = worker.access;
    facts.opened = true;
    facts.attributesKnown = !asFile;
    nt::Status status = 0;
    if (asFile) {
        // Its attributes are read only when the mark is refused, as a read-only file refuses it.
        status = access.OpenFile(folder.handle, name, entry, facts.canDelete);
        if (status == nt::kStatusFileIsADirectory)
            return status;
        facts.gone = nt::Vanished(status);
        if (nt::Succeeded(status))
            status = access.JudgeName(entry.get(), name, folder.reported, facts.link, facts.moved, reported);
    } else {
        EntryAccess::Inspection inspection;
        bool list = facts.listedFolder;
        // Opens at most twice. For an entry listed as a file that is now a plain folder, attempt 0
        // opens with list false and Inspect reports the directory bit; list turns true, attempt 1
        // opens again, and the loop ends because list is already set.
        for (int attempt = 0;; ++attempt) {
            status = access.Open(folder.handle, name, list, entry, facts.canDelete);
            facts.gone = nt::Vanished(status);
            if (nt::Succeeded(status))
                status = access.Inspect(entry.get(), name, folder.reported, inspection, reported);
            // On failure the attributes stay unfilled, so Opened has to check gone and the status
            // before it reads them.
            if (!nt::Succeeded(status))
                return status;
            // Listed as a file, a folder now: open it again with the right to list it.
            if ((inspection.Attributes & FILE_ATTRIBUTE_DIRECTORY) && !list && !inspection.Alien &&
                !(inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) && attempt == 0) {
                list = true;
                continue;
            }
            break;
        }
        facts.attributes = inspection.Attributes;
        facts.link = inspection.Alien;
        facts.moved = inspection.Moved;
    }
    if (!nt::Succeeded(status) || facts.moved || facts.link)
        return status;
    const bool isFolder = (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!isFolder) {
        facts.link = run_.care.LinkedOutside(entry.get());
    } else if (!(facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // A folder to enter is on the volume of the folder listing it, not a mount of another one.
        facts.notEntered = StayReason::OtherVolume;
        // If the serials differ, MayEnter is not called and the reason set above stands. A root
        // serial of 0 switches the comparison off, which leaves the answer to MayEnter alone.
        facts.mayEnter =
            (volumeSerial_ == 0 || nt::QueryVolumeSerial(entry.get()) == volumeSerial_) &&
            run_.care.MayEnter(folder.handle, folder.index, name, entry.get(), reported, facts.index, facts.notEntered);
    }
    // Read last, so that a stop asked for during the open and the checks still reaches the
    // decision in Opened.
    facts.stop = run_.StopAsked();
    return status;
}

// A vanished entry has a failed status too, so gone is tested first: the entry counts as met
// instead of left, with the listing as the only source for its type.
void EntryWork::Opened(WalkWorker& worker, const FolderPtr& folder, const std::wstring& name, nt::Status status,
                       EntryFacts& facts, NtHandle entry, std::wstring reported)
{
    if (facts.gone) {
        run_.tally.Met(facts.listedFolder);
        return;
    }
    if (!nt::Succeeded(status)) {
        fates_.Left(*folder, name, facts.listedFolder, ReasonOf(status), status, StayStep::Open);
        return;
    }
    const bool isFolder = (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool reparse = (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    switch (rules_.Decide(*folder, facts)) {
    case EntryCourse::Moved:
        fates_.Left(*folder, name, isFolder || facts.listedFolder, StayReason::Moved, 0, StayStep::Open);
        break;
    case EntryCourse::Link:
        fates_.Left(*folder, name, isFolder || facts.listedFolder, StayReason::Link, 0, StayStep::Open);
        break;
    case EntryCourse::NotEntered:
        fates_.Left(*folder, name, true, facts.notEntered, 0, StayStep::Open);
        break;
    case EntryCourse::Enter:
        Enter(folder, name, facts, std::move(entry), std::move(reported), facts.index);
        break;
    case EntryCourse::Kept:
        run_.tally.Kept(*folder, name, rules_.KeptReason(*folder));
        break;
    case EntryCourse::Denied:
        fates_.Left(*folder, name, isFolder, StayReason::AccessDenied, nt::kStatusAccessDenied, StayStep::Open);
        break;
    case EntryCourse::WouldGo:
        WouldGo(entry.get(), isFolder || reparse);
        break;
    case EntryCourse::RemoveEntry: {
        // A link of either kind, or a folder that is one: the entry itself goes, whatever the method.
        const nt::Status disposed = worker.access.Dispose(entry.get(), facts.attributes);
        Disposed(worker, *folder, name, isFolder, disposed, std::move(entry));
        break;
    }
    case EntryCourse::RemoveFile:
        RemoveFile(worker, *folder, name, facts, std::move(entry));
        break;
    default: // Stopped: it stays, uncounted
        break;
    }
}

// Keeps the judged handle open, so the folder listed later is the one that was judged. The empty
// name in the task makes TreeWalk list it. If only this subfolder's unit is left on the parent,
// pending goes from 1 to 2 here, back to 1 when EnterSubfolder finishes, and to 0 once the child
// completes.
void EntryWork::Enter(const FolderPtr& folder, const std::wstring& name, const EntryFacts& facts, NtHandle entry,
                      std::wstring reported, std::uint64_t index)
{
    run_.tally.Met(true);
    auto child = std::make_shared<WalkFolder>();
    child->parent = folder;
    // The plain value for calls, read before entry is moved into owned, which closes it. The
    // chosen folder has no owned handle, as RootFolder keeps that.
    child->handle = entry.get();
    child->owned = std::move(entry);
    child->name = name;
    child->reported = std::move(reported);
    child->index = index;
    child->attributes = facts.attributes;
    child->canDelete = facts.canDelete;
    // The child holds the parent's unit for it until it is complete.
    ++folder->pending;
    run_.queue.Push({std::move(child), {}});
}

void EntryWork::RemoveFile(WalkWorker& worker, WalkFolder& folder, const std::wstring& name, const EntryFacts& facts,
                           NtHandle entry)
{
    if (!facts.attributesKnown) {
        const nt::Status status = worker.access.DisposeFile(entry.get(), name);
        Disposed(worker, folder, name, false, status, std::move(entry));
        return;
    }
    // Both callbacks refer to this call's folder and name, so the method must not keep them after
    // Remove returns.
    FileToGo file{folder.handle,
                  name,
                  entry.get(),
                  facts.attributes,
                  [&] { return RelativeName(folder, name); },
                  [&] { return run_.care.StillAtItsPath(folder); }};
    FileEnd end = worker.method->Remove(file);
    switch (end.kind) {
    case FileEnd::Kind::Marked:
        Disposed(worker, folder, name, false, 0, end.marked.valid() ? std::move(end.marked) : std::move(entry));
        break;
    case FileEnd::Kind::Gone:
        run_.tally.Met(false);
        break;
    case FileEnd::Kind::Stays:
        fates_.Left(folder, name, false, end.reason, end.status, end.step);
        break;
    case FileEnd::Kind::Stopped:
        Tally::Stays(folder); // the file stays, uncounted
        break;
    }
}

void EntryWork::WouldGo(HANDLE entry, bool linkOrFolder)
{
    run_.tally.Met(linkOrFolder);
    // A size that cannot be read adds nothing, though the file is still counted; the test for
    // above 0 keeps the cast in range.
    LARGE_INTEGER size{};
    if (!linkOrFolder && GetFileSizeEx(entry, &size) && size.QuadPart > 0)
        run_.tally.AddBytes(static_cast<std::uint64_t>(size.QuadPart));
}

// A success hands the handle to the host care, because the entry goes only when it closes;
// TreeWalk::Finish calls LetGo with the same worker's care before it releases the folder's unit.
// An entry that vanished is counted alike, but has nothing to hand over.
void EntryWork::Disposed(WalkWorker& worker, WalkFolder& folder, const std::wstring& name, bool isFolder,
                         nt::Status status, NtHandle entry)
{
    if (nt::Succeeded(status)) {
        run_.tally.Met(isFolder);
        run_.care.Marked(worker.care.get(), run_.tally, folder, name, isFolder, std::move(entry));
    } else if (nt::Vanished(status)) {
        run_.tally.Met(isFolder);
    } else {
        fates_.Left(folder, name, isFolder, ReasonOf(status), status, StayStep::Remove);
    }
}
