#pragma once
// The ceiling of the engine's design: a loop of the fastest delete call on paths known in advance (one
// open for delete-on-close and one close per file), with a listing per folder and the folder removal,
// and nothing else: no pump, no checks, no attribute reset.

#include <string>

// Empties and removes everything below `folder` (8-bit path with a trailing backslash), not `folder` itself.
void BareWalk(const std::string& folder);
