#pragma once
// The bottom room of the engine: every open of the NT layer and the few queries on an open handle that
// the rest of erase/ shares. Knows nothing of the walk. Every other file of erase/ may use it; it uses
// none of them.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/NtApi.h"
#include "erase/NtHandle.h"

namespace nt
{

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A folder opened for a look at it: synchronous, past the rights of the files in it. Add
// kFileOpenReparsePoint where a link must be opened as itself.
constexpr ULONG kFolderOpen = kFileDirectoryFile | kFileSynchronousIoNonAlert | kFileOpenForBackupIntent;

// True for an entry that went on its own: not found, or already marked for deletion by someone else.
// Wine answers "no such file" when the name was still listed as the open began and gone when the file
// system was asked: another program's removal came first.
bool Vanished(Status status);

// What an open found: the entry, nothing any more (gone on its own), or a refusal with its status.
struct Opened {
    Status Status = 0;
    bool Ok() const { return Succeeded(Status); }
    bool Gone() const { return Vanished(Status); }
    bool Failed() const { return !Ok() && !Gone(); }
};

// Opens `name` (one exact listed name, taken as it is: nothing is trimmed or converted) relative to the
// open folder `parent`. With a null parent, `name` is a whole native path ("\??\C:\..."), its letter
// case taken as it is unless `caseInsensitive`.
Opened OpenRelative(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG options, NtHandle& handle,
                    ULONG share = kShareAll, bool caseInsensitive = false);

// The file index (Wine: the inode) that a handle reports.
Status QueryFileIndex(HANDLE handle, std::uint64_t& index);
// Which file a handle is on: its volume's serial number and its id there (the file index where the file
// system has no file ids).
Status QueryFileIdentity(HANDLE handle, std::uint64_t& volume, std::uint64_t& index);
// The names the file has (hard links).
Status QueryLinkCount(HANDLE handle, ULONG& links);
// The full name a handle reports ("\??\C:\dir\name" under Wine): drive included. `buffer` is reused
// between calls.
Status QueryFullName(HANDLE handle, std::vector<unsigned char>& buffer, std::wstring& name);
// The serial number of the volume a handle is on; 0 when it cannot be read.
ULONG QueryVolumeSerial(HANDLE handle);
// Both handles are on one file.
bool SameFile(HANDLE a, HANDLE b);

} // namespace nt
