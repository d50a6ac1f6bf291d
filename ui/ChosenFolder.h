#pragma once
// What the message boxes say when a chosen folder is refused before anything of it goes.

#include <string>

#include "erase/FolderChecks.h"

// The sentence the refusal's message box shows for `path`.
std::wstring RefusalText(ProtectedFolder reason, const std::wstring& path);
std::wstring NotAbsoluteText(const std::wstring& path);
// For a folder that is there but may not be opened: unlike a missing folder, the user keeps the path.
std::wstring AccessDeniedText(const std::wstring& path);
// The folder, or one above it, has a twin whose name differs only in letter case (or, on a Linux drive
// under Wine, in trailing blanks and dots): which one the path means cannot be told.
std::wstring AmbiguousNameText(const std::wstring& path);
