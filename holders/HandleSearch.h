#pragma once
// One search for holders as the two ways of finding handles share it (HandleListSearch,
// wine/ProcessByProcessSearch): the files asked about, its deadline, the processes met so far (each opened
// once, its facts read once) and what the handles asked about answered.

#include <windows.h>

#include <map>
#include <vector>

#include "base/UniqueHandles.h"
#include "erase/Stayed.h"
#include "holders/HandleAsker.h"
#include "holders/Holder.h"
#include "holders/ProcessFacts.h"

class HandleSearch
{
  public:
    HandleSearch(const std::vector<FileIdentity>& files, unsigned budgetMs, ProcessMemory memory);

    // True once the search's time is up (the answer then says it was cut short).
    bool TimeIsUp();
    // The list the way needs could not be read: the answer may miss holders.
    void CutShort() { result_.CutShort = true; }

    // The process `id`, opened for copying its handles on first sight; null when it may not be (then
    // counted as uninspected, unless it ended meanwhile). The search owns it.
    HANDLE ProcessOf(ULONG_PTR id);

    // `copy` is the handle `value` of process `id` (already met through ProcessOf), on a file object: it
    // is asked which file it is on, and its process is a holder of each file asked about that it is.
    void Consider(ULONG_PTR id, ULONG_PTR value, base::FileHandle copy);

    HolderSearch TakeResult() { return std::move(result_); }

  private:
    struct Process {
        base::FileHandle handle;
        ProcessFacts facts;
    };

    const std::vector<FileIdentity>& files_;
    const ULONGLONG deadline_;
    const ProcessMemory memory_;
    std::map<ULONG_PTR, Process> processes_;
    HandleAsker asker_;
    HolderSearch result_;
};
