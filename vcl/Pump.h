#pragma once

namespace vcl
{

// Lets every message waiting for the UI thread run through the application's pump (its message hook
// included), then returns. The erase walk calls this between entries so the window stays responsive.
void ProcessMessages();

} // namespace vcl
