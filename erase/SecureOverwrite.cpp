/*
 * Overwrites the data of an open file in place, pass after pass, and afterwards strips its length
 * and name. Overwrite hands over to OverwriteStreams, which judges the file, gathers its streams
 * and repeats Round until none of them has grown. Round runs Pass over the streams, with ReadBack
 * after the last DoD pass; both get their ranges from Stream::ForEachRange and share one buffer
 * and one set of members, so an object can work on one file at a time. Scrub is a separate call
 * that must come last, because it truncates the file.
 */
#include "erase/SecureOverwrite.h"

#include <bcrypt.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "erase/EntryAccess.h"
#include "erase/NtHandle.h"

namespace
{

// Lies outside the byte values 0 to 255, so it cannot be mistaken for a fill byte in the table.
constexpr int kRandom = -1;
// The bytes of the seven passes of "DoD 7-Pass".
constexpr int kDoDPattern[] = {0x00, 0xFF, kRandom, kRandom, 0x00, 0xFF, kRandom};
constexpr unsigned kDoDPasses = sizeof(kDoDPattern) / sizeof(kDoDPattern[0]);
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ull;
constexpr std::uint64_t kHashPrime = 0x100000001b3ull;

// A running hash of what a pass wrote, to compare with what reads back: it needs no copy of the data.
std::uint64_t Hash(std::uint64_t hash, const unsigned char* data, size_t size)
{
    // Whole eight-byte words go in first, then the remaining bytes one by one: 13 bytes make one
    // word and five single steps. The result therefore depends on how the data is cut into calls,
    // and ReadBack must use the same piece sizes, in the same order, as Pass.
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, 8);
        hash = (hash ^ word) * kHashPrime;
        // A multiplication carries changes only towards the higher bits; the shift brings them
        // back down to the lower ones.
        hash ^= hash >> 29;
    }
    for (; at < size; ++at)
        hash = (hash ^ data[at]) * kHashPrime;
    return hash;
}

nt::Status Flush(HANDLE file)
{
    nt::IoStatusBlock io{};
    return NtFlushBuffersFile(file, &io);
}

} // namespace

// One stream of the file, the file's own data or a named stream, from `begin` on (0, or where the round
// before reached), with what it has allocated.
struct SecureOverwrite::Stream {
    // Borrowed: the caller owns the handle of the file's own data, and the vector `named` in
    // OverwriteStreams owns the others.
    HANDLE handle = nullptr;
    std::uint64_t begin = 0;
    std::uint64_t allocation = 0;
    std::uint64_t end = 0;
    // Only the ranges the file system lists as allocated are written.
    bool ranged = false;

    // Where the passes' writes end, and so the stream's end after them unless someone else wrote.
    std::uint64_t Reach() const { return std::max(begin, ranged ? end : allocation); }

    // Calls `write(offset, length)` for every range to overwrite, in order.
    template <class Write> nt::Status ForEachRange(Write write) const
    {
        // A stream without holes is one range up to the end of its allocation, slack included.
        // With 10,000 bytes in 12,288 allocated, all 12,288 are written and the end of file moves
        // there, which is what Reach() reports. The comparison also keeps the unsigned subtraction
        // from wrapping.
        if (!ranged)
            return allocation <= begin ? 0 : write(begin, allocation - begin);
        FILE_ALLOCATED_RANGE_BUFFER ranges[64];
        std::uint64_t from = begin;
        while (from < end) {
            FILE_ALLOCATED_RANGE_BUFFER query{};
            query.FileOffset.QuadPart = static_cast<LONGLONG>(from);
            query.Length.QuadPart = static_cast<LONGLONG>(end - from);
            nt::IoStatusBlock io{};
            const nt::Status status =
                NtFsControlFile(handle, nullptr, nullptr, nullptr, &io, FSCTL_QUERY_ALLOCATED_RANGES, &query,
                                sizeof(query), ranges, sizeof(ranges));
            if (!nt::Succeeded(status))
                return status;
            const size_t count = io.Information / sizeof(ranges[0]);
            // Nothing is allocated between `from` and `end`: the rest is a hole, and writing there
            // would allocate new space.
            if (count == 0)
                return 0;
            for (size_t i = 0; i < count; ++i) {
                // Each range is trimmed at both ends. With `from` 65,536 and `end` 100,000, a
                // range at 0 of length 131,072 becomes offset 65,536 and length 65,536, and 34,464
                // bytes are written. `from` then moves by the untrimmed length to 131,072, which
                // ends the loop.
                auto offset = static_cast<std::uint64_t>(ranges[i].FileOffset.QuadPart);
                auto length = static_cast<std::uint64_t>(ranges[i].Length.QuadPart);
                if (length == 0 || offset + length <= from)
                    return nt::kStatusDataError; // a listing that does not move on cannot be trusted
                if (offset < from) {             // a range begun before what is asked for
                    length -= from - offset;
                    offset = from;
                }
                if (const nt::Status written = write(offset, std::min(length, end - offset)); !nt::Succeeded(written))
                    return written;
                from = offset + length;
            }
            if (status != nt::kStatusBufferOverflow)
                return 0;
        }
        return 0;
    }
};

