#include "erase/EraseTree.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "erase/ChooseFileMethod.h"
#include "erase/ExtensionFilter.h"
#include "erase/FolderListing.h"
#include "erase/RestartRemoval.h"
#include "erase/Tally.h"
#include "erase/WalkFolder.h"
#include "erase/WorkQueue.h"

namespace
{

// One listing request fills this much; a worker holds one such chunk while it handles its entries.
constexpr ULONG kListingSize = 64 * 1024;
// How long a folder whose entries another handle still holds on their way out waits for them: in steps.
constexpr int kOthersLetGoWaits = 200;
constexpr DWORD kOthersLetGoStepMs = 5;

// Held by another program right now: what "Delete files after reboot" schedules.
bool InUse(nt::Status status)
{
    return status == nt::kStatusSharingViolation || status == nt::kStatusFileLockConflict;
}

// A refusal another program's hold can be behind: a sharing conflict, or for a folder a refusal of its
// removal (Wine refuses a folder that is a process's current folder so).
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

// An entry marked for deletion whose handle is not closed yet.
struct MarkedHandle {
    NtHandle handle;
    std::wstring name;
    bool isFolder = false;
};

// With the name guard, marked entries of one folder are closed a few at a time, right after a look at
// the folder's path (see TreeWalk::CloseMarked).
constexpr size_t kMarkedBatch = 32;

// What each worker has of its own.
struct Worker {
    explicit Worker(EntryAccess entryAccess) : access(std::move(entryAccess)), chunk(kListingSize) {}
    Worker(const Worker&) = delete; // the method holds on to `access`
    Worker& operator=(const Worker&) = delete;

    EntryAccess access;
    std::vector<unsigned char> chunk;   // one listing result at a time
    std::unique_ptr<FileMethod> method; // how a file goes, as the run's options say
    std::vector<MarkedHandle> marked;   // all of one folder, `markedIn`
    WalkFolder* markedIn = nullptr;
};

class TreeWalk
{
  public:
    // With `removable`, the chosen folder's own fate is decided too, when `removeRoot` says so then.
    TreeWalk(const RootFolder& root, const EraseOptions& options, const EraseControls& controls,
             RootFolder* removable = nullptr, std::function<bool()> removeRoot = {})
        : root_(root), removable_(removable), removeRoot_(std::move(removeRoot)), options_(options),
          controls_(controls), queue_(controls.Stop), guard_(root.GuardByName()), volumeSerial_(root.VolumeSerial()),
          filter_(options.Extensions), restart_(root.NativePath(), guard_, &mounts_),
          atRestart_(options.Method == EraseMethod::Restart && !options.Preview), preview_(options.Preview),
          tally_(controls.Stayed, controls.FilesSoFar, controls.DirsSoFar)
    {
        if (guard_)
            mounts_ = MountTable::Read();
        auto top = std::make_shared<WalkFolder>();
        top->handle = root.Handle();
        top->reported = root.ReportedName();
        top->index = root.Index();
        top->chosen = true;
        if (root.IsLink())
            top_ = std::move(top); // not entered: only its own fate is decided
        else
            queue_.Push({std::move(top), {}});
    }

