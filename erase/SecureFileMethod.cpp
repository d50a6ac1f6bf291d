#include "erase/SecureFileMethod.h"

#include <utility>

namespace
{

FileEnd Stays(StayReason reason, nt::Status status, StayStep step)
{
    FileEnd end;
    end.reason = reason;
    end.status = status;
    end.step = step;
    return end;
}

} // namespace

SecureFileMethod::SecureFileMethod(OverwriteScheme scheme, unsigned passes, EntryAccess& access, const HostCare& care,
                                   const std::atomic<bool>* stop, PassDoneCallback passDone,
                                   WriteDoneCallback writeDone)
    : access_(access), care_(care), passDone_(std::move(passDone)), overwrite_(scheme, passes, stop)
{
    if (writeDone)
        overwrite_.SetWriteDone(std::move(writeDone));
}

FileEnd SecureFileMethod::Remove(const FileToGo& file)
{
    // Checked before read-only is cleared: the other names would see the attribute change.
    ULONG links = 0;
    nt::Status status = nt::QueryLinkCount(file.entry, links);
    if (nt::Succeeded(status) && links > 1)
        return Stays(StayReason::HardLinked, 0, StayStep::Overwrite);
    StayStep step = StayStep::Overwrite;
    NtHandle data;
    bool cleared = false;
    if (nt::Succeeded(status))
        status = access_.OpenData(file.entry, file.attributes, data, cleared);
    const auto restore = [&] {
        if (cleared)
            EntryAccess::RestoreAttributes(file.entry, file.attributes);
    };
    // Where the second handle is opened by the first one's path, walked again (Wine), a folder on it
    // swapped for a link since would give a handle on another file. Nothing is written through a handle
    // that is not on the file judged.
    if (nt::Succeeded(status) && !care_.SameFileStill(file.entry, data.get())) {
        data.reset();
        restore();
        return Stays(StayReason::Moved, 0, StayStep::Overwrite);
    }
    SecureOverwrite::Refusal refused = SecureOverwrite::Refusal::None;
    bool wrote = false;
    if (nt::Succeeded(status)) {
        const std::wstring relative = passDone_ ? file.relative() : std::wstring();
        status = overwrite_.Overwrite(
            data.get(),
            [&](unsigned pass, unsigned passes, std::uint64_t bytes) {
                if (passDone_)
                    passDone_(relative, pass, passes, bytes);
            },
            refused, wrote);
    }
    if (nt::Succeeded(status) && refused == SecureOverwrite::Refusal::None) {
        // The scrub renames, by path where the host goes by paths: not while the folder's path leads
        // elsewhere.
        if (!file.folderStillThere()) {
            restore();
            return Stays(StayReason::Moved, 0, StayStep::Remove);
        }
        step = StayStep::Remove;
        status = overwrite_.Scrub(file.folder, data.get());
        if (nt::Succeeded(status))
            status = access_.Dispose(data.get(), file.attributes & ~FILE_ATTRIBUTE_READONLY);
        if (nt::Succeeded(status)) {
            FileEnd end;
            end.kind = FileEnd::Kind::Marked;
            end.marked = std::move(data);
            return end;
        }
    }
    restore();
    if (nt::Vanished(status)) {
        FileEnd end;
        end.kind = FileEnd::Kind::Gone; // another program removed it first
        return end;
    }
    if (status == SecureOverwrite::kStatusCancelled) {
        // Stopped before its first write it is as it was; after it, its content is partly overwritten.
        if (wrote)
            return Stays(StayReason::PartlyOverwritten, 0, StayStep::Overwrite);
        FileEnd end;
        end.kind = FileEnd::Kind::Stopped;
        return end;
    }
    switch (refused) {
    case SecureOverwrite::Refusal::HardLinked:
        return Stays(StayReason::HardLinked, 0, StayStep::Overwrite);
    case SecureOverwrite::Refusal::Unallocated:
        return Stays(StayReason::Unallocated, 0, StayStep::Overwrite);
    case SecureOverwrite::Refusal::Grew:
        return Stays(StayReason::Grew, 0, StayStep::Overwrite);
    case SecureOverwrite::Refusal::None:
        break;
    }
    return Stays(ReasonOf(status), status, step);
}
