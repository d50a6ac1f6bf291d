#pragma once
// Removes one file through the native delete-file service after clearing its attributes, so read-only,
// hidden and system files go like any other. No recycle bin, no handle of our own, no message.

#include <string>

#include "erase/Bool32.h"

namespace baseline
{
// `path` is the full 8-bit (ANSI) path of the file. True exactly when the file was deleted.
bool NativeDeleteFile(const std::string& path);

// The same outcome as a 32-bit boolean (kBool32True of erase/Bool32.h when removed, 0 when not), as the
// baseline walk calls it.
Bool32 NativeDeleteFileBool32(const std::string& path);

} // namespace baseline
