#pragma once
// The usual approach of other tools, for reference: a UTF-16 walk with DeleteFileW and RemoveDirectoryW
// that resets attributes only where the listing shows a read-only file.

#include <string>

// Empties and removes everything below `folder` (UTF-16 path with a trailing backslash), not `folder` itself.
void PlainWalk(const std::wstring& folder);
