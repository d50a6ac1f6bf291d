#pragma once
// What a run counts and what it says stayed: the counts another thread reads while the run goes on, and
// the list of what stayed, in which each entry names its folder by that folder's index in the list.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "base/NtApi.h"
#include "erase/Stayed.h"
#include "erase/WalkFolder.h"

class Tally
{
  public:
    // Any of them may be null.
    Tally(StayedList* stayed, std::atomic<std::uint32_t>* filesSoFar, std::atomic<std::uint32_t>* dirsSoFar);

    // One more entry met, removed or not.
    void Met(bool folder);
    std::uint32_t Files() const { return files_; }

    // The entry `name` of `folder` was to go and stays. The folder itself when `name` is empty.
    // `identity`: which file it is, when it is in use (see FileIdentity). A file left partly overwritten
    // by a stop is counted apart: nothing refused it.
    void Left(WalkFolder& folder, std::wstring_view name, StayReason reason, nt::Status status, StayStep step,
              FileIdentity identity = {});
    void LeftFolder(WalkFolder& folder, StayReason reason, nt::Status status, StayStep step,
                    FileIdentity identity = {});
    // Entries of a folder that stay, not told apart from what is known to stay: the folder stands for them.
    void LeftUnnamed(WalkFolder& folder, std::uint32_t count, nt::Status status);
    // A file the options keep: met, and one more entry of `folder` that stays.
    void Kept(WalkFolder& folder, std::wstring_view name, StayReason reason);
    // The entry `name` of `folder` is scheduled for removal at restart, one more entry of `folder` that
    // stays; `refused` is the status that refused its removal now (0 for a folder that goes then with
    // what it holds).
    void Scheduled(WalkFolder& folder, std::wstring_view name, nt::Status refused);
    void ScheduledFolder(WalkFolder& folder, nt::Status refused);

    // One more entry of `folder` stays (its own entry in the list, if any, is the caller's).
    static void Stays(WalkFolder& folder);
    // A folder that stays is one more entry of its parent that stays; the chosen folder tells the counts.
    static void FolderStays(WalkFolder& folder);

    // A preview: the bytes of a file that would go.
    void AddBytes(std::uint64_t bytes) { bytes_.fetch_add(bytes, std::memory_order_relaxed); }
    std::uint64_t Bytes() const { return bytes_.load(); }

    struct Counts {
        std::uint32_t files, dirs, left, kept, scheduled, damaged;
    };
    Counts SoFar() const { return {files_, dirs_, left_, kept_, scheduled_, damaged_}; }

  private:
    void Report(WalkFolder& folder, std::wstring_view name, StayReason reason, nt::Status status, StayStep step,
                FileIdentity identity = {});
    void ReportFolder(WalkFolder& folder, StayReason reason, nt::Status status, StayStep step,
                      FileIdentity identity = {});
    std::uint32_t IndexOf(WalkFolder& folder);

    StayedList* stayed_;
    std::atomic<std::uint32_t>* filesSoFar_;
    std::atomic<std::uint32_t>* dirsSoFar_;
    std::atomic<std::uint32_t> files_{0}, dirs_{1}, left_{0}, kept_{0}, scheduled_{0}, damaged_{0};
    std::atomic<std::uint64_t> bytes_{0};
    std::mutex stayedLock_;
};
