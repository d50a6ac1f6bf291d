#pragma once
// What the message boxes say when a chosen folder is refused before anything of it goes.

#include <string>

#include "erase/EraseRun.h"

// The sentence the refusal's message box shows for `path`: "Directory does not exist!" for a missing
// folder; for the others the path in quotes and why nothing of it goes. A folder there but not to be
// opened, or one with a twin that differs only in letter case (or, on a Linux drive under Wine, in
// trailing blanks and dots), is worded apart from a missing one: the user keeps the path to correct it.
std::wstring RefusalText(Refusal refusal, ProtectedFolder protection, const std::wstring& path);
