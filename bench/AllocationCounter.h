#pragma once
// Counts the bytes that C++ code in this process holds through operator new (the engine's strings and
// buffers), so the engine's own heap use can be told apart from the process's.

#include <cstddef>

namespace allocation_counter
{

std::size_t LiveBytes();
std::size_t PeakBytes();
// Starts a new peak from the bytes live now.
void ResetPeak();

} // namespace allocation_counter
