#pragma once
// Wine's care. Wine resolves a Linux link even through a handle opened on the link itself, reports the
// target as a plain entry, and removes (and reopens) an entry by the path its handle was opened with,
// walked again when the handle closes. So every opened entry is judged by the name its handle reports and
// by its parent's file index; a folder's path is looked at before the entries marked in it are closed,
// and a marked entry whose folder's path leads elsewhere is unmarked first and stays; the restart is
// handed only paths its plain path calls keep as they are. What is swapped between a look and the closes
// still goes by the new path: Wine gives nothing to remove an entry by its handle alone.
//
// Implemented in WineCare.cpp (the chosen folder, names, paths) and WineMarks.cpp (marked entries).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "erase/HostCare.h"
#include "erase/wine/WineGuard.h"

class WineCare final : public HostCare
{
  public:
    // Takes a mark for deletion back from an entry's handle; the status says whether it was.
    using Unmark = std::function<nt::Status(HANDLE entry)>;
    // `unmark`: the call that takes a mark back (the system's unless a test passes one in).
    explicit WineCare(Unmark unmark = {});
    ~WineCare() override;

    ACCESS_MASK ParentAccess() const override { return FILE_LIST_DIRECTORY; }
    nt::Status BeforeChosen(HANDLE parent, std::wstring& leaf, std::wstring& parentReported) override;
    nt::Status AfterChosen(const std::wstring& nativePath, HANDLE parent, std::wstring_view leaf, HANDLE folder,
                           bool& link, std::uint64_t& index) override;
    // Wine's serial numbers are its drives', not the devices': the mount table and parent indexes tell.
    ULONG VolumeSerial(HANDLE) const override { return 0; }
    bool OnItsWayOut(HANDLE parent, std::wstring_view name) const override;

    nt::Status JudgeName(HANDLE entry, std::wstring_view name, std::wstring_view parentReported,
                         std::vector<unsigned char>& buffer, bool& link, bool& moved,
                         std::wstring& reported) const override;
    bool RemovalMayFailAtClose() const override { return true; }

    bool DeleteOnCloseTakesTheEntry() const override { return false; }
    bool JudgesListedFilesByName() const override { return true; }
    bool LinkedOutside(HANDLE file) const override;
    bool MayEnter(HANDLE parent, std::uint64_t parentIndex, std::wstring_view name, HANDLE entry,
                  const std::wstring& reported, std::uint64_t& index, StayReason& refused) const override;
    bool SameFileStill(HANDLE entry, HANDLE second) const override;
    bool StillAtItsPath(const WalkFolder& folder) const override;

    std::unique_ptr<WorkerPart> ForWorker() override;
    void Marked(WorkerPart* worker, Tally& tally, WalkFolder& folder, std::wstring_view name, bool isFolder,
                NtHandle entry) override;
    void LetGo(WorkerPart* worker, Tally& tally) override;
    void FolderComplete(WalkFolder& folder) override;
    Mark MarkOf(const WalkFolder& folder, std::wstring_view name) const override;
    bool FolderMayGo(WalkFolder& folder, StayReason& reason, nt::Status& status) override;
    nt::Status WaitForOthers(nt::Status status, WalkFolder& folder, std::vector<unsigned char>& listing,
                             const std::function<nt::Status()>& again, const std::function<bool()>& stopAsked) override;

    bool CarriesExactly(const std::wstring& path, const std::vector<std::wstring_view>& steps) const override;
    bool PlainStep(HANDLE parent, HANDLE step, std::wstring_view name) const override;

  private:
    // Read once, at the first folder the run looks at.
    const MountTable& Mounts() const;
    static void AddMark(WalkFolder& folder, std::wstring_view name);
    // The entry `name` of `parent`, marked for deletion, is still there and nobody else holds it: Wine
    // removes a marked entry only when the last handle on it closes, so while another handle with the
    // right to delete is open (another copy of the program removing the same tree, say) it is on its way
    // out; once nobody holds it, an entry still there was refused its removal.
    static bool MarkRefused(HANDLE parent, std::wstring_view name);

    Unmark unmark_;
    std::wstring nativePath_;
    std::uint64_t parentIndex_ = 0;
    std::vector<std::wstring> siblings_;
    TwinIndexes twins_;
    mutable std::once_flag mountsRead_;
    mutable MountTable mounts_;
};

// Wine's care; `unmark` as for WineCare.
std::shared_ptr<HostCare> MakeWineCare(WineCare::Unmark unmark = {});
