#pragma once
// One running copy of the program per program folder and user session. A second start in the same folder
// hands its folder (if it has one) to the running copy and ends; copies in other folders stay independent.

#include <windows.h>

#include <string>

#include "base/UniqueHandles.h"
#include "ui/OtherStart.h"

class OneCopy
{
  public:
    // Claims the program's folder for this process.
    OneCopy();
    OneCopy(const OneCopy&) = delete;
    OneCopy& operator=(const OneCopy&) = delete;

    // No other copy of this folder runs in this session (also when the claim could not be made at all).
    bool First() const { return first_; }
    // The first copy names the window that takes later starts' folders, once it can take them.
    void Publish(HWND window);
    // A later start: hands `folder` to the first copy's window, waiting a while for the first copy to
    // publish it. False when no copy took it (it ended meanwhile, or never published).
    bool HandOver(const std::wstring& folder) const;

  private:
    std::wstring key_;
    base::FileHandle claim_; // the mutex that marks the folder as taken
    base::FileHandle door_;  // the mapping that holds the window's handle
    base::FileHandle ready_; // set once the window is published
    bool first_ = true;
};
