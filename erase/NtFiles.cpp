/*
 * Opens entries through the NT layer and asks open handles what they are on. The queries that fill
 * an output return the raw status, while QueryVolumeSerial turns a failure into 0 and SameFile
 * into false. No state is kept between calls: the handles, the name buffer and the results belong
 * to the caller. QueryFileIdentity falls back on the index and serial queries, the same two that
 * SameFile compares.
 */
#include "erase/NtFiles.h"

#include <cstring>

namespace nt
{

bool Vanished(Status status)
{
    return status == kStatusObjectNameNotFound || status == kStatusObjectPathNotFound ||
           status == kStatusDeletePending || status == kStatusNoSuchFile;
}

Opened OpenRelative(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG options, NtHandle& handle,
                    ULONG share, bool caseInsensitive)
{
    // A counted string over the name's own characters.
    const auto bytes = static_cast<USHORT>(name.size() * sizeof(WCHAR));
    // Both lengths are in bytes and no terminating null is needed, so a view into a longer string
    // works: "Tree" gives 8.
    UnicodeString counted{bytes, bytes, const_cast<PWSTR>(name.data())};
    ObjectAttributes attributes{
        sizeof(attributes), parent, &counted, caseInsensitive ? kObjCaseInsensitive : 0u, nullptr, nullptr};
    IoStatusBlock io{};
    return {NtOpenFile(handle.put(), access, &attributes, &io, share, options)};
}

Status QueryFileIndex(HANDLE handle, std::uint64_t& index)
{
    LARGE_INTEGER internal{};
    IoStatusBlock io{};
    const Status status = NtQueryInformationFile(handle, &io, &internal, sizeof(internal), kFileInternalInformation);
    // Set whatever the status is, so the caller must test the status before using the index.
    index = static_cast<std::uint64_t>(internal.QuadPart);
    return status;
}

Status QueryFileIdentity(HANDLE handle, std::uint64_t& volume, std::uint64_t& index)
{
    // FILE_ID_INFORMATION: the volume's serial number and the file's id on it, answered from the file
    // itself (under Wine from the host's file status, with no request to the mount manager).
    struct {
        std::uint64_t volume;
        std::uint64_t id[2];
    } info{};
    IoStatusBlock io{};
    constexpr int kFileIdInformation = 59;
    Status status = NtQueryInformationFile(handle, &io, &info, sizeof(info), kFileIdInformation);
    if (Succeeded(status)) {
        volume = info.volume;
        index = info.id[0];
        return status;
    }
    // Only a status that Unsupported accepts leads to the fallback; any other failure goes back
    // with both outputs untouched.
    if (!Unsupported(status))
        return status;
    if (!Succeeded(status = QueryFileIndex(handle, index)))
        return status;
    volume = QueryVolumeSerial(handle);
    return status;
}

Status QueryLinkCount(HANDLE handle, ULONG& links)
{
    FileStandardInformation standard{};
    IoStatusBlock io{};
    const Status status = NtQueryInformationFile(handle, &io, &standard, sizeof(standard), kFileStandardInformation);
    links = standard.NumberOfLinks;
    return status;
}

Status QueryFullName(HANDLE handle, std::vector<unsigned char>& buffer, std::wstring& name)
{
    // OBJECT_NAME_INFORMATION: a counted string whose text follows it in the same buffer.
    if (buffer.size() < sizeof(UnicodeString) + 65536)
        buffer.resize(sizeof(UnicodeString) + 65536);
    ULONG returned = 0;
    const Status status =
        NtQueryObject(handle, kObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &returned);
    if (!Succeeded(status))
        return status;
    UnicodeString counted{};
    std::memcpy(&counted, buffer.data(), sizeof(counted));
    // Length counts bytes, so 8 means four characters. An object without a name has a null Buffer,
    // which assign must not be given.
    name.assign(counted.Buffer ? counted.Buffer : L"", counted.Length / sizeof(WCHAR));
    return status;
}

ULONG QueryVolumeSerial(HANDLE handle)
{
    // FILE_FS_VOLUME_INFORMATION: creation time, then the serial number.
    unsigned char info[sizeof(LARGE_INTEGER) + sizeof(ULONG) * 2 + 2 + 64 * sizeof(WCHAR)] = {};
    IoStatusBlock io{};
    const Status status = NtQueryVolumeInformationFile(handle, &io, info, sizeof(info), kFileFsVolumeInformation);
    // A volume label too long for the buffer gives an overflow status, but the fixed fields before
    // it are filled, so the serial can still be read.
    if (!Succeeded(status) && status != kStatusBufferOverflow)
        return 0;
    ULONG serial = 0;
    std::memcpy(&serial, info + sizeof(LARGE_INTEGER), sizeof(serial));
    return serial;
}

bool SameFile(HANDLE a, HANDLE b)
{
    std::uint64_t first = 0, second = 0;
    // An index is unique only within its volume, so the serials must match too.
    return Succeeded(QueryFileIndex(a, first)) && Succeeded(QueryFileIndex(b, second)) && first == second &&
           QueryVolumeSerial(a) == QueryVolumeSerial(b);
}

} // namespace nt
