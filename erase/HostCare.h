#pragma once
// The one door to what a run must take care of on its host beyond reaching every entry through handles.
// On Windows a handle is the entry it was opened on, link or not, and a mark for deletion acts on that
// entry: WindowsCare (erase/WindowsCare.h) does nothing. Wine removes and reopens by the path a handle
// was opened with and reports a Linux link's target as a plain entry: its care (erase/wine/) judges
// names, looks at paths and holds marked entries until a look at their folder's path. Chosen once per run
// (ChooseHostCare, erase/wine/), as a file method is, and held by the chosen folder (RootFolder).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "erase/NtFiles.h"
#include "erase/NtHandle.h"
#include "erase/Stayed.h"

struct WalkFolder;
class Tally;

class HostCare
{
  public:
    // What one worker holds of the care's own; null where the care keeps nothing.
    struct WorkerPart {
        virtual ~WorkerPart() = default;
    };
    // An entry a second look finds in a folder: not marked by this run, marked and on its way out, or
    // marked and refused its removal when its handle closed.
    enum class Mark { None, Going, Refused };

    virtual ~HostCare() = default;

    // -- The chosen folder (RootFolder::Open).
    // Access asked for on the chosen folder's parent beyond traversing it.
    virtual ACCESS_MASK ParentAccess() const = 0;
    // Before the chosen folder is opened: `leaf` may be respelled as its parent lists it;
    // `parentReported` gets the parent's reported name when the care judges names.
    virtual nt::Status BeforeChosen(HANDLE parent, std::wstring& leaf, std::wstring& parentReported) = 0;
    // After it is opened and inspected (`nativePath` as RootFolder::NativePath): `link` is set when it is reached
    // through a link, `index` gets its file index when the care needs one.
    virtual nt::Status AfterChosen(const std::wstring& nativePath, HANDLE parent, std::wstring_view leaf, HANDLE folder,
                                   bool& link, std::uint64_t& index) = 0;
    // The serial number the walk compares every folder's with before it enters it; 0: not compared.
    virtual ULONG VolumeSerial(HANDLE folder) const = 0;
    // The entry `name` of `parent`, still listed after its removal, is on its way out all the same.
    virtual bool OnItsWayOut(HANDLE parent, std::wstring_view name) const = 0;

    // -- One opened entry (EntryAccess).
    // Judges the entry by the name its handle reports: `link` when it is not the entry its parent listed,
    // `moved` when it has no name any more; `reported` gets that name.
    virtual nt::Status JudgeName(HANDLE entry, std::wstring_view name, std::wstring_view parentReported,
                                 std::vector<unsigned char>& buffer, bool& link, bool& moved,
                                 std::wstring& reported) const = 0;
    // A removal can still fail when the entry's handle closes: attributes cleared for it are put back.
    virtual bool RemovalMayFailAtClose() const = 0;

    // -- The walk.
    // A file opened for delete-on-close is the entry listed, never what a link points to.
    virtual bool DeleteOnCloseTakesTheEntry() const = 0;
    // Files listed as files are opened as files and judged by name alone, attributes read on refusal.
    virtual bool JudgesListedFilesByName() const = 0;
    // The opened file is (or cannot be told from) a link into the chosen folder's lookalikes.
    virtual bool LinkedOutside(HANDLE file) const = 0;
    // The folder `entry`, listed as `name` by `parent` (file index `parentIndex`), may be entered;
    // `index` gets its file index, `refused` why not.
    virtual bool MayEnter(HANDLE parent, std::uint64_t parentIndex, std::wstring_view name, HANDLE entry,
                          const std::wstring& reported, std::uint64_t& index, StayReason& refused) const = 0;
    // A second handle opened on the file `entry` is on that very file.
    virtual bool SameFileStill(HANDLE entry, HANDLE second) const = 0;
    // The folder's path still leads to the folder itself.
    virtual bool StillAtItsPath(const WalkFolder& folder) const = 0;

    // -- Entries marked for deletion.
    virtual std::unique_ptr<WorkerPart> ForWorker() = 0;
    // `entry`, the entry `name` of `folder`, is marked for deletion and counted as met; the care closes it.
    virtual void Marked(WorkerPart* worker, Tally& tally, WalkFolder& folder, std::wstring_view name, bool isFolder,
                        NtHandle entry) = 0;
    // Everything the worker still holds marked is closed (or stays, and is told).
    virtual void LetGo(WorkerPart* worker, Tally& tally) = 0;
    // Every entry of `folder` is handled; its second look comes next.
    virtual void FolderComplete(WalkFolder& folder) = 0;
    // What a second look makes of the entry `name` still listed in `folder`.
    virtual Mark MarkOf(const WalkFolder& folder, std::wstring_view name) const = 0;
    // The folder, marked for deletion, may go when its handle closes; false with the reason it stays.
    virtual bool FolderMayGo(WalkFolder& folder, StayReason& reason, nt::Status& status) = 0;
    // The folder's removal refused with `status`: tried again by `again` while the care waits for
    // others' handles on its entries; `listing` is the worker's listing buffer.
    virtual nt::Status WaitForOthers(nt::Status status, WalkFolder& folder, std::vector<unsigned char>& listing,
                                     const std::function<nt::Status()>& again,
                                     const std::function<bool()>& stopAsked) = 0;

    // -- Removal at restart (RestartRemoval).
    // The restart takes `path` (its names `steps`) exactly as given.
    virtual bool CarriesExactly(const std::wstring& path, const std::vector<std::wstring_view>& steps) const = 0;
    // The folder `step`, opened as `name` of `parent`, is the one its parent lists, no mount.
    virtual bool PlainStep(HANDLE parent, HANDLE step, std::wstring_view name) const = 0;
};
