#pragma once
// The ceiling of the engine's design: a loop that makes exactly the platform calls the engine must make
// for each entry (listing, attribute reset, native path conversion and delete, folder removal) and
// nothing else: no pump, no trimming, no checks, no strings.

#include <string>

// Empties and removes everything below `folder` (8-bit path with a trailing backslash), not `folder` itself.
void BareWalk(const std::string& folder);
