#pragma once
// What the walk does with one entry: asks EntryRules for its course, opens and judges it through its
// folder's handle when the course says so, and carries the course out: a folder to walk goes to the
// queue, a file or link is removed, what stays goes to Fates.

#include <string>

#include "erase/EntryCourse.h"
#include "erase/Fates.h"
#include "erase/WalkRun.h"

class EntryWork
{
  public:
    EntryWork(WalkRun& run, Fates& fates);

    // An entry as `folder`'s listing gave it.
    void Listed(WalkWorker& worker, const FolderPtr& folder, const std::wstring& name, std::uint32_t attributes);
    // A folder listed by `folder`, in a task of its own.
    void Subfolder(WalkWorker& worker, const FolderPtr& folder, const std::wstring& name);

  private:
    // The listed file goes when its delete-on-close handle closes; false when it must be opened instead.
    bool DeleteOnClose(WalkWorker& worker, WalkFolder& folder, const std::wstring& name);
    // Opens and judges the entry; the status of the open. `asFile` opens a listed file as a file, judged
    // by its name alone (kStatusFileIsADirectory when it is a folder now).
    nt::Status Judge(WalkWorker& worker, const WalkFolder& folder, const std::wstring& name, bool asFile,
                     EntryFacts& facts, NtHandle& entry, std::wstring& reported);
    // Carries out the course of an opened entry.
    void Opened(WalkWorker& worker, const FolderPtr& folder, const std::wstring& name, nt::Status status,
                EntryFacts& facts, NtHandle entry, std::wstring reported);
    void Enter(const FolderPtr& folder, const std::wstring& name, const EntryFacts& facts, NtHandle entry,
               std::wstring reported, std::uint64_t index);
    void RemoveFile(WalkWorker& worker, WalkFolder& folder, const std::wstring& name, const EntryFacts& facts,
                    NtHandle entry);
    // A preview's entry that a run would remove: counted as the run counts it, a file's size added.
    void WouldGo(HANDLE entry, bool linkOrFolder);
    // The end of an entry's removal: marked for deletion (it goes when `entry` closes), gone already, or
    // left.
    void Disposed(WalkWorker& worker, WalkFolder& folder, const std::wstring& name, bool isFolder, nt::Status status,
                  NtHandle entry);

    WalkRun& run_;
    Fates& fates_;
    const EntryRules rules_;
    const ULONG volumeSerial_;
};
