#pragma once
// Removal of a file entry that is a reparse point (a file symbolic link and the like). The path-based
// native delete can resolve such a link and act on its target, which may lie outside the folder being
// erased; here the entry is opened as itself, so only the link goes.

#include <string>

namespace baseline
{
// Clears the entry's attributes and removes it, both through one handle opened on the entry itself.
// True when the removal was accepted.
bool RemoveFileLink(const std::string& path);

// Number of RemoveFileLink calls since the process started.
unsigned long long FileLinkRemovalCount();

} // namespace baseline
