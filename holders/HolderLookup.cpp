/*
 * Runs the search for holders on the caller's thread or on a detached one, and turns its answer
 * into words. Both ways begin with Asked, which clears the old answer and fixes the order of the
 * entries; the found holders are matched to them by position. A started search writes into a
 * Shared block under its lock, and Take moves the result from there into the object. Until then
 * the holder and text queries answer empty.
 */
#include "holders/HolderLookup.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "holders/Holders.h"

namespace
{

// The search's bound: past it the answer says it was cut short.
constexpr unsigned kSearchBudgetMs = 20000;

// HoldersOf returns a reference, so its empty answer must be an object that outlives the call.
const std::vector<Holder> kNone;

HolderSearch SearchFor(const std::vector<FileIdentity>& files)
{
    try {
        return FindHolders(files, kSearchBudgetMs);
    } catch (...) {
        // An exception leaving the detached thread would end the program, so it becomes an answer
        // with one empty list per file, which keeps the positions matched.
        HolderSearch search;
        search.Holders.assign(files.size(), {});
        search.CutShort = true; // out of memory for the system's handle list: nothing found
        return search;
    }
}

} // namespace

// Owned by the lookup and the thread together, so either may let go first.
struct HolderLookup::Shared {
    std::mutex lock;
    bool done = false;
    HolderSearch search;
};

std::vector<FileIdentity> HolderLookup::Asked(const StayedList& list)
{
    // An earlier search is not stopped by this: it finishes into its own block, which Take no
    // longer looks at.
    running_.reset();
    entries_.clear();
    search_ = {};
    answered_ = false;
    std::vector<FileIdentity> files;
    // Both lists grow in step, so position i means the same file in each. The binary searches
    // below need the entries in ascending order.
    for (const StayedList::IdentifiedEntry& identified : list.Identified()) {
        entries_.push_back(identified.Entry);
        files.push_back(identified.Identity);
    }
    return files;
}

void HolderLookup::Find(const StayedList& list)
{
    const std::vector<FileIdentity> files = Asked(list);
    if (files.empty())
        return;
    search_ = SearchFor(files);
    answered_ = true;
}

void HolderLookup::Start(const StayedList& list, std::function<void()> answered)
{
    std::vector<FileIdentity> files = Asked(list);
    if (files.empty())
        return;
    auto shared = std::make_shared<Shared>();
    // Set before the thread starts, so a Take prompted by `answered` finds this block.
    running_ = shared;
    std::thread([shared, files = std::move(files), answered = std::move(answered)] {
        HolderSearch search = SearchFor(files);
        {
            std::lock_guard guard(shared->lock);
            shared->search = std::move(search);
            shared->done = true;
        }
        // Called with the lock already released, as Take locks the same mutex.
        if (answered)
            answered();
    }).detach();
}

bool HolderLookup::Take()
{
    // An answer is taken once: a second call returns false and leaves search_ as it is.
    if (!running_ || answered_)
        return false;
    std::lock_guard guard(running_->lock);
    if (!running_->done)
        return false;
    search_ = std::move(running_->search);
    answered_ = true;
    return true;
}

const std::vector<Holder>& HolderLookup::HoldersOf(std::size_t entry) const
{
    if (!answered_)
        return kNone;
    // With entries 2, 5 and 9, entry 5 gives index 1; entry 6 lands on the 9, does not match and
    // has no holders.
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), static_cast<std::uint32_t>(entry));
    if (at == entries_.end() || *at != entry)
        return kNone;
    const auto index = static_cast<std::size_t>(at - entries_.begin());
    return index < search_.Holders.size() ? search_.Holders[index] : kNone;
}

std::wstring HolderLookup::HeldBy(std::size_t entry) const
{
    if (!answered_ || !std::binary_search(entries_.begin(), entries_.end(), static_cast<std::uint32_t>(entry)))
        return {};
    std::wstring text = HeldByText(HoldersOf(entry));
    if (!text.empty())
        return text;
    // These ids belong to the search as a whole, so every entry without a holder gets the same
    // ones.
    for (const std::uint32_t id : search_.Uninspected) {
        text += text.empty() ? L"perhaps " : L", ";
        text += L"a process that Purgewell may not inspect, id " + std::to_wstring(id);
    }
    if (search_.CutShort)
        text += text.empty() ? L"not found: the search was cut short" : L" (the search was cut short)";
    return text;
}

std::wstring HolderLookup::SoleProgram() const
{
    if (!answered_ || search_.Holders.empty())
        return {};
    std::wstring program;
    for (const std::vector<Holder>& holders : search_.Holders) {
        for (const Holder& holder : holders) {
            if (program.empty())
                program = holder.Program;
            else if (CompareStringOrdinal(program.c_str(), -1, holder.Program.c_str(), -1, TRUE) != CSTR_EQUAL)
                return {};
        }
        // One entry without a holder is enough to leave no sole program.
        if (holders.empty())
            return {};
    }
    return program;
}

std::wstring HeldByText(const std::vector<Holder>& holders)
{
    std::wstring text;
    for (const Holder& holder : holders) {
        if (!text.empty())
            text += L", ";
        text += (holder.Program.empty() ? std::wstring(L"a process") : holder.Program) + L" (" +
                std::to_wstring(holder.ProcessId) + L")";
        if (holder.Kind == HoldKind::CurrentFolder)
            text += L" as its current folder";
    }
    return text;
}
