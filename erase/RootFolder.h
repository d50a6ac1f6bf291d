#pragma once
// The folder an erase run starts from, opened once by its path and from then on used only through its
// handle. The last name of the path is opened relative to its parent folder without following a
// reparse point, so a chosen folder that is itself a link is known as one and never entered.

#include <string>

#include "erase/EntryAccess.h"
#include "erase/NtHandle.h"
#include "erase/WineGuard.h"

// The chosen folder cannot be told apart from another entry with the guard's names: its own parent lists
// two entries that differ from its name only in letter case, or a folder above it has a twin that differs
// only in case or trailing blanks and dots.
constexpr nt::Status kStatusAmbiguousName = nt::kStatusObjectNameCollision;

class RootFolder
{
  public:
    // `path` is an absolute UTF-16 path (drive or UNC). Under the 32-bit program on 64-bit Windows the
    // file-system redirection is off while the folder is opened: the folder named is the folder erased.
    // Fails with the status of the open (not found, not a folder, access denied...).
    // `filter` as for the walk (see ReportedAttributesFilter).
    nt::Status Open(const std::wstring& path, bool guardByName, const ReportedAttributesFilter& filter = {});

    bool Valid() const { return handle_.valid(); }
    HANDLE Handle() const { return handle_.get(); }
    // A drive or share root (by the parsed path): never walked, never removed.
    bool IsVolumeRoot() const { return volumeRoot_; }
    // A junction, symbolic link or mount point, or (with the name guard) a folder reached through a link.
    bool IsLink() const { return link_; }
    // The name the folder's handle reports (with the name guard): the start of every child's name.
    const std::wstring& ReportedName() const { return reportedName_; }
    // With the name guard: the folder's file index, and what its twins hold (see TwinIndexes).
    std::uint64_t Index() const { return index_; }
    const TwinIndexes& Twins() const { return twins_; }
    // The folder's native path as the user spelled it, its last name as its parent lists it
    // ("\??\C:\data\Tree."): the start of every path the run hands to the system.
    const std::wstring& NativePath() const { return nativePath_; }
    // The serial number of the folder's volume; 0 when unknown.
    ULONG VolumeSerial() const { return volumeSerial_; }

    // Removes the folder (or the link) through its handle; it goes when this object is closed. A folder
    // reached through a Linux link is never removed: Wine's delete would act on the link's target.
    nt::Status Remove();
    bool GuardByName() const { return guardByName_; }
    void Close() { handle_.reset(); }
    // After Close: the folder's name is still in its parent (looked up through the parent's handle).
    bool StillThere() const;

  private:
    NtHandle handle_;
    NtHandle parent_;
    std::wstring leaf_;
    std::wstring nativePath_;
    bool volumeRoot_ = false;
    bool link_ = false;
    bool alien_ = false;
    bool guardByName_ = false;
    bool canDelete_ = false;
    std::uint32_t attributes_ = 0;
    std::wstring reportedName_;
    std::uint64_t index_ = 0;
    ULONG volumeSerial_ = 0;
    TwinIndexes twins_;
};

// The length of the volume-root part of a native path ("\??\C:\", "\??\UNC\server\share\"); a native
// path no longer than it names the root itself.
size_t VolumeRootLength(const std::wstring& nativePath);

// The native form of an absolute path ("C:\a\b" gives "\??\C:\a\b"), with any trailing backslash taken off
// unless it ends the volume root. Every name keeps its exact spelling, trailing blanks and dots included;
// "." and ".." steps are resolved. Empty when the path cannot be parsed.
std::wstring NativeFolderPath(const std::wstring& path);
