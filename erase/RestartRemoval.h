#pragma once
// "Delete files after reboot": an entry that is in use now is handed to the system, which removes it
// early in the next start, before any program can hold it. The system takes a path, so the path is
// made from what the open handle of the folder holding the entry resolves to, plus the entry's exact
// name: no link on the way is followed again. Entries are removed at restart in the order in which
// they were scheduled, so a folder is scheduled after everything in it.

#include <windows.h>

#include <mutex>
#include <string_view>

class RestartRemoval
{
  public:
    // The entry `name` of the folder open as `folder`.
    bool ScheduleEntry(HANDLE folder, std::wstring_view name);
    // The folder open as `folder` itself.
    bool ScheduleFolder(HANDLE folder);

  private:
    bool Schedule(const std::wstring& path);
    // The system's list is read, extended and written back as one value: one scheduling at a time.
    std::mutex lock_;
};
