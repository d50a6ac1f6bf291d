#pragma once
// "Delete files after reboot": an entry that is in use now is handed to the system, which removes it
// early in the next start, before any program can hold it. The system takes a path and goes by it at the
// restart, so the path is built from the chosen folder's own spelling and the entries' exact listed names,
// in the native form that no layer reads again; never from a name the system reported back. Entries are
// removed at restart in the order in which they were scheduled, so a folder is scheduled after everything
// in it.
//
// What the restart does with a path cannot be held to the handle the run holds: a folder on the way that
// someone replaces with a link before the restart is followed then. So nothing is scheduled whose way from
// the volume's root passes a link or a mount point when it is scheduled (each step as the chosen
// folder's care judges it), and nothing the care says the host's restart would not take exactly as given
// (Wine's restart takes each path through the plain path calls: erase/wine/WineCare).

#include <windows.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "erase/HostCare.h"

class RestartRemoval
{
  public:
    // `chosen`: the chosen folder's native path (RootFolder::NativePath); `care`: its care, which says
    // what the host's restart carries exactly and which steps of a way are plain.
    RestartRemoval(std::wstring chosen, const HostCare& care);

    enum class Result {
        Scheduled,
        NotCarried, // the path cannot be handed over exactly, or its way passes a link or a mount point
        Failed,     // the system refused it
    };
    // The entry `relative` below the chosen folder (its listed names joined by "\"; empty for the chosen
    // folder itself). `holder` is the open handle of the folder the way must end at: for a folder, the
    // folder itself; for a file, the folder holding it.
    Result Schedule(std::wstring_view relative, bool isFolder, HANDLE holder);

  private:
    // The first `steps` of `names` below `volumeRoot` are plain folders, and the last of them is `holder`.
    bool WayIsPlain(std::wstring_view volumeRoot, const std::vector<std::wstring_view>& names, size_t steps,
                    HANDLE holder) const;

    std::wstring chosen_;
    const HostCare& care_;
    // The system's list is read, extended and written back as one value: one scheduling at a time.
    std::mutex lock_;
};
