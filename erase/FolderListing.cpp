#include "erase/FolderListing.h"

#include <cstring>

namespace
{

// Both classes start alike: the next entry's offset at 0, the end of its data at 40, attributes at 56, the name's
// length in bytes at 60. The name follows at 64, or at 80 after the file index at 72.
constexpr size_t kSizeAt = 40;
constexpr size_t kAttributesAt = 56;
constexpr size_t kNameBytesAt = 60;
constexpr size_t kIndexAt = 72;

} // namespace

bool ForEachListed(const unsigned char* buffer, int infoClass, const ListedVisitor& visit)
{
    const bool withIndex = infoClass == kFileIdFullDirectoryInformation;
    const size_t nameAt = withIndex ? 80 : 64;
    for (size_t at = 0;;) {
        const unsigned char* entry = buffer + at;
        ULONG next = 0, nameBytes = 0;
        ListedEntry listed;
        std::memcpy(&next, entry, sizeof(next));
        std::memcpy(&listed.Attributes, entry + kAttributesAt, sizeof(listed.Attributes));
        LONGLONG size = 0;
        std::memcpy(&size, entry + kSizeAt, sizeof(size));
        listed.Size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
        std::memcpy(&nameBytes, entry + kNameBytesAt, sizeof(nameBytes));
        if (withIndex)
            std::memcpy(&listed.Index, entry + kIndexAt, sizeof(listed.Index));
        listed.Name = {reinterpret_cast<const wchar_t*>(entry + nameAt), nameBytes / sizeof(WCHAR)};
        if (!visit(listed))
            return false;
        if (next == 0)
            return true;
        at += next;
    }
}

nt::Status ListFolder(HANDLE folder, std::vector<unsigned char>& buffer, int infoClass, const ListedVisitor& visit)
{
    for (BOOLEAN restart = TRUE;; restart = FALSE) {
        nt::IoStatusBlock io{};
        const nt::Status status =
            NtQueryDirectoryFile(folder, nullptr, nullptr, nullptr, &io, buffer.data(),
                                 static_cast<ULONG>(buffer.size()), infoClass, FALSE, nullptr, restart);
        if (status == nt::kStatusNoMoreFiles || (status == 0 && io.Information == 0))
            return 0;
        if (status != 0)
            return status;
        const bool more = ForEachListed(buffer.data(), infoClass, [&](const ListedEntry& entry) {
            return entry.Name == L"." || entry.Name == L".." || visit(entry);
        });
        if (!more)
            return 0;
    }
}