    EraseCounts Go()
    {
        // One worker runs on the caller's thread.
        const unsigned workers = options_.ReduceMem != kBool32False ? 1 : std::max(controls_.Workers, 1u);
        const auto makeWorker = [this] {
            auto worker = std::make_shared<Worker>(EntryAccess(guard_, controls_.ReportedAttributes));
            worker->method = MakeFileMethod(options_, worker->access, guard_, controls_.Stop, controls_.PassDone,
                                            controls_.WriteDone);
            return worker;
        };
        if (top_) {
            const auto worker = makeWorker();
            Finish(*worker, std::move(top_));
        } else {
            if (controls_.Totals) {
                ahead_ = std::make_unique<CountAhead>(root_, options_, *controls_.Totals, controls_.Stop,
                                                      controls_.DirsSoFar, guard_ ? &mounts_ : nullptr);
                ahead_->Start();
            }
            queue_.Drain(workers, [this, &makeWorker]() -> WorkQueue::TaskHandler {
                auto worker = makeWorker();
                return [this, worker](WalkTask& task) {
                    if (task.name.empty())
                        ListChunk(*worker, task.folder);
                    else
                        EnterSubfolder(*worker, task.folder, task.name);
                };
            });
        }
        EndCountAhead();
        EraseCounts counts;
        const Tally::Counts sofar = tally_.SoFar();
        counts.FileCount = sofar.files;
        counts.DirCount = sofar.dirs;
        counts.LeftCount = sofar.left;
        counts.KeptCount = sofar.kept;
        counts.RestartCount = sofar.scheduled;
        counts.PartlyOverwrittenCount = sofar.damaged;
        counts.RootHeld = rootDone_ ? rootHeld_.load() : true;
        counts.RootAwaitsRestart = rootDone_ && rootAwaitsRestart_;
        counts.Stopped = StopAsked() && !rootDone_;
        counts.Bytes = bytes_.load();
        if (counts.Stopped && removable_)
            removable_->Close();
        return counts;
    }

  private:
    bool StopAsked() const { return queue_.StopAsked(); }

    // The count holds handles in the tree: it is over before the chosen folder can go.
    void EndCountAhead()
    {
        if (ahead_)
            ahead_->End();
    }
    void Push(WalkTask task) { queue_.Push(std::move(task)); }

    void ListChunk(Worker& worker, const FolderPtr& folder)
    {
        std::vector<unsigned char>& chunk = worker.chunk;
        size_t size = 0;
        {
            std::lock_guard lock(folder->listing);
            if (!folder->listingDone) {
                nt::IoStatusBlock io{};
                const nt::Status status =
                    NtQueryDirectoryFile(folder->handle, nullptr, nullptr, nullptr, &io, chunk.data(), kListingSize,
                                         nt::kFileDirectoryInformation, FALSE, nullptr, FALSE);
                if (status == 0 && io.Information != 0) {
                    size = io.Information;
                } else {
                    folder->listingDone = true;
                    // A folder another program removed lists nothing more: not a failure.
                    if (status != nt::kStatusNoMoreFiles && status != 0 && !nt::Vanished(status)) {
                        // A folder that cannot be listed (further) holds what was not listed.
                        Stays(*folder);
                        tally_.LeftFolder(*folder, ReasonOf(status), status, StayStep::List);
                    }
                }
            }
        }
        if (size == 0) {
            Finish(worker, folder); // the listing's unit
            return;
        }
        // The next chunk can be listed by another worker while this one handles its entries.
        ++folder->pending;
        Push({folder, {}});
        ForEachListed(chunk.data(), nt::kFileDirectoryInformation, [&](const ListedEntry& entry) {
            if (StopAsked())
                return false;
            if (options_.ReduceMem != kBool32False)
                Sleep(10);
            if (controls_.BetweenEntries && tally_.Files() % 10 == 0)
                controls_.BetweenEntries();
            if (!StopAsked())
                HandleEntry(worker, folder, std::wstring(entry.Name), entry.Attributes);
            return true;
        });
        Finish(worker, folder); // this chunk's unit; the chunk's entries are handled
    }

    void HandleEntry(Worker& worker, const FolderPtr& folder, const std::wstring& name, std::uint32_t listed)
    {
        if (name == L"." || name == L"..")
            return;
        const bool listedFolder = (listed & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!IsOneComponent(name)) {
            // Names no handle-relative open can take as one entry.
            Left(*folder, name, listedFolder, StayReason::BadName, nt::kStatusObjectNameInvalid, StayStep::Open);
            return;
        }
        if (listedFolder) {
            // Opened and judged as a task of its own, by whichever worker is free.
            ++folder->pending;
            Push({folder, name});
            return;
        }
        if (!RemoveFiles(*folder) || !Wanted(name)) {
            Kept(*folder, name);
            return;
        }
        if (!guard_ && !preview_ && worker.method->TakesTheShortWay()) {
            // Where handles report links, a file opened for delete-on-close is gone at its close.
            const nt::Status status = worker.access.DeleteFileOnClose(folder->handle, name);
            if (nt::Succeeded(status) || nt::Vanished(status)) {
                tally_.Met(false);
                return;
            }
            if (status != nt::kStatusCannotDelete && status != nt::kStatusAccessDenied &&
                status != nt::kStatusFileIsADirectory) {
                Left(*folder, name, false, ReasonOf(status), status, StayStep::Open);
                return;
            }
        }
        if (guard_ && worker.method->TakesTheShortWay() && !worker.access.FiltersAttributes() &&
            RemoveListedFile(worker, *folder, name))
            return;
        OpenAndJudge(worker, folder, name, false);
    }

