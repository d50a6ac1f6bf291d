#pragma once
// The baseline walk's run state (baseline/EraseTree.h): filled by the benchmark before each walk, read
// and counted by the walk.

#include <cstdint>
#include <string>

#include "erase/Bool32.h"

namespace baseline
{
// The chosen folder, trimmed and with a trailing backslash; files directly in it are the "root" files.
extern std::string RootDir;
// "Recurse child directories": files below the root folder are removed.
extern Bool32 Recurse;
// "Skip main directory": files directly in the root folder stay.
extern Bool32 SkipMain;
// "Reduce memory usage": the walk pauses 10 ms before every listing result.
extern Bool32 ReduceMem;
// File entries met (removed or not); also paces the message pump.
extern std::uint32_t FileCount;
// Folders met: the root folder (set to 1 by the caller) plus every subfolder entry.
extern std::uint32_t DirCount;

} // namespace baseline
