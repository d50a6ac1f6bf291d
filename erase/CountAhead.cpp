#include "erase/CountAhead.h"

#include <windows.h>

#include <string>
#include <vector>

#include "erase/EntryAccess.h"
#include "erase/ExtensionFilter.h"
#include "erase/FolderListing.h"
#include "erase/NtFiles.h"

namespace
{

constexpr ULONG kListingSize = 64 * 1024;
constexpr ACCESS_MASK kListAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// A folder the count is in: its handle, and the subfolders it listed that are still to be counted.
struct Level {
    NtHandle handle;
    std::wstring reported; // where the care judges names
    std::uint64_t index = 0;
    bool chosen = false;
    std::vector<std::wstring> subfolders;
};

class Counter
{
  public:
    Counter(const RootFolder& root, const EraseOptions& options, AheadTotals& totals, const std::atomic<bool>* runStop,
            const std::atomic<bool>* ownStop, const std::atomic<std::uint32_t>* walkedDirs)
        : root_(root), options_(options), totals_(totals), runStop_(runStop), ownStop_(ownStop),
          walkedDirs_(walkedDirs), care_(root.Care()), access_(care_, {}), filter_(options.Extensions),
          listing_(kListingSize)
    {
    }

    void Go()
    {
        // A handle of its own on the chosen folder: a listing's place is its handle's, and the walk
        // lists through the root's.
        Level top;
        if (root_.IsLink() || !nt::OpenRelative(root_.Handle(), {}, kListAccess, nt::kFolderOpen, top.handle).Ok())
            return;
        top.reported = root_.ReportedName();
        top.index = root_.Index();
        top.chosen = true;
        std::vector<Level> levels;
        if (!List(top))
            return;
        rootListed_ = true;
        levels.push_back(std::move(top));
        while (!levels.empty()) {
            if (Over())
                return;
            Level& at = levels.back();
            if (at.subfolders.empty()) {
                levels.pop_back(); // its handle closes: nothing of it stays open here
                continue;
            }
            // Last listed first, as the walk takes them: the count starts where the walk does and, faster,
            // stays ahead of it (the other way round they meet where the walk has removed most).
            const std::wstring name = std::move(at.subfolders.back());
            at.subfolders.pop_back();
            Level child;
            if (!Enter(at, name, child))
                continue;
            if (!List(child))
                return;
            levels.push_back(std::move(child));
        }
        totals_.Done.store(true, std::memory_order_release);
    }

  private:
    bool Over() const
    {
        if ((runStop_ && runStop_->load(std::memory_order_relaxed)) || ownStop_->load(std::memory_order_relaxed))
            return true;
        // The walk has caught up: the count could say nothing before the end any more.
        return rootListed_ && walkedDirs_ && walkedDirs_->load(std::memory_order_relaxed) > 1 &&
               walkedDirs_->load(std::memory_order_relaxed) >= totals_.Dirs.load(std::memory_order_relaxed);
    }

    // Opens the subfolder `name` of `parent` as the walk would enter it, or says it would not: a link, a
    // mount of another volume, an entry reached through a Linux link, one gone or refused.
    bool Enter(const Level& parent, const std::wstring& name, Level& child)
    {
        const nt::Opened opened = nt::OpenRelative(parent.handle.get(), name, kListAccess,
                                                   nt::kFolderOpen | nt::kFileOpenReparsePoint, child.handle);
        if (opened.Gone())
            totals_.Lost.fetch_add(1, std::memory_order_relaxed); // the walk was there first
        if (!opened.Ok())
            return false;
        EntryAccess::Inspection inspection;
        if (!nt::Succeeded(access_.Inspect(child.handle.get(), name, parent.reported, inspection, child.reported)))
            return false;
        if (!(inspection.Attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (inspection.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) || inspection.Alien || inspection.Moved)
            return false;
        const ULONG serial = root_.VolumeSerial();
        if (serial != 0 && nt::QueryVolumeSerial(child.handle.get()) != serial)
            return false;
        StayReason refused = StayReason::OtherVolume;
        return care_.MayEnter(parent.handle.get(), parent.index, name, child.handle.get(), child.reported, child.index,
                              refused);
    }

    // Adds what `level` lists to the totals and keeps its plain subfolders for later. False when the
    // count is over.
    bool List(Level& level)
    {
        const bool removesFiles = level.chosen ? options_.SkipMain == kBool32False : options_.Recurse != kBool32False;
        bool over = false;
        ListFolder(level.handle.get(), listing_, nt::kFileDirectoryInformation, [&](const ListedEntry& entry) {
            if (Over()) {
                over = true;
                return false;
            }
            const bool folder = (entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (folder) {
                totals_.Dirs.fetch_add(1, std::memory_order_relaxed);
                // A link is never entered; a name that is not one component cannot be opened as one.
                if (!(entry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsOneComponent(entry.Name))
                    level.subfolders.emplace_back(entry.Name);
                return true;
            }
            totals_.Files.fetch_add(1, std::memory_order_relaxed);
            if (removesFiles && !(entry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                (!options_.OnlyExtensions || filter_.Matches(entry.Name)))
                totals_.Bytes.fetch_add(entry.Size, std::memory_order_relaxed);
            return true;
        });
        return !over;
    }

    const RootFolder& root_;
    const EraseOptions& options_;
    AheadTotals& totals_;
    const std::atomic<bool>* runStop_;
    const std::atomic<bool>* ownStop_;
    const std::atomic<std::uint32_t>* walkedDirs_;
    const HostCare& care_;
    EntryAccess access_;
    bool rootListed_ = false;
    const ExtensionFilter filter_;
    std::vector<unsigned char> listing_;
};

} // namespace

CountAhead::CountAhead(const RootFolder& root, const EraseOptions& options, AheadTotals& totals,
                       const std::atomic<bool>* runStop, const std::atomic<std::uint32_t>* walkedDirs)
    : root_(root), options_(options), totals_(totals), runStop_(runStop), walkedDirs_(walkedDirs)
{
}

CountAhead::~CountAhead()
{
    End();
}

void CountAhead::Start()
{
    if (thread_.joinable())
        return;
    thread_ = std::thread([this] {
        // Nothing may leave this thread: a count that fails only leaves the total unknown.
        try {
            Counter(root_, options_, totals_, runStop_, &stop_, walkedDirs_).Go();
        } catch (...) {
        }
    });
}

void CountAhead::End()
{
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable())
        thread_.join();
}

void CountAhead::Run(const RootFolder& root, const EraseOptions& options, AheadTotals& totals,
                     const std::atomic<bool>* stop, const std::atomic<std::uint32_t>* walkedDirs)
{
    const std::atomic<bool> never{false};
    Counter(root, options, totals, stop, &never, walkedDirs).Go();
}
