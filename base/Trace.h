#pragma once
// Failures the program goes on from on purpose leave one line on the debugger output (a debugger or
// DebugView shows it; the user sees nothing), so a developer can tell a swallowed error from none.

namespace base
{

// "Purgewell: <call> failed, error <code>".
void TraceFailure(const char* call, unsigned long error);

// Inside a catch block: "Purgewell: <where>: <what the exception says>".
void TraceCaughtException(const char* where);

} // namespace base