unsigned PassesOf(OverwriteScheme scheme, unsigned passes)
{
    // Pass uses the pass number as an index into kDoDPattern, so the DoD count has to be the
    // table's size whatever `passes` says. For the other scheme 0 becomes 1 and 50 becomes 35.
    return scheme == OverwriteScheme::DoD7Pass ? kDoDPasses : std::clamp(passes, kMinPasses, kMaxPasses);
}

SecureOverwrite::SecureOverwrite(OverwriteScheme scheme, unsigned passes, const std::atomic<bool>* stop)
    : scheme_(scheme), passes_(PassesOf(scheme, passes)), stop_(stop)
{
}

nt::Status SecureOverwrite::Overwrite(HANDLE file, const PassDone& done, Refusal& refused)
{
    bool wrote = false;
    return Overwrite(file, done, refused, wrote);
}

nt::Status SecureOverwrite::Overwrite(HANDLE file, const PassDone& done, Refusal& refused, bool& wrote)
{
    // Cleared for each file, so that writes to an earlier one do not count, and copied out below
    // on failure as well as success.
    wrote_ = false;
    const nt::Status status = OverwriteStreams(file, done, refused);
    wrote = wrote_;
    return status;
}

nt::Status SecureOverwrite::OverwriteStreams(HANDLE file, const PassDone& done, Refusal& refused)
{
    refused = Refusal::None;
    nt::IoStatusBlock io{};
    nt::FileStandardInformation standard{};
    nt::Status status = NtQueryInformationFile(file, &io, &standard, sizeof(standard), nt::kFileStandardInformation);
    if (!nt::Succeeded(status))
        return status;
    // Checked before anything is opened for writing or written, since the other names would lose
    // their data too.
    if (standard.NumberOfLinks > 1) {
        refused = Refusal::HardLinked;
        return 0;
    }
    nt::FileAttributeTagInformation tag{};
    status = NtQueryInformationFile(file, &io, &tag, sizeof(tag), nt::kFileAttributeTagInformation);
    if (!nt::Succeeded(status))
        return status;

    auto describe = [&tag](HANDLE handle, LONGLONG allocation, LONGLONG end, std::uint64_t begin = 0) {
        Stream stream;
        stream.handle = handle;
        stream.begin = begin;
        // A negative size would turn into a huge unsigned one, so it counts as zero.
        stream.allocation = static_cast<std::uint64_t>(std::max<LONGLONG>(allocation, 0));
        stream.end = static_cast<std::uint64_t>(std::max<LONGLONG>(end, 0));
        // The file's attributes decide for its named streams as well. The size comparison catches
        // holes that no attribute announces: 64 KB allocated for a length of 1 MB cannot be
        // written as one solid range.
        stream.ranged = (tag.FileAttributes & (FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_COMPRESSED)) != 0 ||
                        stream.allocation < stream.end;
        return stream;
    };
    std::vector<Stream> streams{describe(file, standard.AllocationSize.QuadPart, standard.EndOfFile.QuadPart)};

    // Named streams: each opened relative to the file's handle by its listed name.
    std::vector<NtHandle> named;
    // The listing is retried with 4 KB, 16 KB, 64 KB, 256 KB and finally 1 MB; the status of the
    // last attempt is the one judged below.
    std::vector<unsigned char> listing(4096);
    for (;;) {
        status = NtQueryInformationFile(file, &io, listing.data(), static_cast<ULONG>(listing.size()),
                                        nt::kFileStreamInformation);
        if (status != nt::kStatusBufferOverflow || listing.size() >= 1024 * 1024)
            break;
        listing.resize(listing.size() * 4);
    }
    if (nt::Succeeded(status) && io.Information != 0) {
        for (size_t at = 0;;) {
            const auto* entry = reinterpret_cast<const nt::FileStreamInformation*>(listing.data() + at);
            // The length is given in bytes and bounds the name, so no terminating null is relied
            // on.
            const std::wstring_view name(entry->StreamName, entry->StreamNameLength / sizeof(WCHAR));
            // The unnamed stream is already first in `streams` through the caller's handle; adding
            // it again would overwrite it twice in each pass.
            if (name != L"::$DATA" && !name.empty()) {
                NtHandle stream;
                const nt::Status opened = nt::OpenRelative(file, name, FILE_READ_DATA | FILE_WRITE_DATA | SYNCHRONIZE,
                                                           nt::kFileSynchronousIoNonAlert | nt::kFileNonDirectoryFile,
                                                           stream, kOverwriteShare)
                                              .Status;
                // One stream that cannot be opened ends the whole attempt while the file is still
                // untouched.
                if (!nt::Succeeded(opened))
                    return opened;
                // The raw handle is copied before its owner moves into `named`, which keeps it
                // open until the function returns, through all rounds.
                streams.push_back(
                    describe(stream.get(), entry->StreamAllocationSize.QuadPart, entry->StreamSize.QuadPart));
                named.push_back(std::move(stream));
            }
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
    } else if (!nt::Succeeded(status) && !nt::Unsupported(status)) {
        // A status that nt::Unsupported accepts does not get here: the file's own data is then
        // overwritten alone.
        return status;
    }

    // Nothing is written unless every range to write can be listed.
    if (!Listable(streams)) {
        refused = Refusal::Unallocated;
        return 0;
    }
    if (!buffer_)
        buffer_ = std::make_unique<unsigned char[]>(kBufferSize);

    for (unsigned round = 1;; ++round) {
        if (status = Round(streams, done); !nt::Succeeded(status))
            return status;
        // Nobody may write through the sharing rules while the file is open here, but a writer they do not
        // bind (a program on another system behind a file server, a Linux program beside Wine) can still
        // add to a stream. What it added gets every pass in a round over that part alone: the rest has
        // had them all. A stream that grows faster than the rounds end stays.
        std::vector<Stream> grown;
        for (const Stream& stream : streams) {
            nt::FileStandardInformation now{};
            status = NtQueryInformationFile(stream.handle, &io, &now, sizeof(now), nt::kFileStandardInformation);
            if (!nt::Succeeded(status))
                return status;
            // Reach() is where the passes left the end, so a larger end means someone else added
            // data. If a stream written up to 12,288 now ends at 20,000, the next round starts at
            // 12,288.
            if (static_cast<std::uint64_t>(std::max<LONGLONG>(now.EndOfFile.QuadPart, 0)) > stream.Reach())
                grown.push_back(
                    describe(stream.handle, now.AllocationSize.QuadPart, now.EndOfFile.QuadPart, stream.Reach()));
        }
        if (grown.empty())
            return 0;
        // Growth found after the fourth round is not followed any more, nor is growth whose ranges
        // cannot be listed.
        if (round == kRounds || !Listable(grown)) {
            refused = Refusal::Grew;
            return 0;
        }
        streams = std::move(grown);
    }
}

bool SecureOverwrite::Listable(const std::vector<Stream>& streams)
{
    // A dry run of the enumeration the passes use, with a callback that writes nothing. Streams
    // that are not ranged need no listing and pass at once.
    for (const Stream& stream : streams)
        if (stream.ranged && !nt::Succeeded(stream.ForEachRange([](std::uint64_t, std::uint64_t) { return 0; })))
            return false;
    return true;
}

nt::Status SecureOverwrite::Round(const std::vector<Stream>& streams, const PassDone& done)
{
    for (unsigned pass = 0; pass < passes_; ++pass) {
        std::uint64_t written = 0;
        // One hash runs across all streams of the pass, so ReadBack has to visit them in the same
        // order.
        std::uint64_t hash = kHashStart;
        for (const Stream& stream : streams) {
            if (const nt::Status wrote = Pass(stream, pass, written, hash); !nt::Succeeded(wrote))
                return wrote;
            // Without the flush, the cache could merge successive passes and send only the last of
            // them to the device.
            if (const nt::Status flushed = Flush(stream.handle); !nt::Succeeded(flushed))
                return flushed;
        }
        if (scheme_ == OverwriteScheme::DoD7Pass && pass + 1 == passes_) {
            std::uint64_t read = kHashStart;
            for (const Stream& stream : streams)
                if (const nt::Status back = ReadBack(stream, read); !nt::Succeeded(back))
                    return back;
            if (read != hash)
                return nt::kStatusDataError;
        }
        // Comes after the comparison, so a last pass that failed its check is not reported as
        // done. A file with nothing to write still reports each pass, with 0 bytes.
        if (done)
            done(pass + 1, passes_, written);
    }
    return 0;
}

nt::Status SecureOverwrite::Pass(const Stream& stream, unsigned pass, std::uint64_t& written, std::uint64_t& hash)
{
    const int pattern = scheme_ == OverwriteScheme::DoD7Pass ? kDoDPattern[pass] : kRandom;
    const bool keepHash = scheme_ == OverwriteScheme::DoD7Pass && pass + 1 == passes_;
    // A fixed byte fills the buffer once for the whole pass, while random data is made anew for
    // each write. The fill cannot be kept between passes, because other passes and ReadBack reuse
    // the buffer.
    if (pattern != kRandom)
        std::memset(buffer_.get(), pattern, kBufferSize);
    else if (const nt::Status keyed = random_.Rekey(); !nt::Succeeded(keyed))
        return keyed;
    return stream.ForEachRange([&](std::uint64_t offset, std::uint64_t length) -> nt::Status {
        while (length > 0) {
            if (StopAsked())
                return kStatusCancelled;
            // A range of 5 MB goes out as 2, 2 and 1 MB, so a stop request waits for one such
            // write at most.
            const auto size = static_cast<ULONG>(std::min<std::uint64_t>(length, kBufferSize));
            if (pattern == kRandom)
                random_.Fill(buffer_.get(), size);
            if (keepHash)
                hash = Hash(hash, buffer_.get(), size);
            LARGE_INTEGER at;
            at.QuadPart = static_cast<LONGLONG>(offset);
            nt::IoStatusBlock io{};
            const nt::Status status =
                NtWriteFile(stream.handle, nullptr, nullptr, nullptr, &io, buffer_.get(), size, &at, nullptr);
            if (!nt::Succeeded(status))
                return status;
            // A short write counts as a failure, since going on would leave a gap with old data.
            if (io.Information != size)
                return nt::kStatusDataError;
            wrote_ = true;
            offset += size;
            length -= size;
            written += size;
            // Receives the size of this write alone, whereas `done` in Round gets the total of the
            // pass.
            if (writeDone_)
                writeDone_(pass + 1, passes_, size);
        }
        return 0;
    });
}

nt::Status SecureOverwrite::ReadBack(const Stream& stream, std::uint64_t& hash)
{
    // Cuts the ranges exactly as Pass does, or the hashes would differ for equal data. It
    // overwrites the buffer and does not look at the stop request.
    return stream.ForEachRange([&](std::uint64_t offset, std::uint64_t length) -> nt::Status {
        while (length > 0) {
            const auto size = static_cast<ULONG>(std::min<std::uint64_t>(length, kBufferSize));
            LARGE_INTEGER at;
            at.QuadPart = static_cast<LONGLONG>(offset);
            nt::IoStatusBlock io{};
            const nt::Status status =
                NtReadFile(stream.handle, nullptr, nullptr, nullptr, &io, buffer_.get(), size, &at, nullptr);
            if (!nt::Succeeded(status) || io.Information != size)
                return nt::Succeeded(status) ? nt::kStatusDataError : status;
            hash = Hash(hash, buffer_.get(), size);
            offset += size;
            length -= size;
        }
        return 0;
    });
}

nt::Status SecureOverwrite::Scrub(HANDLE parent, HANDLE file)
{
    nt::IoStatusBlock io{};
    // Zero-initialised, so the new end of file is 0. This has to follow the passes: truncating
    // first would release the allocated space before it was overwritten.
    nt::FileEndOfFileInformation end{};
    const nt::Status status = NtSetInformationFile(file, &io, &end, sizeof(end), nt::kFileEndOfFileInformation);
    if (!nt::Succeeded(status))
        return status;
    // A name nobody chose; a rename that fails leaves the old name, and the entry still goes.
    constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr size_t kLength = 16;
    std::vector<unsigned char> rename(sizeof(nt::FileRenameInformation) + kLength * sizeof(WCHAR));
    // Only a name collision leads to another try, with a fresh name; any other result ends the
    // loop.
    for (int attempt = 0; attempt < 4; ++attempt) {
        unsigned char random[kLength];
        if (!nt::Succeeded(BCryptGenRandom(nullptr, random, kLength, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
            break;
        auto* info = reinterpret_cast<nt::FileRenameInformation*>(rename.data());
        // A random name that already exists must make the rename fail, not replace the other
        // entry.
        info->ReplaceIfExists = FALSE;
        info->RootDirectory = parent;
        info->FileNameLength = kLength * sizeof(WCHAR);
        // The 36 leaves out the terminating null of kLetters: a random byte of 200 gives index 20,
        // the letter u.
        for (size_t i = 0; i < kLength; ++i)
            info->FileName[i] = kLetters[random[i] % 36];
        const nt::Status renamed =
            NtSetInformationFile(file, &io, info, static_cast<ULONG>(rename.size()), nt::kFileRenameInformation);
        if (renamed != nt::kStatusObjectNameCollision)
            break;
    }
    return 0;
}
