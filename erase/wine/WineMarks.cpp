// Wine's care of the entries a run marks for deletion (see WineCare.h).
#include <windows.h>

#include <algorithm>

#include "erase/EntryAccess.h"
#include "erase/PresentEntries.h"
#include "erase/Tally.h"
#include "erase/WalkFolder.h"
#include "erase/wine/WineCare.h"

namespace
{

// Marked entries of one folder are closed a few at a time, right after a look at the folder's path.
constexpr size_t kMarkedBatch = 32;
// How long a folder whose entries another handle still holds on their way out waits for them: in steps.
constexpr int kOthersLetGoWaits = 200;
constexpr DWORD kOthersLetGoStepMs = 5;

// An entry marked for deletion whose handle is not closed yet.
struct MarkedHandle {
    NtHandle handle;
    std::wstring name;
};

struct MarkedBatch : HostCare::WorkerPart {
    std::vector<MarkedHandle> marked; // all of one folder, `in`
    WalkFolder* in = nullptr;
};

} // namespace

std::unique_ptr<HostCare::WorkerPart> WineCare::ForWorker()
{
    return std::make_unique<MarkedBatch>();
}

void WineCare::Marked(WorkerPart* worker, Tally& tally, WalkFolder& folder, std::wstring_view name, bool /*isFolder*/,
                      NtHandle entry)
{
    auto& batch = static_cast<MarkedBatch&>(*worker);
    if (batch.in != &folder)
        LetGo(worker, tally);
    batch.in = &folder;
    batch.marked.push_back({std::move(entry), std::wstring(name)});
    if (batch.marked.size() >= kMarkedBatch)
        LetGo(worker, tally);
}

// Wine removes an entry when its handle closes, by the path the handle was opened with, walked again: a
// folder on it swapped for a link in the meantime would lead the removal outside. So the marked entries
// of a folder are closed right after a look that the folder's path still leads to the folder itself;
// when it does not, they are unmarked first and stay. Wine removes a marked entry at its close only
// where its old path still leads to that very file (it compares device and inode first): closed right
// after the look that found its folder's path leading elsewhere, an entry whose mark could not be taken
// back is removed only where that path led back to it in between, and is listed as one that may have
// gone. Held open instead, it would go whenever its path led back to it later, out of the run's sight.
void WineCare::LetGo(WorkerPart* worker, Tally& tally)
{
    auto& batch = static_cast<MarkedBatch&>(*worker);
    if (batch.marked.empty())
        return;
    WalkFolder& folder = *batch.in;
    const bool there = StillAtItsPath(folder);
    for (MarkedHandle& entry : batch.marked) {
        if (there) {
            entry.handle.reset();
            AddMark(folder, entry.name);
            continue;
        }
        // A mark that cannot be taken back is carried: see StayReason::StillMarked.
        const nt::Status kept = unmark_(entry.handle.get());
        entry.handle.reset();
        tally.Left(folder, entry.name, nt::Succeeded(kept) ? StayReason::Moved : StayReason::StillMarked, kept,
                   StayStep::Remove);
        Tally::Stays(folder);
    }
    batch.marked.clear();
    batch.in = nullptr;
}

void WineCare::FolderComplete(WalkFolder& folder)
{
    std::sort(folder.marks.begin(), folder.marks.end()); // all work on the folder is over
}

HostCare::Mark WineCare::MarkOf(const WalkFolder& folder, std::wstring_view name) const
{
    // Wine keeps a marked entry until its last handle closes (so does another copy of the program that is
    // removing it too), and says nothing when the removal then fails.
    if (!std::binary_search(folder.marks.begin(), folder.marks.end(), NameHash(name)))
        return Mark::None;
    return MarkRefused(folder.handle, name) ? Mark::Refused : Mark::Going;
}

bool WineCare::FolderMayGo(WalkFolder& folder, StayReason& reason, nt::Status& status)
{
    if (StillAtItsPath(*folder.parent)) {
        AddMark(*folder.parent, folder.name);
        return true;
    }
    // Its path leads elsewhere now: see LetGo.
    status = unmark_(folder.handle);
    reason = nt::Succeeded(status) ? StayReason::Moved : StayReason::StillMarked;
    return false;
}

// Wine refuses to mark a folder while entries in it wait for another handle to close before they go
// (another copy of the program removing the same tree holds them): such a folder is tried again until
// they are gone, for a bounded time.
bool WineCare::OnItsWayOut(HANDLE parent, std::wstring_view name) const
{
    // A folder another handle still holds is on its way out once it is marked.
    return !MarkRefused(parent, name);
}

bool WineCare::MarkRefused(HANDLE parent, std::wstring_view name)
{
    if (!IsOneComponent(name))
        return true;
    // An open that shares nothing is refused while another handle with the right to delete is open.
    NtHandle entry;
    const nt::Opened opened = nt::OpenRelative(
        parent, name, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        nt::kFileOpenReparsePoint | nt::kFileSynchronousIoNonAlert | nt::kFileOpenForBackupIntent, entry, 0);
    return !opened.Gone() && opened.Status != nt::kStatusSharingViolation;
}

bool WineCare::StillAtItsPath(const WalkFolder& folder) const
{
    const std::wstring relative = folder.parent ? RelativeName(*folder.parent, folder.name) : std::wstring();
    const std::wstring path = nativePath_ + (relative.empty() ? L"" : L"\\" + relative);
    NtHandle there;
    return nt::OpenRelative(nullptr, path, FILE_READ_ATTRIBUTES | SYNCHRONIZE, nt::kFolderOpen, there).Ok() &&
           nt::SameFile(there.get(), folder.handle);
}

nt::Status WineCare::WaitForOthers(nt::Status status, WalkFolder& folder, std::vector<unsigned char>& listing,
                                   const std::function<nt::Status()>& again, const std::function<bool()>& stopAsked)
{
    const EntryAccess access(*this, {});
    std::vector<std::wstring> refused;
    for (int wait = 0; status == nt::kStatusDirectoryNotEmpty && wait < kOthersLetGoWaits && !stopAsked(); ++wait) {
        refused.clear();
        if (CountPresent(folder, listing, &access, this, &refused) > 0)
            break; // something there is not on its way out
        Sleep(kOthersLetGoStepMs);
        status = again();
    }
    return status;
}

void WineCare::AddMark(WalkFolder& folder, std::wstring_view name)
{
    std::lock_guard lock(folder.marksLock);
    folder.marks.push_back(NameHash(name));
}
