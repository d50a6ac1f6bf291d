#pragma once

namespace vcl {

// Lets every message waiting for the UI thread run, then returns. The erase walk calls this
// between entries so the window stays responsive during a long run.
void ProcessMessages();

// Number of ProcessMessages calls since the program started; the walk's pacing is checked with it.
unsigned long long ProcessMessagesCallCount();

} // namespace vcl
