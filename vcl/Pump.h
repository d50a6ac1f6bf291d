#pragma once

namespace vcl
{

// Lets every message waiting for the calling thread run through the application's pump (its message
// hook included), then returns. For code on the UI thread that does not hold the application object;
// the erase engine runs on threads of its own and never calls it.
void ProcessMessages();

} // namespace vcl
