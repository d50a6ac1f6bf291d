#include "erase/Fates.h"

#include <algorithm>

#include "erase/PresentEntries.h"

namespace
{

// Held by another program right now: what "Delete files after reboot" schedules.
bool InUse(nt::Status status)
{
    return status == nt::kStatusSharingViolation || status == nt::kStatusFileLockConflict;
}

// A refusal another program's hold can be behind: a sharing conflict, or for a folder a refusal of its
// removal (a host may refuse a folder that is a process's current folder so).
bool MayBeHeld(nt::Status status, bool folder)
{
    return InUse(status) || (folder && (status == nt::kStatusAccessDenied || status == nt::kStatusCannotDelete ||
                                        status == nt::kStatusDirectoryNotEmpty));
}

// Which file `handle` is.
FileIdentity IdentityOfHandle(HANDLE handle)
{
    FileIdentity identity;
    std::uint64_t volume = 0, index = 0;
    if (nt::Succeeded(nt::QueryFileIdentity(handle, volume, index)))
        identity = {volume, index};
    return identity;
}

// Which file the entry `name` of the folder `parent` is, from a handle that asks for its attributes only:
// another program's open without sharing refuses data and delete access, never that. Unknown when it
// does not open. Only asked for entries in use, for the search of what holds them.
FileIdentity IdentityOf(HANDLE parent, const std::wstring& name)
{
    NtHandle entry;
    if (!nt::OpenRelative(parent, name, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                          nt::kFileSynchronousIoNonAlert | nt::kFileOpenReparsePoint | nt::kFileOpenForBackupIntent,
                          entry)
             .Ok())
        return {};
    return IdentityOfHandle(entry.get());
}

// The folder's name relative to the chosen folder; "" for the chosen folder itself.
std::wstring NameOf(const WalkFolder& folder)
{
    return folder.parent ? RelativeName(*folder.parent, folder.name) : std::wstring();
}

} // namespace

void Fates::Left(WalkFolder& folder, const std::wstring& name, bool isFolder, StayReason reason, nt::Status status,
                 StayStep step)
{
    run_.tally.Met(isFolder);
    if (run_.atRestart && !isFolder && InUse(status)) {
        const RestartRemoval::Result result = run_.restart.Schedule(RelativeName(folder, name), false, folder.handle);
        if (result == RestartRemoval::Result::Scheduled) {
            Scheduled(folder, name, status);
            return;
        }
        if (result == RestartRemoval::Result::NotCarried) {
            reason = StayReason::NotScheduled;
            step = StayStep::Schedule;
        }
    }
    run_.tally.Left(folder, name, reason, status, step,
                    MayBeHeld(status, isFolder) ? IdentityOf(folder.handle, name) : FileIdentity{});
    Tally::Stays(folder);
}

void Fates::Complete(WalkWorker& worker, WalkFolder& folder)
{
    // A chosen folder that is a link was not entered: what its handle lists is not its own.
    if (!(folder.chosen && run_.root.IsLink()) && !run_.preview)
        SecondLook(folder, worker.chunk);
    Fate(worker, folder);
}

// What becomes of a complete folder, the chosen one included: it stays when something in it stays, goes
// at restart when all that stays in it does, and is removed otherwise. The chosen folder goes only when
// the caller still wants it to at this moment ("Skip main directory", a stop).
void Fates::Fate(WalkWorker& worker, WalkFolder& folder)
{
    if (folder.chosen) {
        run_.EndCountAhead();
        rootHeld_ = folder.held.load();
        rootAwaitsRestart_ = AwaitsRestart(folder);
        rootDone_ = true;
        if (!run_.removable || !run_.removeRoot()) {
            if (run_.removable)
                run_.removable->Close();
            return;
        }
    } else if (run_.StopAsked()) {
        Tally::FolderStays(folder);
        return;
    }
    if (AwaitsRestart(folder)) {
        // It holds only what goes at restart: it goes then too, after its entries.
        const RestartRemoval::Result result = run_.restart.Schedule(NameOf(folder), true, folder.handle);
        if (result == RestartRemoval::Result::Scheduled)
            FolderScheduled(folder, 0);
        else if (result == RestartRemoval::Result::NotCarried)
            FolderLeft(folder, StayReason::NotScheduled, 0, StayStep::Schedule);
        else
            FolderLeft(folder, StayReason::Failed, folder.chosen ? 0 : nt::kStatusDirectoryNotEmpty,
                       StayStep::Schedule);
        return;
    }
    if (folder.held) {
        // Something in it stays, so it stays too; its attributes are left as they are (not every host
        // sets a folder's read-only state back).
        Tally::FolderStays(folder);
        return;
    }
    if (run_.preview) {
        // Nothing in it stays: a run would remove it.
        if (folder.chosen)
            run_.removable->Close();
        return;
    }
    Removed(folder, DisposeFolder(worker, folder));
}

