#pragma once
// The system's words for an error code, as a message to the user shows them.

#include <string>

namespace base
{

// FormatMessage's text for `code`, without its trailing line end; "error <code>" when the system has none.
std::wstring SystemMessage(unsigned long code);
// The same, "" when the system has no text for `code`.
std::wstring SystemMessageOrNothing(unsigned long code);
// An NT status as the system writes it: "0xC0000043".
std::wstring StatusNumber(long status);

} // namespace base
