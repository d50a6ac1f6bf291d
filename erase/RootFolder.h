#pragma once
// The folder an erase run starts from, opened once by its path and from then on used only through its
// handle. The last name of the path is opened relative to its parent folder without following a
// reparse point, so a chosen folder that is itself a link is known as one and never entered.

#include <memory>
#include <string>

#include "erase/EntryAccess.h"
#include "erase/HostCare.h"
#include "erase/NtHandle.h"

// The chosen folder cannot be told apart from another entry by the names the host reports (Wine's care):
// its own parent lists two entries that differ from its name only in letter case, or a folder above it
// has a twin that differs only in case or trailing blanks and dots.
constexpr nt::Status kStatusAmbiguousName = nt::kStatusObjectNameCollision;

class RootFolder
{
  public:
    // `path` is an absolute UTF-16 path (drive or UNC). Under the 32-bit program on 64-bit Windows the
    // file-system redirection is off while the folder is opened: the folder named is the folder erased.
    // Fails with the status of the open (not found, not a folder, access denied...).
    // `care`: the host's, chosen for the run (ChooseHostCare, erase/wine/); the folder holds it, and the
    // walk takes it from here. `filter` as for the walk (see ReportedAttributesFilter).
    nt::Status Open(const std::wstring& path, std::shared_ptr<HostCare> care,
                    const ReportedAttributesFilter& filter = {});

    bool Valid() const { return handle_.valid(); }
    HANDLE Handle() const { return handle_.get(); }
    // A drive or share root (by the parsed path): never walked, never removed.
    bool IsVolumeRoot() const { return volumeRoot_; }
    // A junction, symbolic link or mount point, or (as the care judges it) a folder reached through a link.
    bool IsLink() const { return link_; }
    // The name the folder's handle reports, where the care judges names: the start of every child's name.
    const std::wstring& ReportedName() const { return reportedName_; }
    // The folder's file index, where the care asks for it.
    std::uint64_t Index() const { return index_; }
    // The host's care, as given to Open.
    HostCare& Care() const { return *care_; }
    // The folder's native path as the user spelled it, its last name as its parent lists it
    // ("\??\C:\data\Tree."): the start of every path the run hands to the system.
    const std::wstring& NativePath() const { return nativePath_; }
    // The serial number of the folder's volume; 0 when unknown.
    ULONG VolumeSerial() const { return volumeSerial_; }

    // Removes the folder (or the link) through its handle; it goes when this object is closed. A folder
    // reached through a link its handle does not show (a Linux link under Wine) is never removed: the
    // delete would act on the link's target.
    nt::Status Remove();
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
    std::shared_ptr<HostCare> care_;
    bool canDelete_ = false;
    std::uint32_t attributes_ = 0;
    std::wstring reportedName_;
    std::uint64_t index_ = 0;
    ULONG volumeSerial_ = 0;
};

// The length of the volume-root part of a native path ("\??\C:\", "\??\UNC\server\share\"); a native
// path no longer than it names the root itself.
size_t VolumeRootLength(const std::wstring& nativePath);

// The native form of an absolute path ("C:\a\b" gives "\??\C:\a\b"), with any trailing backslash taken off
// unless it ends the volume root. Every name keeps its exact spelling, trailing blanks and dots included;
// "." and ".." steps are resolved. Empty when the path cannot be parsed.
std::wstring NativeFolderPath(const std::wstring& path);
