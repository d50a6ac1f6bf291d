/*
 * Reads the system's lists into a buffer of bytes and walks them without going past its end.
 * ReadSystemList grows the buffer until the list fits; SystemHandleList keeps that buffer and
 * points into it, while ForEachProcess drops it after the walk.
 */
#include "holders/SystemLists.h"

#include <algorithm>
#include <cstring>

std::vector<unsigned char> ReadSystemList(int infoClass)
{
    std::vector<unsigned char> buffer(1 << 20);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const nt::Status status =
            NtQuerySystemInformation(infoClass, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (nt::Succeeded(status))
            return buffer;
        if (status != nt::kStatusInfoLengthMismatch && status != nt::kStatusBufferOverflow)
            return {};
        // The list can grow between two calls, hence the extra 64 KiB. From 1048576 bytes with
        // 3000000 needed, the next size is 3065536, more than the doubled 2097152.
        buffer.resize(std::max<size_t>(buffer.size() * 2, needed + (64 << 10)));
    }
    return {};
}

SystemHandleList SystemHandleList::Read()
{
    SystemHandleList list;
    list.buffer_ = ReadSystemList(nt::kSystemExtendedHandleInformation);
    // Too short for the list's head; the emptied buffer is what makes Failed() true.
    if (list.buffer_.size() < offsetof(nt::SystemHandleInformationEx, Handles)) {
        list.buffer_.clear();
        return list;
    }
    // The buffer comes from operator new, aligned for any of the list's fields.
    const auto* table = reinterpret_cast<const nt::SystemHandleInformationEx*>(list.buffer_.data());
    // The declared count is capped at the entries that fit in the buffer.
    const std::size_t room = (list.buffer_.size() - offsetof(nt::SystemHandleInformationEx, Handles)) /
                             sizeof(nt::SystemHandleTableEntryInfoEx);
    list.entries_ = table->Handles;
    list.count_ = std::min<std::size_t>(table->NumberOfHandles, room);
    return list;
}

bool ForEachProcess(const std::function<bool(const nt::SystemProcessInformation&)>& visit)
{
    const std::vector<unsigned char> buffer = ReadSystemList(nt::kSystemProcessInformation);
    if (buffer.size() < sizeof(nt::SystemProcessInformation))
        return false;
    for (std::size_t offset = 0;;) {
        nt::SystemProcessInformation info;
        std::memcpy(&info, buffer.data() + offset, sizeof info);
        if (!visit(info))
            return true;
        // An offset of 0 marks the last entry; the walk also ends where the next head would not
        // fit whole.
        if (info.NextEntryOffset == 0 || offset + info.NextEntryOffset + sizeof info > buffer.size())
            return true;
        offset += info.NextEntryOffset;
    }
}
