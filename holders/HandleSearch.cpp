/*
 * Gathers, for each file asked about, the processes found with a handle on it. A process is first
 * met through ProcessOf, then a copy of one of its handles goes to Consider, which compares the
 * file it is on with those asked about and records the holder at the matching file's position.
 * Running late or losing an answer marks the result as cut short but keeps what was found.
 */
#include "holders/HandleSearch.h"

#include <algorithm>

HandleSearch::HandleSearch(const std::vector<FileIdentity>& files, unsigned budgetMs, ProcessMemory memory)
    : files_(files), deadline_(GetTickCount64() + budgetMs), memory_(memory)
{
    result_.Holders.resize(files.size());
}

bool HandleSearch::TimeIsUp()
{
    if (GetTickCount64() <= deadline_)
        return false;
    result_.CutShort = true;
    return true;
}

HANDLE HandleSearch::ProcessOf(ULONG_PTR id)
{
    // A refused process keeps its entry with an empty handle, so its later handles neither open it
    // again nor list it twice as uninspected.
    auto [at, made] = processes_.try_emplace(id);
    Process& process = at->second;
    if (made) {
        const auto pid = static_cast<DWORD>(id);
        const DWORD access = PROCESS_DUP_HANDLE | PROCESS_QUERY_LIMITED_INFORMATION;
        if (memory_ == ProcessMemory::Read)
            process.handle.reset(OpenProcess(access | PROCESS_VM_READ, FALSE, pid));
        DWORD refused = ERROR_SUCCESS;
        // The second try asks for less, without the right to read memory, and only its error
        // decides whether the process is listed.
        if (!process.handle.valid()) {
            process.handle.reset(OpenProcess(access, FALSE, pid));
            refused = process.handle.valid() ? ERROR_SUCCESS : GetLastError();
        }
        if (process.handle.valid())
            process.facts = FactsOf(process.handle.get(), memory_);
        else if (refused != ERROR_INVALID_PARAMETER) // that one: no such process, it ended meanwhile
            result_.Uninspected.push_back(pid);
    }
    return process.handle.get();
}

void HandleSearch::Consider(ULONG_PTR id, ULONG_PTR value, base::FileHandle copy)
{
    HandleAnswer answer;
    if (!asker_.Ask(std::move(copy), answer)) {
        result_.CutShort = true;
        return;
    }
    if (!answer.disk || !answer.identity.Known())
        return;
    const Process& process = processes_.at(id);
    const ProcessFacts& facts = process.facts;
    for (size_t f = 0; f < files_.size(); ++f) {
        if (!(files_[f] == answer.identity))
            continue;
        // The current folder is told by the handle's value in its own process: another handle
        // there on the same folder counts as OpenFolder.
        const HoldKind kind = !answer.folder                 ? HoldKind::OpenFile
                              : value == facts.currentFolder ? HoldKind::CurrentFolder
                                                             : HoldKind::OpenFolder;
        const Holder holder{static_cast<std::uint32_t>(id), FileNameOf(facts.image), kind, facts.started, facts.image};
        auto& found = result_.Holders[f];
        const auto same =
            std::find_if(found.begin(), found.end(), [&](const Holder& h) { return h.ProcessId == holder.ProcessId; });
        if (same == found.end())
            found.push_back(holder);
        else if (holder.Kind == HoldKind::CurrentFolder)
            same->Kind = HoldKind::CurrentFolder; // the stronger hold is said
    }
}
