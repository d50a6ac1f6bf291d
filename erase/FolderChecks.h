#pragma once
// The checks a chosen folder passes before anything of it goes: a full path, an existing folder, and
// not a folder whose loss can only be a slip (a drive or share root, the Windows folder or a folder
// inside it, the user's profile folder, a Program Files folder, ProgramData, the Users folder, or a
// folder holding one of them).

#include <string>

class RootFolder;

// A drive letter with ":\" ("C:\..."), a UNC path ("\\server\share\...") or either in the "\\?\" form.
// A relative or drive-relative path means a different folder in every process.
bool IsAbsolutePath(const std::wstring& path);

enum class ProtectedFolder {
    None,
    VolumeRoot,    // a drive or share root
    Windows,       // the Windows folder or a folder holding it
    InsideWindows, // a folder inside the Windows folder
    Profile,       // the user's profile folder or a folder holding it
    ProgramFiles,  // a Program Files folder (either, where there are two) or a folder holding one
    ProgramData,   // the ProgramData folder or a folder holding it
    Users,         // the folder of all user profiles or a folder holding it
};

// Judged by the opened folder's identity (volume and file index), so no other spelling of the same
// folder (short names, case, "\\?\") gets past it. Only refuses: nothing is ever removed because of
// what this finds.
ProtectedFolder ProtectionOf(const RootFolder& root);