    // A file under the name guard, with the fewest requests to the server, which every worker waits on:
    // opened as a file, judged by its reported name, marked for deletion. Its attributes are read only when
    // the mark is refused, as a read-only file refuses it. False when the entry is a folder now: it then
    // takes the general way.
    bool RemoveListedFile(Worker& worker, WalkFolder& folder, const std::wstring& name)
    {
        EntryAccess& access = worker.access;
        NtHandle entry;
        bool canDelete = false;
        nt::Status status = access.OpenFile(folder.handle, name, entry, canDelete);
        if (status == nt::kStatusFileIsADirectory)
            return false;
        if (nt::Vanished(status)) {
            tally_.Met(false);
            return true;
        }
        bool alien = false, moved = false;
        std::wstring reported;
        if (nt::Succeeded(status))
            status = access.JudgeName(entry.get(), name, folder.reported, alien, moved, reported);
        if (!nt::Succeeded(status)) {
            Left(folder, name, false, ReasonOf(status), status, StayStep::Open);
            return true;
        }
        if (moved) {
            Left(folder, name, false, StayReason::Moved, 0, StayStep::Open);
            return true;
        }
        if (alien || LinkedIntoTwin(entry.get())) {
            Left(folder, name, false, StayReason::Link, 0, StayStep::Open);
            return true;
        }
        if (StopAsked())
            return true;
        if (!canDelete) {
            Left(folder, name, false, StayReason::AccessDenied, nt::kStatusAccessDenied, StayStep::Open);
            return true;
        }
        if (preview_) {
            WouldGo(entry.get(), false);
            return true;
        }
        status = access.DisposeFile(entry.get(), name);
        Disposed(worker, folder, name, false, status, std::move(entry));
        return true;
    }

    // Under the name guard: a file that carries the index of an entry of the chosen folder's twins is
    // a link into them (or its index cannot be told).
    bool LinkedIntoTwin(HANDLE file) const
    {
        std::uint64_t index = 0;
        return !root_.Twins().Empty() &&
               (!nt::Succeeded(nt::QueryFileIndex(file, index)) || root_.Twins().Holds(index));
    }

    void EnterSubfolder(Worker& worker, const FolderPtr& folder, const std::wstring& name)
    {
        if (!StopAsked())
            OpenAndJudge(worker, folder, name, true);
        Finish(worker, folder); // the subfolder's unit, unless it became a folder of its own
    }

    bool RemoveFiles(const WalkFolder& folder) const
    {
        return folder.chosen ? options_.SkipMain == kBool32False : options_.Recurse != kBool32False;
    }

    // The extension filter lets a file (or a link, by its own name) go.
    bool Wanted(std::wstring_view name) const { return !options_.OnlyExtensions || filter_.Matches(name); }

