#pragma once
// What becomes of what the walk is done with: an entry that stays (left, or scheduled for removal at
// restart), and a complete folder, the chosen one included (the second look, then it stays, goes at
// restart or is removed; a stopped run leaves it).

#include <atomic>
#include <string>
#include <vector>

#include "erase/WalkRun.h"

class Fates
{
  public:
    explicit Fates(WalkRun& run) : run_(run) {}

    // An entry of `folder` that was to go and stays. With "Delete files after reboot", a file in use is
    // scheduled for removal at restart instead.
    void Left(WalkFolder& folder, const std::wstring& name, bool isFolder, StayReason reason, nt::Status status,
              StayStep step);
    // Every unit of work of `folder` is over: its second look, then its fate.
    void Complete(WalkWorker& worker, WalkFolder& folder);

    // The chosen folder's fate is decided; what it still holds.
    bool RootDone() const { return rootDone_; }
    bool RootHeld() const { return rootHeld_; }
    bool RootAwaitsRestart() const { return rootAwaitsRestart_; }

  private:
    void Fate(WalkWorker& worker, WalkFolder& folder);
    void Removed(WalkFolder& folder, nt::Status status);
    nt::Status DisposeFolder(WalkWorker& worker, WalkFolder& folder);
    void SecondLook(WalkFolder& folder, std::vector<unsigned char>& listing);
    void Scheduled(WalkFolder& folder, const std::wstring& name, nt::Status refused);
    void FolderLeft(WalkFolder& folder, StayReason reason, nt::Status status, StayStep step);
    void FolderScheduled(WalkFolder& folder, nt::Status refused);
    // A folder that stays only because of entries scheduled for removal at restart.
    bool AwaitsRestart(const WalkFolder& folder) const;

    WalkRun& run_;
    std::atomic<bool> rootHeld_{false}, rootDone_{false}, rootAwaitsRestart_{false};
};
