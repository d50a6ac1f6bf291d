/*
 * Opens, judges and marks entries for deletion by native calls on handles. An entry is opened
 * first, then inspected, and its handle goes to Dispose with the attributes it reported; secure
 * deletion takes a second handle from OpenData before that. Dispose steps down from the extended
 * disposition to the plain mark, and from there to clearing attributes. What it learns about the
 * volume stays in a plain member without a lock, so threads must not share one object.
 */
#include "erase/EntryAccess.h"

#include <cstring>

namespace
{

// The synchronous option requires SYNCHRONIZE in the access mask, so every open that uses these
// options has to ask for it.
constexpr ULONG kOpenOptions =
    nt::kFileOpenReparsePoint | nt::kFileSynchronousIoNonAlert | nt::kFileOpenForBackupIntent;
// The bits DisposeReadOnly clears before a second mark; an entry with none of them has nothing to
// clear, so its refusal is final.
constexpr std::uint32_t kRhs = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
// The attributes a handle may set.
constexpr std::uint32_t kSettable = kRhs | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE;

// The status of an open relative to `parent` (see nt::OpenRelative).
nt::Status OpenRelative(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG options, NtHandle& handle,
                        ULONG share = nt::kShareAll)
{
    return nt::OpenRelative(parent, name, access, options, handle, share).Status;
}

// Zero times leave them unchanged; FILE_ATTRIBUTE_NORMAL stands for "no attribute left".
void SetAttributes(HANDLE entry, std::uint32_t attributes)
{
    nt::FileBasicInformation basic{};
    basic.FileAttributes = attributes & kSettable;
    // A zero word means "leave unchanged" to the system. A file whose only attribute is read-only
    // (0x1) comes here with 0 when that is cleared, and would stay read-only without this.
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    nt::IoStatusBlock io{};
    NtSetInformationFile(entry, &io, &basic, sizeof(basic), nt::kFileBasicInformation);
}

// Tells DisposeReadOnly whether another name would be left showing cleared attributes; answering 2
// on failure makes it put them back.
ULONG LinkCount(HANDLE entry)
{
    ULONG links = 0;
    return nt::Succeeded(nt::QueryLinkCount(entry, links)) ? links : 2; // unknown: treat as shared
}

} // namespace

bool IsOneComponent(std::wstring_view name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring_view::npos;
}

EntryAccess::EntryAccess(const HostCare& care, ReportedAttributesFilter filter)
    : care_(&care), filter_(std::move(filter))
{
}

nt::Status EntryAccess::Open(HANDLE parent, std::wstring_view name, bool list, NtHandle& entry, bool& canDelete) const
{
    return OpenWith(parent, name, list, kOpenOptions, entry, canDelete);
}

nt::Status EntryAccess::OpenFile(HANDLE parent, std::wstring_view name, NtHandle& entry, bool& canDelete) const
{
    return OpenWith(parent, name, false, kOpenOptions | nt::kFileNonDirectoryFile, entry, canDelete);
}

nt::Status EntryAccess::OpenWith(HANDLE parent, std::wstring_view name, bool list, ULONG options, NtHandle& entry,
                                 bool& canDelete) const
{
    const ACCESS_MASK look = FILE_READ_ATTRIBUTES | SYNCHRONIZE | (list ? FILE_LIST_DIRECTORY : 0);
    // Each try asks for less. A folder that denies DELETE fails the first two opens and is opened
    // by the third, for listing alone; a file ends with the second refusal. A sharing violation
    // goes straight to the third, since asking for DELETE may be what conflicts with another
    // program's handle.
    nt::Status status = OpenRelative(parent, name, look | DELETE | FILE_WRITE_ATTRIBUTES, options, entry);
    if (status == nt::kStatusAccessDenied)
        status = OpenRelative(parent, name, look | DELETE, options, entry);
    // Must be set before the last try: that handle lacks DELETE, and its success would otherwise
    // make the folder look removable.
    canDelete = nt::Succeeded(status);
    if (list && (status == nt::kStatusAccessDenied || status == nt::kStatusSharingViolation))
        status = OpenRelative(parent, name, look, options, entry);
    return status;
}

nt::Status EntryAccess::DeleteFileOnClose(HANDLE parent, std::wstring_view name) const
{
    // The file goes when this handle closes on return, not at the open. DELETE alone is enough
    // access because the open is not a synchronous one.
    NtHandle entry;
    return OpenRelative(parent, name, DELETE,
                        nt::kFileDeleteOnClose | nt::kFileNonDirectoryFile | nt::kFileOpenReparsePoint |
                            nt::kFileOpenForBackupIntent,
                        entry);
}

nt::Status EntryAccess::Inspect(HANDLE entry, std::wstring_view name, std::wstring_view parentName, Inspection& result,
                                std::wstring& reportedName)
{
    // Cleared first so that a reused result keeps no flag from an earlier entry. The name is
    // judged only once the attributes are known; on failure the flags mean nothing.
    result = {};
    nt::Status status = Attributes(entry, name, result.Attributes);
    if (nt::Succeeded(status))
        status = JudgeName(entry, name, parentName, result.Alien, result.Moved, reportedName);
    return status;
}

