/*
 * Counts what a walk meets, leaves, keeps and schedules, and records what stays in an optional
 * StayedList. Report does the recording for files, and ReportFolder leads folders to it; it holds
 * stayedLock_ while IndexOf names the folder and the entry is added. Left and LeftFolder only
 * count and report, whereas Kept and Scheduled also mark the folder as held through Stays.
 */
#include "erase/Tally.h"

#include <vector>

Tally::Tally(StayedList* stayed, std::atomic<std::uint32_t>* filesSoFar, std::atomic<std::uint32_t>* dirsSoFar)
    : stayed_(stayed), filesSoFar_(filesSoFar), dirsSoFar_(dirsSoFar)
{
}

void Tally::Met(bool folder)
{
    if (folder) {
        const std::uint32_t dirs = ++dirs_;
        if (dirsSoFar_)
            dirsSoFar_->store(dirs, std::memory_order_relaxed);
    } else {
        const std::uint32_t files = ++files_;
        if (filesSoFar_)
            filesSoFar_->store(files, std::memory_order_relaxed);
    }
}

void Tally::Left(WalkFolder& folder, std::wstring_view name, StayReason reason, nt::Status status, StayStep step,
                 FileIdentity identity)
{
    if (reason == StayReason::PartlyOverwritten)
        ++damaged_;
    else
        ++left_;
    Report(folder, name, reason, status, step, identity);
}

void Tally::LeftFolder(WalkFolder& folder, StayReason reason, nt::Status status, StayStep step, FileIdentity identity)
{
    ++left_;
    ReportFolder(folder, reason, status, step, identity);
}

// Adds `count` to the total but makes a single report on the folder, so the list can hold fewer
// entries than left_ counts.
void Tally::LeftUnnamed(WalkFolder& folder, std::uint32_t count, nt::Status status)
{
    left_ += count;
    ReportFolder(folder, StayReason::Failed, status, StayStep::Remove);
}

void Tally::Kept(WalkFolder& folder, std::wstring_view name, StayReason reason)
{
    // Counts the file as met here, so a separate Met call for it would count it twice.
    Met(false);
    ++kept_;
    Report(folder, name, reason, 0, StayStep::None);
    Stays(folder);
}

void Tally::Scheduled(WalkFolder& folder, std::wstring_view name, nt::Status refused)
{
    ++scheduled_;
    // A `refused` of 0 means that no removal was refused, so no step is named.
    Report(folder, name, StayReason::AtRestart, refused, refused ? StayStep::Remove : StayStep::None);
    ++folder.scheduled;
    Stays(folder);
}

void Tally::Stays(WalkFolder& folder)
{
    folder.held = true;
    ++folder.stayed;
}

void Tally::FolderStays(WalkFolder& folder)
{
    // The topmost folder has no parent to hold back.
    if (folder.parent)
        Stays(*folder.parent);
}

void Tally::ScheduledFolder(WalkFolder& folder, nt::Status refused)
{
    ++scheduled_;
    ReportFolder(folder, StayReason::AtRestart, refused, refused ? StayStep::Remove : StayStep::None);
}

void Tally::Report(WalkFolder& folder, std::wstring_view name, StayReason reason, nt::Status status, StayStep step,
                   FileIdentity identity)
{
    if (!stayed_)
        return;
    std::lock_guard lock(stayedLock_);
    // A full list only counts the entry, so naming its folder would grow the list for nothing; the
    // index is then not stored.
    const std::uint32_t in = stayed_->Full() ? StayedList::kChosen : IndexOf(folder);
    stayed_->Add({std::wstring(name), reason, status, step, in}, identity);
}

void Tally::ReportFolder(WalkFolder& folder, StayReason reason, nt::Status status, StayStep step, FileIdentity identity)
{
    if (folder.chosen)
        Report(folder, {}, reason, status, step, identity);
    else
        Report(*folder.parent, folder.name, reason, status, step, identity);
}

std::uint32_t Tally::IndexOf(WalkFolder& folder)
{
    // With stayedLock_ held: the folder is named in the list (with the folders above it that are not yet)
    // at its first use.
    std::vector<WalkFolder*> unnamed;
    // Climbs to the first folder already named, or to the chosen one. For a\b\c with a named, it
    // collects c and b, then adds b under a and c under b, since AddFolder needs the parent's
    // index first.
    WalkFolder* at = &folder;
    for (; !at->chosen && at->stayedIndex == WalkFolder::kNotInStayed; at = at->parent.get())
        unnamed.push_back(at);
    std::uint32_t index = at->chosen ? StayedList::kChosen : at->stayedIndex;
    for (auto it = unnamed.rbegin(); it != unnamed.rend(); ++it)
        index = (*it)->stayedIndex = stayed_->AddFolder(index, (*it)->name);
    return index;
}
