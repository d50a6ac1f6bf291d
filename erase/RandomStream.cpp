/*
 * Makes pseudorandom bytes by running the ChaCha20 block function over a 16-word state whose
 * counter goes up by one per block. Rekey must succeed before the first Fill, since the state
 * starts as zeros. Fill hands out the stream in pieces of the size asked for, and block_ with
 * used_ carries the unused end of a block over to the next call.
 */
#include "erase/RandomStream.h"

#include <bcrypt.h>

#include <cstring>

namespace
{

constexpr std::uint32_t Rotate(std::uint32_t v, int by)
{
    return (v << by) | (v >> (32 - by));
}

void QuarterRound(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d)
{
    a += b, d ^= a, d = Rotate(d, 16);
    c += d, b ^= c, b = Rotate(b, 12);
    a += b, d ^= a, d = Rotate(d, 8);
    c += d, b ^= c, b = Rotate(b, 7);
}

// One 64-byte block of the ChaCha20 keystream (RFC 8439), in little-endian byte order.
void Block(const std::uint32_t in[16], unsigned char out[64])
{
    std::uint32_t x[16];
    std::memcpy(x, in, sizeof(x));
    // Each turn is two rounds, four columns and then four diagonals, so ten turns make the twenty
    // rounds.
    for (int round = 0; round < 10; ++round) {
        QuarterRound(x[0], x[4], x[8], x[12]);
        QuarterRound(x[1], x[5], x[9], x[13]);
        QuarterRound(x[2], x[6], x[10], x[14]);
        QuarterRound(x[3], x[7], x[11], x[15]);
        QuarterRound(x[0], x[5], x[10], x[15]);
        QuarterRound(x[1], x[6], x[11], x[12]);
        QuarterRound(x[2], x[7], x[8], x[13]);
        QuarterRound(x[3], x[4], x[9], x[14]);
    }
    for (int i = 0; i < 16; ++i) {
        // Adding the input back keeps the rounds from being run in reverse to recover the key.
        const std::uint32_t word = x[i] + in[i];
        out[4 * i] = static_cast<unsigned char>(word);
        out[4 * i + 1] = static_cast<unsigned char>(word >> 8);
        out[4 * i + 2] = static_cast<unsigned char>(word >> 16);
        out[4 * i + 3] = static_cast<unsigned char>(word >> 24);
    }
}

} // namespace

nt::Status RandomStream::Rekey()
{
    // "expand 32-byte k", then 8 words of key, a 64-bit block counter and a 64-bit nonce.
    state_[0] = 0x61707865;
    state_[1] = 0x3320646e;
    state_[2] = 0x79622d32;
    state_[3] = 0x6b206574;
    const nt::Status status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(state_ + 4), 8 * sizeof(std::uint32_t),
                                              BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!nt::Succeeded(status))
        return status;
    state_[12] = state_[13] = 0;
    const nt::Status nonce = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(state_ + 14), 2 * sizeof(std::uint32_t),
                                             BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // Marks the buffer as spent, so nothing left from the old key is handed out.
    used_ = sizeof(block_);
    return nonce;
}

void RandomStream::Fill(unsigned char* data, std::size_t size)
{
    while (size > 0) {
        if (used_ == sizeof(block_)) {
            if (size >= sizeof(block_)) {
                // Whole blocks straight into the caller's buffer.
                Block(state_, data);
                // The low word wraps after 2^32 blocks, which is 256 GiB; the carry into the next
                // word keeps the stream from repeating there.
                if (++state_[12] == 0)
                    ++state_[13];
                data += sizeof(block_);
                size -= sizeof(block_);
                continue;
            }
            Block(state_, block_);
            if (++state_[12] == 0)
                ++state_[13];
            used_ = 0;
        }
        // On a fresh stream a Fill of 100 bytes writes 64 directly and takes 36 from a buffered
        // block; the next call starts with the remaining 28.
        const std::size_t take = size < sizeof(block_) - used_ ? size : sizeof(block_) - used_;
        std::memcpy(data, block_ + used_, take);
        used_ += take;
        data += take;
        size -= take;
    }
}
