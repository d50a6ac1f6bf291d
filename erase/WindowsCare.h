#pragma once
// The care a run takes on Windows: none beyond the handles. A handle is on the entry it was opened on,
// links included, and a mark for deletion acts on that entry when the handle closes; a folder entered
// is on the chosen folder's volume when its serial number says so.

#include <memory>

#include "erase/HostCare.h"

class WindowsCare final : public HostCare
{
  public:
    ACCESS_MASK ParentAccess() const override { return 0; }
    nt::Status BeforeChosen(HANDLE, std::wstring&, std::wstring&) override { return 0; }
    nt::Status AfterChosen(const std::wstring&, HANDLE, std::wstring_view, HANDLE, bool&, std::uint64_t&) override
    {
        return 0;
    }
    ULONG VolumeSerial(HANDLE folder) const override { return nt::QueryVolumeSerial(folder); }
    bool OnItsWayOut(HANDLE, std::wstring_view) const override { return false; }

    nt::Status JudgeName(HANDLE, std::wstring_view, std::wstring_view, std::vector<unsigned char>&, bool&, bool&,
                         std::wstring&) const override
    {
        return 0;
    }
    bool RemovalMayFailAtClose() const override { return false; }

    bool DeleteOnCloseTakesTheEntry() const override { return true; }
    bool JudgesListedFilesByName() const override { return false; }
    bool LinkedOutside(HANDLE) const override { return false; }
    bool MayEnter(HANDLE, std::uint64_t, std::wstring_view, HANDLE, const std::wstring&, std::uint64_t&,
                  StayReason&) const override
    {
        return true;
    }
    bool SameFileStill(HANDLE, HANDLE) const override { return true; }
    bool StillAtItsPath(const WalkFolder&) const override { return true; }

    std::unique_ptr<WorkerPart> ForWorker() override { return nullptr; }
    // The entry goes as its handle closes here.
    void Marked(WorkerPart*, Tally&, WalkFolder&, std::wstring_view, bool, NtHandle) override {}
    void LetGo(WorkerPart*, Tally&) override {}
    void FolderComplete(WalkFolder&) override {}
    Mark MarkOf(const WalkFolder&, std::wstring_view) const override { return Mark::None; }
    bool FolderMayGo(WalkFolder&, StayReason&, nt::Status&) override { return true; }
    nt::Status WaitForOthers(nt::Status status, WalkFolder&, std::vector<unsigned char>&,
                             const std::function<nt::Status()>&, const std::function<bool()>&) override
    {
        return status;
    }

    bool CarriesExactly(const std::wstring&, const std::vector<std::wstring_view>&) const override { return true; }
    bool PlainStep(HANDLE, HANDLE, std::wstring_view) const override { return true; }
};

inline std::shared_ptr<HostCare> MakeWindowsCare()
{
    return std::make_shared<WindowsCare>();
}