    void OpenAndJudge(Worker& worker, const FolderPtr& folder, const std::wstring& name, bool listedFolder)
    {
        EntryAccess& access = worker.access;
        NtHandle entry;
        bool canDelete = false;
        EntryAccess::Inspection inspection;
        std::wstring reported;
        bool list = listedFolder;
        for (int attempt = 0;; ++attempt) {
            nt::Status status = access.Open(folder->handle, name, list, entry, canDelete);
            if (nt::Vanished(status)) {
                tally_.Met(listedFolder);
                return;
            }
            if (nt::Succeeded(status))
                status = access.Inspect(entry.get(), name, folder->reported, inspection, reported);
            if (!nt::Succeeded(status)) {
                Left(*folder, name, listedFolder, ReasonOf(status), status, StayStep::Open);
                return;
            }
            const bool isFolder = (inspection.Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // Listed as a file, a folder now: open it again with the right to list it.
            if (isFolder && !list && !inspection.Alien && !(inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                attempt == 0) {
                list = true;
                continue;
            }
            break;
        }
        const bool isFolder = (inspection.Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool plainFolder = isFolder && !(inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT);
        if (inspection.Moved) {
            Left(*folder, name, isFolder || listedFolder, StayReason::Moved, 0, StayStep::Open);
            return;
        }
        if (inspection.Alien || (!isFolder && guard_ && LinkedIntoTwin(entry.get()))) {
            Left(*folder, name, isFolder || listedFolder, StayReason::Link, 0, StayStep::Open);
            return;
        }
        if (plainFolder) {
            StayReason refused = StayReason::Failed;
            std::uint64_t index = 0;
            if (!OnThisVolume(*folder, name, entry.get(), reported, index, refused)) {
                Left(*folder, name, true, refused, 0, StayStep::Open);
                return;
            }
            tally_.Met(true);
            auto child = std::make_shared<WalkFolder>();
            child->parent = folder;
            child->handle = entry.get();
            child->owned = std::move(entry);
            child->name = name;
            child->reported = std::move(reported);
            child->index = index;
            child->attributes = inspection.Attributes;
            child->canDelete = canDelete;
            // The child holds the parent's unit for it until it is complete.
            ++folder->pending;
            Push({std::move(child), {}});
            return;
        }
        if ((!isFolder && !RemoveFiles(*folder)) || !Wanted(name)) {
            Kept(*folder, name);
            return;
        }
        // A file, or a link of either kind: the entry itself goes, whatever it points to stays.
        if (StopAsked())
            return;
        if (!canDelete) {
            Left(*folder, name, isFolder, StayReason::AccessDenied, nt::kStatusAccessDenied, StayStep::Open);
            return;
        }
        if (preview_) {
            WouldGo(entry.get(), isFolder || (inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT));
            return;
        }
        if (isFolder || (inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // A link of either kind, or a folder that is one: the entry itself goes, whatever the method.
            const nt::Status status = access.Dispose(entry.get(), inspection.Attributes);
            Disposed(worker, *folder, name, isFolder, status, std::move(entry));
            return;
        }
        FileToGo file{folder->handle,
                      name,
                      entry.get(),
                      inspection.Attributes,
                      [&] { return Relative(*folder, name); },
                      [&] { return StillAtItsPath(*folder); }};
        FileEnd end = worker.method->Remove(file);
        switch (end.kind) {
        case FileEnd::Kind::Marked:
            Disposed(worker, *folder, name, false, 0, end.marked.valid() ? std::move(end.marked) : std::move(entry));
            break;
        case FileEnd::Kind::Gone:
            tally_.Met(false);
            break;
        case FileEnd::Kind::Stays:
            Left(*folder, name, false, end.reason, end.status, end.step);
            break;
        case FileEnd::Kind::Stopped:
            Stays(*folder); // the file stays, uncounted
            break;
        }
    }

    // A preview's entry that a run would remove: counted as the run counts it, a file's size added.
    void WouldGo(HANDLE entry, bool linkOrFolder)
    {
        tally_.Met(linkOrFolder);
        LARGE_INTEGER size{};
        if (!linkOrFolder && GetFileSizeEx(entry, &size) && size.QuadPart > 0)
            bytes_.fetch_add(static_cast<std::uint64_t>(size.QuadPart), std::memory_order_relaxed);
    }

    // The end of an entry's removal: marked for deletion (it goes when `entry` closes), gone already, or
    // left.
    void Disposed(Worker& worker, WalkFolder& folder, const std::wstring& name, bool isFolder, nt::Status status,
                  NtHandle entry)
    {
        if (nt::Succeeded(status)) {
            tally_.Met(isFolder);
            if (!guard_)
                return;
            if (worker.markedIn != &folder)
                CloseMarked(worker);
            worker.markedIn = &folder;
            worker.marked.push_back({std::move(entry), name, isFolder});
            if (worker.marked.size() >= kMarkedBatch)
                CloseMarked(worker);
        } else if (nt::Vanished(status)) {
            tally_.Met(isFolder);
        } else {
            Left(folder, name, isFolder, ReasonOf(status), status, StayStep::Remove);
        }
    }

    // Wine removes an entry when its handle closes, by the path the handle was opened with, walked again:
    // a folder on it swapped for a link in the meantime would lead the removal outside. So the marked
    // entries of a folder are closed right after a look that the folder's path still leads to the folder
    // itself; when it does not, they are unmarked first and stay. What is swapped between that look and
    // the closes still goes by the new path: Wine gives nothing to remove an entry by its handle alone.
    void CloseMarked(Worker& worker)
    {
        if (worker.marked.empty())
            return;
        WalkFolder& folder = *worker.markedIn;
        const bool there = StillAtItsPath(folder);
        for (MarkedHandle& entry : worker.marked) {
            if (!there)
                Unmark(entry.handle.get());
            entry.handle.reset();
            if (there) {
                Marked(folder, entry.name);
            } else {
                tally_.Left(folder, entry.name, StayReason::Moved, 0, StayStep::Remove);
                Stays(folder);
            }
        }
        worker.marked.clear();
        worker.markedIn = nullptr;
    }

    static void Unmark(HANDLE entry)
    {
        nt::FileDispositionInformation keep{FALSE};
        nt::IoStatusBlock io{};
        NtSetInformationFile(entry, &io, &keep, sizeof(keep), nt::kFileDispositionInformation);
    }

    void Marked(WalkFolder& folder, std::wstring_view name)
    {
        if (!guard_)
            return;
        std::lock_guard lock(folder.marksLock);
        folder.marks.push_back(NameHash(name));
    }

    // A folder to enter is on the volume of the folder listing it, not a mount of another one. With the
    // name guard its own parent must be the folder that listed it (a link's target has another), and
    // `index` gets its file index.
    bool OnThisVolume(const WalkFolder& folder, const std::wstring& name, HANDLE entry, const std::wstring& reported,
                      std::uint64_t& index, StayReason& refused) const
    {
        refused = StayReason::OtherVolume;
        if (!guard_)
            return volumeSerial_ == 0 || nt::QueryVolumeSerial(entry) == volumeSerial_;
        if (mounts_.Holds(reported))
            return false;
        refused = StayReason::Link;
        std::uint64_t holder = 0;
        if (!nt::Succeeded(nt::QueryFileIndex(entry, index)))
            return false;
        const nt::Status status = QueryParentIndex(folder.handle, name, index, holder);
        // Its name leads nowhere, or to another folder, since it was opened: it was moved or renamed.
        if (nt::Vanished(status))
            refused = StayReason::Moved;
        return nt::Succeeded(status) && holder == folder.index;
    }

    // One unit of `folder`'s work is over; a folder whose work is all over is complete: it is removed
    // (the chosen folder is left to the caller) and its parent's unit for it is over in turn.
    // `scratch` is the worker's listing buffer, free again by then.
    void Finish(Worker& worker, FolderPtr folder)
    {
        CloseMarked(worker); // this unit's entries go before anyone looks at their folder
        while (folder && --folder->pending == 0) {
            std::sort(folder->marks.begin(), folder->marks.end()); // all work on the folder is over
            // A chosen folder that is a link was not entered: what its handle lists is not its own.
            if (!(folder->chosen && root_.IsLink()) && !preview_)
                SecondLook(*folder, worker.chunk);
            Fate(worker, *folder);
            folder->owned.reset(); // a folder marked for deletion goes with its handle
            FolderPtr up = folder->parent;
            folder = std::move(up);
        }
    }

    // What becomes of a complete folder, the chosen one included: it stays when something in it stays,
    // goes at restart when all that stays in it does, and is removed otherwise. The chosen folder goes
    // only when the caller still wants it to at this moment ("Skip main directory", a stop).
    void Fate(Worker& worker, WalkFolder& folder)
    {
        if (folder.chosen) {
            EndCountAhead();
            rootHeld_ = folder.held.load();
            rootAwaitsRestart_ = AwaitsRestart(folder);
            rootDone_ = true;
            if (!removable_ || !removeRoot_()) {
                if (removable_)
                    removable_->Close();
                return;
            }
        } else if (StopAsked()) {
            FolderStays(folder);
            return;
        }
        if (AwaitsRestart(folder)) {
            // It holds only what goes at restart: it goes then too, after its entries.
            const RestartRemoval::Result result = restart_.Schedule(NameOf(folder), true, folder.handle);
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
            // Something in it stays, so it stays too; its attributes are left as they are (Wine would not
            // set a folder's read-only state back).
            FolderStays(folder);
            return;
        }
        if (preview_) {
            // Nothing in it stays: a run would remove it.
            if (folder.chosen)
                removable_->Close();
            return;
        }
        const nt::Status status = DisposeFolder(worker, folder);
        if (nt::Succeeded(status) && !folder.chosen && guard_ && !StillAtItsPath(*folder.parent)) {
            Unmark(folder.handle); // its path leads elsewhere now: see CloseMarked
            FolderLeft(folder, StayReason::Moved, 0, StayStep::Remove);
        } else if (nt::Succeeded(status)) {
            if (folder.chosen) {
                // A folder marked for deletion goes with its last handle; under Wine the removal itself
                // happens then and can still fail.
                removable_->Close();
                if (removable_->StillThere())
                    FolderLeft(folder, root_.IsLink() ? StayReason::Link : StayReason::Failed, 0, StayStep::Remove);
            } else {
                Marked(*folder.parent, folder.name);
            }
        } else if (!nt::Vanished(status)) {
            if (atRestart_ && InUse(status) &&
                restart_.Schedule(NameOf(folder), true, folder.handle) == RestartRemoval::Result::Scheduled)
                FolderScheduled(folder, status);
            else if (folder.chosen && root_.IsLink())
                FolderLeft(folder, StayReason::Link, 0, StayStep::Remove); // a Linux link is never removed under Wine
            else // in use or denied, not merely holding what stayed
                FolderLeft(folder, ReasonOf(status), status,
                           folder.chosen || folder.canDelete ? StayStep::Remove : StayStep::Open);
        }
    }

    // The folder's name relative to the chosen folder; "" for the chosen folder itself.
    static std::wstring NameOf(const WalkFolder& folder)
    {
        return folder.parent ? Relative(*folder.parent, folder.name) : std::wstring();
    }

    // A folder that stays is one more entry of its parent that stays; the chosen folder tells the counts.
    static void FolderStays(WalkFolder& folder)
    {
        if (folder.parent)
            Stays(*folder.parent);
    }

    void FolderLeft(WalkFolder& folder, StayReason reason, nt::Status status, StayStep step)
    {
        tally_.LeftFolder(folder, reason, status, step,
                          MayBeHeld(status, true) ? IdentityOfHandle(folder.handle) : FileIdentity{});
        FolderStays(folder);
        if (folder.chosen)
            removable_->Close();
    }

    void FolderScheduled(WalkFolder& folder, nt::Status refused)
    {
        if (folder.parent) {
            Scheduled(*folder.parent, folder.name, refused);
            return;
        }
        tally_.ScheduledFolder(folder, refused);
        removable_->Close();
    }

    // Wine refuses to mark a folder while entries in it wait for another handle to close before they go
    // (another copy of the program removing the same tree holds them): such a folder is tried again
    // until they are gone, for a bounded time.
    nt::Status DisposeFolder(Worker& worker, WalkFolder& folder)
    {
        const auto dispose = [&] {
            if (folder.chosen)
                return removable_->Remove(); // knows what the chosen folder is and may be
            return folder.canDelete ? worker.access.Dispose(folder.handle, folder.attributes) : nt::kStatusAccessDenied;
        };
        nt::Status status = dispose();
        if (!guard_)
            return status;
        EntryAccess access(false, {});
        std::vector<std::wstring> refused;
        for (int wait = 0; status == nt::kStatusDirectoryNotEmpty && wait < kOthersLetGoWaits && !StopAsked(); ++wait) {
            refused.clear();
            if (CountPresent(folder.handle, worker.chunk, &access, &folder.marks, &refused) > 0)
                break; // something there is not on its way out
            Sleep(kOthersLetGoStepMs);
            status = dispose();
        }
        return status;
    }

    // A removal can fail when its handle closes (Wine: a folder the user may not write to), and another
    // program can add entries: the folder is listed again, and what it still holds beyond what is known
    // to stay was to go and stays. An entry this run marked is named with why it stayed; the rest are
    // not told apart from what is known to stay, so the folder stands for them.
    void SecondLook(WalkFolder& folder, std::vector<unsigned char>& listing)
    {
        // Entry by entry only when the folder holds more than is known to stay.
        if (CountPresent(folder.handle, listing, nullptr, nullptr) <= folder.stayed)
            return;
        EntryAccess access(false, {});
        std::vector<std::wstring> refused;
        const std::uint32_t present = CountPresent(folder.handle, listing, &access, &folder.marks, &refused);
        if (present <= folder.stayed)
            return;
        const bool moved = !refused.empty() && !StillAtItsPath(folder);
        for (const std::wstring& name : refused) {
            tally_.Left(folder, name, moved ? StayReason::Moved : StayReason::AccessDenied,
                        moved ? 0 : nt::kStatusAccessDenied, StayStep::Remove);
        }
        const std::uint32_t known = folder.stayed + static_cast<std::uint32_t>(refused.size());
        // After a stop what was not reached is still there: it stays because the run stopped, not
        // because anything refused it.
        if (present > known && !StopAsked()) {
            tally_.LeftUnnamed(folder, present - known, nt::kStatusDirectoryNotEmpty);
        }
        folder.stayed = std::max(present, known); // not all of it goes at restart
        folder.held = true;
    }

    // The folder is still where its path says, the path every removal of Wine's goes by.
    bool StillAtItsPath(const WalkFolder& folder) const
    {
        const std::wstring relative = folder.parent ? Relative(*folder.parent, folder.name) : std::wstring();
        const std::wstring path = root_.NativePath() + (relative.empty() ? L"" : L"\\" + relative);
        NtHandle there;
        return nt::OpenRelative(nullptr, path, FILE_READ_ATTRIBUTES | SYNCHRONIZE, nt::kFolderOpen, there).Ok() &&
               nt::SameFile(there.get(), folder.handle);
    }

    // Entries listed in `folder`; with `access`, an entry marked for deletion by someone else, or gone
    // since the listing, is not counted. An entry found in the sorted `marks` that another handle still
    // holds open goes when that handle closes (Wine keeps a marked entry until its last handle closes; so
    // does another copy of the program that is removing it too) and is not counted either; one that
    // nobody holds was refused when its handle closed and is put in `refused`.
    static std::uint32_t CountPresent(HANDLE folder, std::vector<unsigned char>& listing, const EntryAccess* access,
                                      const std::vector<std::uint64_t>* marks,
                                      std::vector<std::wstring>* refused = nullptr)
    {
        // A second look that fails counts what it saw: the folder's removal tells the rest.
        std::uint32_t present = 0;
        ListFolder(folder, listing, nt::kFileDirectoryInformation, [&](const ListedEntry& entry) {
            if (access && GoneOnItsOwn(*access, folder, entry.Name))
                return true;
            if (marks && refused && std::binary_search(marks->begin(), marks->end(), NameHash(entry.Name))) {
                if (StateOfMarked(folder, entry.Name) != MarkedEntry::Stays)
                    return true;
                refused->emplace_back(entry.Name);
            }
            ++present;
            return true;
        });
        return present;
    }

    static bool GoneOnItsOwn(const EntryAccess& access, HANDLE folder, std::wstring_view name)
    {
        if (!IsOneComponent(name))
            return false;
        NtHandle entry;
        bool canDelete = false;
        return nt::Vanished(access.Open(folder, name, false, entry, canDelete));
    }

    static void Stays(WalkFolder& folder)
    {
        folder.held = true;
        ++folder.stayed;
    }

    // A folder that stays only because of entries scheduled for removal at restart.
    bool AwaitsRestart(const WalkFolder& folder) const
    {
        return atRestart_ && folder.held && folder.stayed > 0 && folder.stayed == folder.scheduled;
    }

    // An entry of `folder` that was to go and stays. With "Delete files after reboot", a file in use
    // is scheduled for removal at restart instead.
    void Left(WalkFolder& folder, const std::wstring& name, bool isFolder, StayReason reason, nt::Status status,
              StayStep step)
    {
        tally_.Met(isFolder);
        if (atRestart_ && !isFolder && InUse(status)) {
            const RestartRemoval::Result result = restart_.Schedule(Relative(folder, name), false, folder.handle);
            if (result == RestartRemoval::Result::Scheduled) {
                Scheduled(folder, name, status);
                return;
            }
            if (result == RestartRemoval::Result::NotCarried) {
                reason = StayReason::NotScheduled;
                step = StayStep::Schedule;
            }
        }
        tally_.Left(folder, name, reason, status, step,
                    MayBeHeld(status, isFolder) ? IdentityOf(folder.handle, name) : FileIdentity{});
        Stays(folder);
    }

    // An entry of `folder` scheduled for removal at restart; `refused` is the status that refused its
    // removal now (0 for a folder that goes then with what it holds).
    void Scheduled(WalkFolder& folder, const std::wstring& name, nt::Status refused)
    {
        tally_.Scheduled(folder, name, refused);
        ++folder.scheduled;
        Stays(folder);
    }

    // A file the options keep.
    void Kept(WalkFolder& folder, const std::wstring& name)
    {
        tally_.Met(false);
        const StayReason reason = RemoveFiles(folder) ? StayReason::KeptExtension
                                  : folder.chosen     ? StayReason::KeptSkipMain
                                                      : StayReason::KeptRecurseOff;
        tally_.Kept(folder, name, reason);
        Stays(folder);
    }

    // The name of `name` in `folder`, relative to the chosen folder (for display only).
    static std::wstring Relative(const WalkFolder& folder, std::wstring_view name)
    {
        std::wstring relative(name);
        for (const WalkFolder* at = &folder; at && !at->chosen; at = at->parent.get())
            relative = at->name + (relative.empty() ? L"" : L"\\") + relative;
        return relative;
    }

    const RootFolder& root_;
    RootFolder* const removable_;
    const std::function<bool()> removeRoot_;
    FolderPtr top_; // a chosen folder that is a link
    const EraseOptions& options_;
    const EraseControls& controls_;
    WorkQueue queue_;
    const bool guard_;
    const ULONG volumeSerial_;
    MountTable mounts_;
    const ExtensionFilter filter_;
    RestartRemoval restart_;
    // "Delete files after reboot": what is in use, and a folder that holds only such entries, is
    // scheduled for removal at restart.
    const bool atRestart_;
    const bool preview_;
    std::atomic<std::uint64_t> bytes_{0};

    Tally tally_;
    std::unique_ptr<CountAhead> ahead_;
    std::atomic<bool> rootHeld_{false}, rootDone_{false}, rootAwaitsRestart_{false};
};

} // namespace

EraseCounts EraseTree(const RootFolder& root, const EraseOptions& options, const EraseControls& controls)
{
    if (!root.Valid() || root.IsVolumeRoot() || root.IsLink())
        return {};
    TreeWalk walk(root, options, controls);
    return walk.Go();
}

EraseCounts EraseChosenFolder(RootFolder& root, const EraseOptions& options, const EraseControls& controls,
                              const std::function<bool()>& removeRoot)
{
    if (!root.Valid() || root.IsVolumeRoot())
        return {};
    TreeWalk walk(root, options, controls, &root, removeRoot);
    return walk.Go();
}
