#include "erase/EraseTree.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "erase/ChooseFileMethod.h"
#include "erase/EntryWork.h"
#include "erase/Fates.h"
#include "erase/FolderListing.h"
#include "erase/WalkRun.h"

namespace
{

// The walk: lists each folder a chunk at a time, hands every entry to EntryWork, and completes each folder
// once its listing and every subfolder it led to are over (Fates decides what becomes of it).
class TreeWalk
{
  public:
    TreeWalk(const RootFolder& root, const EraseOptions& options, const EraseControls& controls,
             RootFolder* removable = nullptr, std::function<bool()> removeRoot = {})
        : run_(root, removable, std::move(removeRoot), options, controls), fates_(run_), entries_(run_, fates_)
    {
        auto top = std::make_shared<WalkFolder>();
        top->handle = root.Handle();
        top->reported = root.ReportedName();
        top->index = root.Index();
        top->chosen = true;
        if (root.IsLink())
            top_ = std::move(top); // not entered: only its own fate is decided
        else
            run_.queue.Push({std::move(top), {}});
    }

    EraseCounts Go()
    {
        // One worker runs on the caller's thread.
        const unsigned workers = run_.options.ReduceMem != kBool32False ? 1 : std::max(run_.controls.Workers, 1u);
        const auto makeWorker = [this] {
            auto worker = std::make_shared<WalkWorker>(EntryAccess(run_.care, run_.controls.ReportedAttributes));
            worker->method = MakeFileMethod(run_.options, worker->access, run_.controls.Stop, run_.controls.PassDone,
                                            run_.controls.WriteDone);
            worker->care = run_.care.ForWorker();
            return worker;
        };
        if (top_) {
            const auto worker = makeWorker();
            Finish(*worker, std::move(top_));
        } else {
            if (run_.controls.Totals) {
                run_.ahead = std::make_unique<CountAhead>(run_.root, run_.options, *run_.controls.Totals,
                                                          run_.controls.Stop, run_.controls.DirsSoFar);
                run_.ahead->Start();
            }
            run_.queue.Drain(workers, [this, &makeWorker]() -> WorkQueue::TaskHandler {
                auto worker = makeWorker();
                return [this, worker](WalkTask& task) {
                    if (task.name.empty())
                        ListChunk(*worker, task.folder);
                    else
                        EnterSubfolder(*worker, task.folder, task.name);
                };
            });
        }
        run_.EndCountAhead();
        EraseCounts counts;
        const Tally::Counts sofar = run_.tally.SoFar();
        counts.FileCount = sofar.files;
        counts.DirCount = sofar.dirs;
        counts.LeftCount = sofar.left;
        counts.KeptCount = sofar.kept;
        counts.RestartCount = sofar.scheduled;
        counts.PartlyOverwrittenCount = sofar.damaged;
        counts.RootHeld = fates_.RootDone() ? fates_.RootHeld() : true;
        counts.RootAwaitsRestart = fates_.RootDone() && fates_.RootAwaitsRestart();
        counts.Stopped = run_.StopAsked() && !fates_.RootDone();
        counts.Bytes = run_.tally.Bytes();
        if (counts.Stopped && run_.removable)
            run_.removable->Close();
        return counts;
    }

  private:
    void ListChunk(WalkWorker& worker, const FolderPtr& folder)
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
                        Tally::Stays(*folder);
                        run_.tally.LeftFolder(*folder, ReasonOf(status), status, StayStep::List);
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
        run_.queue.Push({folder, {}});
        ForEachListed(chunk.data(), nt::kFileDirectoryInformation, [&](const ListedEntry& entry) {
            if (run_.StopAsked())
                return false;
            if (run_.options.ReduceMem != kBool32False)
                Sleep(10);
            if (run_.controls.BetweenEntries && run_.tally.Files() % 10 == 0)
                run_.controls.BetweenEntries();
            if (!run_.StopAsked())
                entries_.Listed(worker, folder, std::wstring(entry.Name), entry.Attributes);
            return true;
        });
        Finish(worker, folder); // this chunk's unit; the chunk's entries are handled
    }

    void EnterSubfolder(WalkWorker& worker, const FolderPtr& folder, const std::wstring& name)
    {
        if (!run_.StopAsked())
            entries_.Subfolder(worker, folder, name);
        Finish(worker, folder); // the subfolder's unit, unless it became a folder of its own
    }

    // One unit of `folder`'s work is over; a folder whose work is all over is complete: its fate is
    // decided (the chosen folder's as the caller says) and its parent's unit for it is over in turn.
    void Finish(WalkWorker& worker, FolderPtr folder)
    {
        run_.care.LetGo(worker.care.get(), run_.tally); // this unit's entries go before anyone looks at their folder
        while (folder && --folder->pending == 0) {
            run_.care.FolderComplete(*folder);
            fates_.Complete(worker, *folder);
            folder->owned.reset(); // a folder marked for deletion goes with its handle
            FolderPtr up = folder->parent;
            folder = std::move(up);
        }
    }

    WalkRun run_;
    Fates fates_;
    EntryWork entries_;
    FolderPtr top_; // a chosen folder that is a link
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
