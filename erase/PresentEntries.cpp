/*
 * Lists a folder again and counts what remains, leaving out entries that a fresh open or the run's
 * own marks show to be on their way out.
 */
#include "erase/PresentEntries.h"

#include "erase/FolderListing.h"

namespace
{

bool GoneOnItsOwn(const EntryAccess& access, HANDLE folder, std::wstring_view name)
{
    if (!IsOneComponent(name))
        return false;
    NtHandle entry;
    bool canDelete = false;
    // Only the status matters: the handle closes on return, and a refusal such as access denied
    // means the entry is still there.
    return nt::Vanished(access.Open(folder, name, false, entry, canDelete));
}

} // namespace

std::uint32_t CountPresent(const WalkFolder& folder, std::vector<unsigned char>& listing, const EntryAccess* access,
                           const HostCare* care, std::vector<std::wstring>* refused)
{
    std::uint32_t present = 0;
    ListFolder(folder.handle, listing, nt::kFileDirectoryInformation, [&](const ListedEntry& entry) {
        if (access && GoneOnItsOwn(*access, folder.handle, entry.Name))
            return true;
        if (care && refused) {
            switch (care->MarkOf(folder, entry.Name)) {
            case HostCare::Mark::Going:
                return true;
            case HostCare::Mark::Refused:
                // Leaves the switch instead of returning, so a refused entry is both named and
                // counted.
                refused->emplace_back(entry.Name);
                break;
            case HostCare::Mark::None:
                break;
            }
        }
        ++present;
        return true;
    });
    return present;
}
