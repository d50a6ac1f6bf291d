#pragma once
// One running copy of the program per program folder and user session. A second start in the same folder
// hands its folder (if it has one) to the running copy and ends; copies in other folders stay independent.
// The names the copies meet under are anyone's to make: a start hands its folder only to a window of a
// running process of this very program file, and a claim by anything else is taken over.

#include <windows.h>

#include <string>

#include "app/OneCopyDoor.h"
#include "base/UniqueHandles.h"
#include "ui/OtherStart.h"

// The start of the names by which the copies of the program in `folder` find each other: one space per
// user session, letter case of the folder aside.
std::wstring OneCopyKey(std::wstring folder);

class OneCopy
{
  public:
    // Claims the program's folder for this process, unless a running copy of this program holds it.
    OneCopy();
    // Gives the claim up, so the next start claims the folder anew.
    ~OneCopy();
    OneCopy(const OneCopy&) = delete;
    OneCopy& operator=(const OneCopy&) = delete;

    // No other copy of this folder runs in this session that could take a start's folder (also when the
    // claim could not be made at all): this start shows its own window.
    bool First() const { return !claimant_.valid(); }
    // The first copy names the window that takes later starts' folders, once it can take them.
    void Publish(HWND window);
    // A later start: hands `folder` to the running copy's window, waiting a while for that copy to publish
    // it. False when no copy took it (it ended meanwhile, never published, or published a window not its
    // own): this start then runs on its own.
    bool HandOver(const std::wstring& folder) const;

  private:
    OneCopyDoor* Door() const { return static_cast<OneCopyDoor*>(view_.get()); }

    base::FileHandle door_;     // the mapping that holds the claimant and its window
    base::MappedView view_;     // the door, mapped for the life of this object
    base::FileHandle ready_;    // set once the claimant's window is published
    base::FileHandle claimant_; // a later start: the running copy that holds the folder
    bool claimed_ = false;      // this process holds the folder
};
