#pragma once
// Random bytes for the overwrite passes, as fast as the disk takes them: a ChaCha20 keystream whose key
// and nonce come fresh from the system's cryptographic generator for every stream. The system generator
// alone can be far slower than the disk (a few tens of MB/s under Wine).

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "base/NtApi.h"

class RandomStream
{
  public:
    // A new key and nonce from the system's generator; the stream starts over.
    nt::Status Rekey();
    // The next `size` bytes of the stream.
    void Fill(unsigned char* data, std::size_t size);

  private:
    std::uint32_t state_[16] = {};
    unsigned char block_[64] = {};
    std::size_t used_ = 64; // bytes of block_ already handed out
};
