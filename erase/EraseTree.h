#pragma once
// The erase engine: walks a chosen folder on one or more workers, removes files as the options say,
// removes each subfolder once its own walk is over and counts what it meets. Every entry is reached
// relative to its parent folder's handle by its exact listed UTF-16 name, judged by what its own handle
// reports and removed through that handle; the walk builds no path to reach an entry, so nothing outside
// the chosen folder can be reached. A link is never entered: the link itself goes. Under Wine, which
// removes by path, the chosen folder's care (erase/wine/WineCare) builds one path only to look: a
// folder's path from the chosen folder's, to see that it still leads to that folder before the entries
// marked in it are closed; the restart is handed paths (erase/RestartRemoval). Knows nothing of windows.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "erase/CountAhead.h"
#include "erase/EntryAccess.h"
#include "erase/EraseOptions.h"
#include "erase/FileMethod.h"
#include "erase/RootFolder.h"
#include "erase/Stayed.h"

struct EraseCounts {
    // File entries met, removed or not.
    std::uint32_t FileCount = 0;
    // Folders met: the chosen folder plus every subfolder entry, removed or not.
    std::uint32_t DirCount = 1;
    // Entries that were to go and stayed: in use, access denied, a name that is not one path component,
    // an entry reached through a link under Wine. A folder that stays only because of what it holds
    // is not counted again.
    std::uint32_t LeftCount = 0;
    // Files the options kept.
    std::uint32_t KeptCount = 0;
    // Entries that stayed in use and are scheduled for removal at the next restart (not in LeftCount;
    // one whose scheduling failed is).
    std::uint32_t RestartCount = 0;
    // Files secure deletion left partly overwritten when the run stopped in the middle of their passes
    // (not in LeftCount: nothing refused them).
    std::uint32_t PartlyOverwrittenCount = 0;
    // The chosen folder still holds something (kept or left) after the walk.
    bool RootHeld = false;
    // All it holds is scheduled for removal at restart.
    bool RootAwaitsRestart = false;
    // The walk ended at a stop request: what was not reached yet stays, uncounted.
    bool Stopped = false;
    // A preview: the bytes of the files that would go.
    std::uint64_t Bytes = 0;
};

// What steers a run and where it reports: the number of workers, the stop request, the counts and the
// list of what stayed for another thread to read, and two hooks that tests use.
struct EraseControls {
    // Workers sharing the walk: 1 runs it on the caller's thread. "Reduce memory usage" always runs one.
    // The program takes DefaultWorkers() (erase/WorkQueue.h).
    unsigned Workers = 1;
    // A test hook, with one worker: called between entries, at the top of a listing result's turn while
    // FileCount is a multiple of 10 (tests change the tree there while the walk is inside it).
    std::function<void()> BetweenEntries;
    // See ReportedAttributesFilter; empty in the program.
    ReportedAttributesFilter ReportedAttributes;
    // Set from another thread to end the walk: no removal starts once it is seen.
    const std::atomic<bool>* Stop = nullptr;
    // The counts so far, for another thread to read while the walk goes on.
    std::atomic<std::uint32_t>* FilesSoFar = nullptr;
    std::atomic<std::uint32_t>* DirsSoFar = nullptr;
    // Receives every entry that stays (left or kept), with its reason.
    StayedList* Stayed = nullptr;
    // Secure deletion: called on the worker after each pass over a file has reached the device, with the
    // file's name relative to the chosen folder, the pass (1-based), the passes in all and the bytes
    // the pass wrote.
    PassDoneCallback PassDone;
    // Secure deletion: called on the worker after every write of a pass.
    WriteDoneCallback WriteDone;
    // When set, a count ahead of the walk (erase/CountAhead.h) runs beside the workers and adds up here
    // what the walk will meet; it ends before the chosen folder's own fate is decided.
    AheadTotals* Totals = nullptr;
};

// Walks `root`, judging entries with the root's care (RootFolder::Care). The chosen folder itself is never
// removed here, and a volume root or a link is never walked: both are the caller's business.
EraseCounts EraseTree(const RootFolder& root, const EraseOptions& options, const EraseControls& controls = {});

// One run on the chosen folder: the walk, then the folder itself when `removeRoot` says so at the end of
// the walk. A chosen folder that is a link is not entered; the link itself is what goes. A chosen folder
// that stays counts as left unless it only holds what the run kept or left.
EraseCounts EraseChosenFolder(RootFolder& root, const EraseOptions& options, const EraseControls& controls,
                              const std::function<bool()>& removeRoot);
