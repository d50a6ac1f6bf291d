#pragma once
// How the erase engine reaches, judges and removes one entry: always through a handle opened relative to
// its parent folder's handle by the entry's exact listed name, never through a path string.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "erase/HostCare.h"
#include "erase/NtFiles.h"

// What a handle that overwrites a file's data lets others do meanwhile: read it, and delete it (the
// entry's own handle holds the right to delete), neither of which adds a byte the passes would miss; no
// writing, so nobody appends behind them.
constexpr ULONG kOverwriteShare = FILE_SHARE_READ | FILE_SHARE_DELETE;

// Lets a caller change the attribute word that an opened entry reports before the engine decides on it:
// used to show how the engine treats kinds of entries that the file system at hand cannot produce.
using ReportedAttributesFilter = std::function<std::uint32_t(std::wstring_view name, std::uint32_t attributes)>;

// True for a name that is exactly one path component: not empty, not "." or "..", no "\" or "/".
bool IsOneComponent(std::wstring_view name);

class EntryAccess
{
  public:
    // `care`: the host's, which judges every opened entry by its reported name where that is needed
    // (see HostCare); it outlives this object.
    EntryAccess(const HostCare& care, ReportedAttributesFilter filter);

    const HostCare& Care() const { return *care_; }

    // Opens `name` relative to `parent` without following a reparse point. `list` asks for the right to
    // list it as a folder. A folder that refuses the right to delete is opened without it, so its
    // contents can still be reached; `canDelete` says which it got.
    nt::Status Open(HANDLE parent, std::wstring_view name, bool list, NtHandle& entry, bool& canDelete) const;
    // The same for an entry listed as a file, refused (kStatusFileIsADirectory) if it is a folder now.
    nt::Status OpenFile(HANDLE parent, std::wstring_view name, NtHandle& entry, bool& canDelete) const;

    // The fast removal of a file: opened for delete-on-close, gone when the handle closes. Refused by a
    // read-only file and by a folder; the caller then takes the handle path.
    nt::Status DeleteFileOnClose(HANDLE parent, std::wstring_view name) const;

    struct Inspection {
        std::uint32_t Attributes = 0;
        // Reached through a link its handle does not show (the care judges it): never entered, never
        // removed.
        bool Alien = false;
        // Its handle no longer has a path (the care judges it), as when it or a folder above it was moved
        // or renamed after its folder was opened: such an entry stays.
        bool Moved = false;
    };
    // What the opened entry is. Where the care judges names, `parentName` is the parent's reported name
    // and the entry's own reported name is left in `reportedName`.
    nt::Status Inspect(HANDLE entry, std::wstring_view name, std::wstring_view parentName, Inspection& result,
                       std::wstring& reportedName);
    // The care's half of that: `alien` when the entry is not the one its parent listed, `moved` when it
    // reports no name at all.
    nt::Status JudgeName(HANDLE entry, std::wstring_view name, std::wstring_view parentName, bool& alien, bool& moved,
                         std::wstring& reportedName);
    // The attributes the opened entry reports, as Inspect gives them.
    nt::Status Attributes(HANDLE entry, std::wstring_view name, std::uint32_t& attributes) const;
    // True when the caller's filter may change what entries report: every entry is then inspected.
    bool FiltersAttributes() const { return static_cast<bool>(filter_); }

    // Secure deletion: a second handle to the opened file `entry`, opened relative to that handle itself
    // (nothing is looked up by name again), with the right to read and write its data, sharing no
    // writing (kOverwriteShare): a file another program holds for writing is refused as in use. Read-only
    // is cleared through `entry` first where the file has it; `cleared` says so, for RestoreAttributes.
    nt::Status OpenData(HANDLE entry, std::uint32_t attributes, NtHandle& data, bool& cleared) const;
    // Puts the attributes an entry was opened with back on its handle.
    static void RestoreAttributes(HANDLE entry, std::uint32_t attributes);

    // Marks the entry for deletion through its handle; it goes when the handle closes. Where read-only
    // refuses the mark, it is cleared and put back on the handle when the removal failed, when the file
    // has other names (which see the same attributes), and where the care says a removal can still fail
    // when the handle closes: an entry that stays keeps its attributes.
    nt::Status Dispose(HANDLE entry, std::uint32_t attributes);
    // The same for a file whose attributes were not read: they are, and taken care of as above, only
    // when the mark is refused, as a read-only file refuses it.
    nt::Status DisposeFile(HANDLE entry, std::wstring_view name);

  private:
    static nt::Status MarkForDeletion(HANDLE entry);
    nt::Status DisposeReadOnly(HANDLE entry, std::uint32_t attributes);
    nt::Status OpenWith(HANDLE parent, std::wstring_view name, bool list, ULONG options, NtHandle& entry,
                        bool& canDelete) const;

    const HostCare* care_;
    ReportedAttributesFilter filter_;
    // The extended disposition (POSIX semantics, read-only ignored) until the volume refuses it. A run
    // never leaves one volume: it enters no reparse point, so no mount point either.
    bool extendedDisposition_ = true;
    std::vector<unsigned char> info_;
};
