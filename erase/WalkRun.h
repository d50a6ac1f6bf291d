#pragma once
// What every room of one walk shares: the chosen folder and its care, what the run was asked, the queue
// of folder tasks, the tally, the removal at restart and the count ahead; and what each worker holds of
// its own (WalkWorker).

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "erase/CountAhead.h"
#include "erase/EntryAccess.h"
#include "erase/EraseTree.h"
#include "erase/FileMethod.h"
#include "erase/HostCare.h"
#include "erase/RestartRemoval.h"
#include "erase/RootFolder.h"
#include "erase/Tally.h"
#include "erase/WorkQueue.h"

struct WalkRun {
    // With `removable`, the chosen folder's own fate is decided too, when `removeRoot` says so then.
    WalkRun(const RootFolder& chosen, RootFolder* removableRoot, std::function<bool()> removeRootNow,
            const EraseOptions& runOptions, const EraseControls& runControls)
        : root(chosen), removable(removableRoot), removeRoot(std::move(removeRootNow)), options(runOptions),
          controls(runControls), care(chosen.Care()), queue(runControls.Stop),
          tally(runControls.Stayed, runControls.FilesSoFar, runControls.DirsSoFar),
          restart(chosen.NativePath(), chosen.Care()),
          atRestart(runOptions.Method == EraseMethod::Restart && !runOptions.Preview), preview(runOptions.Preview)
    {
    }

    bool StopAsked() const { return queue.StopAsked(); }
    // The count holds handles in the tree: it is over before the chosen folder can go.
    void EndCountAhead()
    {
        if (ahead)
            ahead->End();
    }

    const RootFolder& root;
    RootFolder* const removable;
    const std::function<bool()> removeRoot;
    const EraseOptions& options;
    const EraseControls& controls;
    HostCare& care;
    WorkQueue queue;
    Tally tally;
    RestartRemoval restart;
    // "Delete files after reboot": what is in use, and a folder that holds only such entries, is
    // scheduled for removal at restart.
    const bool atRestart;
    const bool preview;
    std::unique_ptr<CountAhead> ahead;
};

// One listing request fills this much; a worker holds one such chunk while it handles its entries.
constexpr ULONG kListingSize = 64 * 1024;

// What each worker has of its own.
struct WalkWorker {
    explicit WalkWorker(EntryAccess entryAccess) : access(std::move(entryAccess)), chunk(kListingSize) {}
    WalkWorker(const WalkWorker&) = delete; // the method holds on to `access`
    WalkWorker& operator=(const WalkWorker&) = delete;

    EntryAccess access;
    std::vector<unsigned char> chunk;           // one listing result at a time
    std::unique_ptr<FileMethod> method;         // how a file goes, as the run's options say
    std::unique_ptr<HostCare::WorkerPart> care; // what the host's care keeps of this worker's
};
