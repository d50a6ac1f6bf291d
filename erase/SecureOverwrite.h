#pragma once
// "Secure file deletion": a file's data is overwritten through the file's own handle before the file
// goes. Every pass covers what the file has allocated, in large sequential writes, and reaches the
// device before the next one starts; the buffer is the only memory it takes, whatever the file's size.
// It never writes where the file has nothing allocated, and never into data that another name shares.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/NtApi.h"
#include "erase/RandomStream.h"

enum class OverwriteScheme : std::uint8_t {
    DoD7Pass,         // 0x00, 0xFF, random, random, 0x00, 0xFF, random; the last pass is read back
    CustomRandomized, // the given number of passes of fresh random data
};

constexpr unsigned kMinPasses = 1;
constexpr unsigned kMaxPasses = 35;

// The passes a scheme writes over every file: 7 for DoD 7-Pass, `passes` (clamped) for CustomRandomized.
unsigned PassesOf(OverwriteScheme scheme, unsigned passes);

class SecureOverwrite
{
  public:
    static constexpr ULONG kBufferSize = 2 * 1024 * 1024;
    // Rounds of every pass over one file: the whole file, then what it grew by during the round before.
    static constexpr unsigned kRounds = 4;

    // `passes` counts for CustomRandomized only (clamped to 1..35). `stop`, when set, ends an overwrite
    // between two writes.
    SecureOverwrite(OverwriteScheme scheme, unsigned passes, const std::atomic<bool>* stop);

    // Called after every write with the pass (1-based), the passes in all and the bytes written.
    using WriteDone = std::function<void(unsigned pass, unsigned passes, std::uint64_t bytes)>;
    void SetWriteDone(WriteDone done) { writeDone_ = std::move(done); }

    unsigned Passes() const { return passes_; }

    enum class Refusal {
        None,
        HardLinked,  // other names share the data: it is not touched
        Unallocated, // the allocated ranges of a sparse or compressed file cannot be listed
        Grew,        // still growing after the last round: its newest part is not overwritten
    };
    // Called after each pass has reached the device: the pass (1-based), the passes in all, the bytes
    // written. A round over what a file grew by counts its passes from 1 again.
    using PassDone = std::function<void(unsigned pass, unsigned passes, std::uint64_t bytes)>;

    // Overwrites every stream of `file`, which is open with the right to read and write its data and
    // shares no writing. A stream that grew meanwhile has its new part overwritten in another round,
    // up to kRounds in all. A refusal returns success with `refused` set: nothing written, or for Grew,
    // all but the part added during the last round. A stop request returns kStatusCancelled at once,
    // between two writes, without ending the pass: `wrote` tells whether any byte of the file was
    // written before it. A last pass that does not read back as written, kStatusDataError.
    nt::Status Overwrite(HANDLE file, const PassDone& done, Refusal& refused);
    nt::Status Overwrite(HANDLE file, const PassDone& done, Refusal& refused, bool& wrote);

    // After the overwrite: the length goes to zero and the entry takes a random name in `parent`, so
    // neither its size nor its name outlives it. The caller removes it through the same handle.
    nt::Status Scrub(HANDLE parent, HANDLE file);

    static constexpr nt::Status kStatusCancelled = static_cast<nt::Status>(0xC0000120);

  private:
    struct Stream;
    nt::Status OverwriteStreams(HANDLE file, const PassDone& done, Refusal& refused);
    // Every pass over `streams`, each pass ended by `done`.
    nt::Status Round(const std::vector<Stream>& streams, const PassDone& done);
    // Every range to write of `streams` can be listed.
    static bool Listable(const std::vector<Stream>& streams);
    nt::Status Pass(const Stream& stream, unsigned pass, std::uint64_t& written, std::uint64_t& hash);
    nt::Status ReadBack(const Stream& stream, std::uint64_t& hash);
    bool StopAsked() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    OverwriteScheme scheme_;
    unsigned passes_;
    const std::atomic<bool>* stop_;
    std::unique_ptr<unsigned char[]> buffer_; // made at the first file
    RandomStream random_;                     // keyed afresh for every random pass
    WriteDone writeDone_;
    bool wrote_ = false; // of the file being overwritten
};
