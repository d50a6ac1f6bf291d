// The erase walk this program had before it worked on handles, kept only as the benchmark's baseline: it
// lists a folder's entries one at a time and addresses every entry again through an 8-bit path, removes
// files as baseline/RunState.h says, descends depth-first into every subfolder and removes each subfolder
// once its own walk is over, counting the entries it meets.

#include <cstdint>
#include <string>

namespace baseline
{
// An empty path stays empty; any other path not ending in "\" gets one appended.
std::string AddTrailingBackslash(const std::string& path);

// Walks `folder` (8-bit path, with or without a trailing backslash) as the run state says. Never removes
// `folder` itself, never enters a reparse point and touches nothing outside `folder`. Reports nothing.
void EraseTree(const std::string& folder);

// Lets the caller change the attribute word of a listing result before the walk looks at it, for entries
// Wine cannot produce (it lists a file symbolic link as a plain file). Null unless set.
using ListedAttributesFilter = std::uint32_t (*)(const wchar_t* name, std::uint32_t attributes);
void SetListedAttributesFilter(ListedAttributesFilter filter);

} // namespace baseline