// The end of a complete folder's removal: marked (it goes when its handle closes), gone already, or left.
void Fates::Removed(WalkFolder& folder, nt::Status status)
{
    StayReason reason = StayReason::Failed;
    nt::Status kept = 0;
    if (nt::Succeeded(status) && !folder.chosen) {
        if (!run_.care.FolderMayGo(folder, reason, kept))
            FolderLeft(folder, reason, kept, StayStep::Remove);
    } else if (nt::Succeeded(status)) {
        // A folder marked for deletion goes with its last handle; where the removal itself happens then,
        // it can still fail.
        run_.removable->Close();
        if (run_.removable->StillThere())
            FolderLeft(folder, run_.root.IsLink() ? StayReason::Link : StayReason::Failed, 0, StayStep::Remove);
    } else if (!nt::Vanished(status)) {
        if (run_.atRestart && InUse(status) &&
            run_.restart.Schedule(NameOf(folder), true, folder.handle) == RestartRemoval::Result::Scheduled)
            FolderScheduled(folder, status);
        else if (folder.chosen && run_.root.IsLink())
            FolderLeft(folder, StayReason::Link, 0,
                       StayStep::Remove); // a link its handle does not show is never removed
        else                              // in use or denied, not merely holding what stayed
            FolderLeft(folder, ReasonOf(status), status,
                       folder.chosen || folder.canDelete ? StayStep::Remove : StayStep::Open);
    }
}

nt::Status Fates::DisposeFolder(WalkWorker& worker, WalkFolder& folder)
{
    const auto dispose = [&] {
        if (folder.chosen)
            return run_.removable->Remove(); // knows what the chosen folder is and may be
        return folder.canDelete ? worker.access.Dispose(folder.handle, folder.attributes) : nt::kStatusAccessDenied;
    };
    const nt::Status status = dispose();
    if (status != nt::kStatusDirectoryNotEmpty)
        return status;
    return run_.care.WaitForOthers(status, folder, worker.chunk, dispose, [this] { return run_.StopAsked(); });
}

// A removal can fail when its handle closes (a folder the user may not write to, on some hosts), and another
// program can add entries: the folder is listed again, and what it still holds beyond what is known to
// stay was to go and stays. An entry this run marked is named with why it stayed; the rest are not told
// apart from what is known to stay, so the folder stands for them.
void Fates::SecondLook(WalkFolder& folder, std::vector<unsigned char>& listing)
{
    // Entry by entry only when the folder holds more than is known to stay.
    if (CountPresent(folder, listing) <= folder.stayed)
        return;
    const EntryAccess access(run_.care, {});
    std::vector<std::wstring> refused;
    const std::uint32_t present = CountPresent(folder, listing, &access, &run_.care, &refused);
    if (present <= folder.stayed)
        return;
    const bool moved = !refused.empty() && !run_.care.StillAtItsPath(folder);
    for (const std::wstring& name : refused) {
        run_.tally.Left(folder, name, moved ? StayReason::Moved : StayReason::AccessDenied,
                        moved ? 0 : nt::kStatusAccessDenied, StayStep::Remove);
    }
    const std::uint32_t known = folder.stayed + static_cast<std::uint32_t>(refused.size());
    // After a stop what was not reached is still there: it stays because the run stopped, not because
    // anything refused it.
    if (present > known && !run_.StopAsked()) {
        run_.tally.LeftUnnamed(folder, present - known, nt::kStatusDirectoryNotEmpty);
    }
    folder.stayed = std::max(present, known); // not all of it goes at restart
    folder.held = true;
}

// An entry of `folder` scheduled for removal at restart; `refused` is the status that refused its removal
// now (0 for a folder that goes then with what it holds).
void Fates::Scheduled(WalkFolder& folder, const std::wstring& name, nt::Status refused)
{
    run_.tally.Scheduled(folder, name, refused);
}

void Fates::FolderLeft(WalkFolder& folder, StayReason reason, nt::Status status, StayStep step)
{
    run_.tally.LeftFolder(folder, reason, status, step,
                          MayBeHeld(status, true) ? IdentityOfHandle(folder.handle) : FileIdentity{});
    Tally::FolderStays(folder);
    if (folder.chosen)
        run_.removable->Close();
}

void Fates::FolderScheduled(WalkFolder& folder, nt::Status refused)
{
    if (folder.parent) {
        Scheduled(*folder.parent, folder.name, refused);
        return;
    }
    run_.tally.ScheduledFolder(folder, refused);
    run_.removable->Close();
}

bool Fates::AwaitsRestart(const WalkFolder& folder) const
{
    return run_.atRestart && folder.held && folder.stayed > 0 && folder.stayed == folder.scheduled;
}
