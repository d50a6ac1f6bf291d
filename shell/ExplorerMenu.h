#pragma once
// The "&Purgewell" entry of Windows Explorer's context menu for folders: a shell verb under
// HKEY_CLASSES_ROOT\Folder\shell whose command starts this executable with the folder as its argument.

#include <string>

// The verb key name and the menu caption the check box "Add to explorer menu" uses.
inline constexpr const char* kExplorerVerb = "purgewell";
inline constexpr const char* kExplorerCaption = "&Purgewell";

// add true: creates the entry, or rewrites only what differs from caption and the command of this run.
// A verb key whose caption cannot be read keeps lacking it. add false: removes the verb key with
// everything below it, when it exists. Registry failures are ignored.
void SetExplorerMenuEntry(const std::string& verb, const std::string& caption, bool add);

// The command the entry runs: the executable's path in double quotes, a blank, then "%1" in double quotes.
// UTF-16, so the entry starts this very executable whatever script its folder's name is in.
std::wstring ExplorerCommandLine(const std::wstring& exePath);