nt::Status EntryAccess::JudgeName(HANDLE entry, std::wstring_view name, std::wstring_view parentName, bool& alien,
                                  bool& moved, std::wstring& reportedName)
{
    return care_->JudgeName(entry, name, parentName, info_, alien, moved, reportedName);
}

nt::Status EntryAccess::Attributes(HANDLE entry, std::wstring_view name, std::uint32_t& attributes) const
{
    nt::IoStatusBlock io{};
    nt::FileAttributeTagInformation tag{};
    const nt::Status status = NtQueryInformationFile(entry, &io, &tag, sizeof(tag), nt::kFileAttributeTagInformation);
    if (!nt::Succeeded(status))
        return status;
    // The filter's answer replaces what the handle reported, so DisposeFile decides on it as well.
    attributes = filter_ ? filter_(name, tag.FileAttributes) : tag.FileAttributes;
    return status;
}

nt::Status EntryAccess::OpenData(HANDLE entry, std::uint32_t attributes, NtHandle& data, bool& cleared) const
{
    cleared = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    // This has to come before the open below, because a read-only file refuses the right to write
    // data. With 0x21 (read-only and archive), 0x20 is set here, and 0x21 again if the open fails.
    if (cleared)
        SetAttributes(entry, attributes & ~FILE_ATTRIBUTE_READONLY);
    const nt::Status status = OpenRelative(
        entry, {},
        FILE_READ_DATA | FILE_WRITE_DATA | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | DELETE | SYNCHRONIZE,
        kOpenOptions | nt::kFileNonDirectoryFile | nt::kFileSequentialOnly, data, kOverwriteShare);
    if (!nt::Succeeded(status) && cleared) {
        SetAttributes(entry, attributes);
        // The attributes are already back, so the caller has nothing left to restore.
        cleared = false;
    }
    return status;
}

void EntryAccess::RestoreAttributes(HANDLE entry, std::uint32_t attributes)
{
    SetAttributes(entry, attributes);
}

nt::Status EntryAccess::Dispose(HANDLE entry, std::uint32_t attributes)
{
    nt::IoStatusBlock io{};
    if (extendedDisposition_) {
        nt::FileDispositionInformationEx ex{nt::kDispositionDelete | nt::kDispositionPosixSemantics |
                                            nt::kDispositionIgnoreReadonly};
        const nt::Status status = NtSetInformationFile(entry, &io, &ex, sizeof(ex), nt::kFileDispositionInformationEx);
        // Just an unsupported request falls through to the plain mark; any other refusal is the
        // answer for this entry.
        if (!nt::Unsupported(status))
            return status;
        // Remembered for the object's lifetime: on such a volume the first entry costs two
        // requests and later ones skip the extended one.
        extendedDisposition_ = false;
    }
    const nt::Status status = MarkForDeletion(entry);
    // The same status can have causes other than read-only, so the attributes are touched only if
    // the entry has one of the bits to clear.
    if (status != nt::kStatusCannotDelete || !(attributes & kRhs))
        return status;
    return DisposeReadOnly(entry, attributes);
}

nt::Status EntryAccess::DisposeFile(HANDLE entry, std::wstring_view name)
{
    // Passing 0 keeps Dispose from trying DisposeReadOnly itself, so an ordinary file costs no
    // attribute query. A read-only file (0x1) comes back as kStatusCannotDelete, has its
    // attributes read, and is then marked by DisposeReadOnly. If they cannot be read, the first
    // refusal is returned.
    const nt::Status status = Dispose(entry, 0);
    std::uint32_t attributes = 0;
    if (status != nt::kStatusCannotDelete || !nt::Succeeded(Attributes(entry, name, attributes)) ||
        !(attributes & kRhs))
        return status;
    return DisposeReadOnly(entry, attributes);
}

nt::Status EntryAccess::MarkForDeletion(HANDLE entry)
{
    nt::IoStatusBlock io{};
    nt::FileDispositionInformation disposition{TRUE};
    return NtSetInformationFile(entry, &io, &disposition, sizeof(disposition), nt::kFileDispositionInformation);
}

nt::Status EntryAccess::DisposeReadOnly(HANDLE entry, std::uint32_t attributes)
{
    // The attributes are cleared only once read-only has refused the mark (Wine never refuses a folder,
    // and sets no folder's read-only state back), and put back where the entry may still stay.
    SetAttributes(entry, attributes & ~kRhs);
    const nt::Status status = MarkForDeletion(entry);
    // The link count comes last, so it is queried only when the mark succeeded and the care
    // expects no failure at close.
    if (!nt::Succeeded(status) || care_->RemovalMayFailAtClose() || LinkCount(entry) > 1)
        SetAttributes(entry, attributes);
    return status;
}
