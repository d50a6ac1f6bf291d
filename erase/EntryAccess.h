#pragma once
// How the erase engine reaches, judges and removes one entry: always through a handle opened relative to
// its parent folder's handle by the entry's exact listed name, never through a path string.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "erase/NtApi.h"
#include "erase/NtHandle.h"

// Lets a caller change the attribute word that an opened entry reports before the engine decides on it:
// used to show how the engine treats kinds of entries that the file system at hand cannot produce.
using ReportedAttributesFilter = std::function<std::uint32_t(std::wstring_view name, std::uint32_t attributes)>;

// True when ntdll is Wine's. Wine resolves a Linux symbolic link even through a handle opened on the link
// itself and reports the target as a plain file or folder, and its delete calls act on the target; such
// an entry can only be recognised by the name the handle reports.
bool RunsUnderWine();

// True for a name that is exactly one path component: not empty, not "." or "..", no "\" or "/".
bool IsOneComponent(std::wstring_view name);

// True when `reported`, the name an opened handle reports, is `parent` (the parent's reported name)
// followed by `name`: then the handle is on the entry that the parent listed, not on a link's target.
bool IsReportedChild(std::wstring_view reported, std::wstring_view parent, std::wstring_view name);

class EntryAccess
{
  public:
    // `guardByName`: judge every opened entry by its reported name as well (see RunsUnderWine).
    EntryAccess(bool guardByName, ReportedAttributesFilter filter);

    bool GuardByName() const { return guardByName_; }

    // Opens `name` relative to `parent` without following a reparse point. `list` asks for the right to
    // list it as a folder. A folder that refuses the right to delete is opened without it, so its
    // contents can still be reached; `canDelete` says which it got.
    nt::Status Open(HANDLE parent, std::wstring_view name, bool list, NtHandle& entry, bool& canDelete) const;

    // The fast removal of a file: opened for delete-on-close, gone when the handle closes. Refused by a
    // read-only file and by a folder; the caller then takes the handle path.
    nt::Status DeleteFileOnClose(HANDLE parent, std::wstring_view name) const;

    struct Inspection {
        std::uint32_t Attributes = 0;
        // Reached through a Linux link (only judged with the name guard): never entered, never removed.
        bool Alien = false;
    };
    // What the opened entry is. With the name guard, `parentName` is the parent's reported name and the
    // entry's own reported name is left in `reportedName`.
    nt::Status Inspect(HANDLE entry, std::wstring_view name, std::wstring_view parentName, Inspection& result,
                       std::wstring& reportedName);

    // Marks the entry for deletion through its handle; it goes when the handle closes.
    nt::Status Dispose(HANDLE entry, std::uint32_t attributes);

  private:
    bool guardByName_;
    ReportedAttributesFilter filter_;
    // The extended disposition (POSIX semantics, read-only ignored) until the volume refuses it. A run
    // never leaves one volume: it enters no reparse point, so no mount point either.
    bool extendedDisposition_ = true;
    std::vector<unsigned char> info_;
};

// The name an opened handle reports (its path from the volume's root), for the name guard.
nt::Status QueryReportedName(HANDLE handle, std::wstring& name);
