#pragma once

namespace vcl
{

// Lets every message waiting for the UI thread run through the application's pump (its message hook
// included), then returns. The erase walk calls this between entries so the window stays responsive.
void ProcessMessages();

// Number of ProcessMessages calls since the program started; the walk's pacing is checked with it.
unsigned long long ProcessMessagesCallCount();

} // namespace vcl
