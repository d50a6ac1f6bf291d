#pragma once
// The words the "What stayed" window gives an entry that stayed: why, at which step, and what the system
// said about the status that refused it.

#include <string>

#include "erase/Stayed.h"

// The short reason.
const wchar_t* ReasonText(StayReason reason);
// The step that refused the entry ("list", "open", "overwrite", "remove", "schedule"); "" for none.
const wchar_t* StepText(StayStep step);
// The system's own message for `status`, turned into a Windows error; "" for no status. A status the
// system has no words for is said to be one, with its number.
std::wstring StatusText(nt::Status status);
