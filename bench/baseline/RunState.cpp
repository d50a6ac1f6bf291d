#include "RunState.h"

namespace baseline
{
std::string RootDir;
Bool32 Recurse = kBool32False;
Bool32 SkipMain = kBool32False;
Bool32 ReduceMem = kBool32False;
std::uint32_t FileCount = 0;
std::uint32_t DirCount = 0;

} // namespace baseline
