#pragma once
// The system's lists the search reads: every handle of every process, and every process. Each is one
// snapshot, read whole into a buffer and walked through the declared entries (base/NtApi.h).

#include <cstddef>
#include <functional>
#include <vector>

#include "base/NtApi.h"

// One of the system's lists (nt::kSystemExtendedHandleInformation, nt::kSystemProcessInformation), as one
// snapshot; empty when it cannot be read.
std::vector<unsigned char> ReadSystemList(int infoClass);

// The system's list of every handle.
class SystemHandleList
{
  public:
    static SystemHandleList Read();
    bool Failed() const { return buffer_.empty(); } // it could not be read
    std::size_t Count() const { return count_; }
    const nt::SystemHandleTableEntryInfoEx& operator[](std::size_t i) const { return entries_[i]; }

  private:
    std::vector<unsigned char> buffer_;
    const nt::SystemHandleTableEntryInfoEx* entries_ = nullptr;
    std::size_t count_ = 0;
};

// The system's list of every process, entry by entry (the head of each, copied out of the buffer so its
// alignment does not matter); false when it cannot be read. `visit` answers false to stop.
bool ForEachProcess(const std::function<bool(const nt::SystemProcessInformation&)>& visit);
