#pragma once
// The fields of a line of "What stayed" for one entry: its name, why it stayed, the step that refused
// it and the system's words, as the window lists them and as its Copy and Save write them.

#include <cstdint>
#include <string>

#include "erase/Stayed.h"

// An entry's name relative to the chosen folder; the chosen folder itself has no relative name.
std::wstring StayedName(const StayedList& list, const StayedEntry& entry);
// The reason in words; a refusal of no known kind carries its status.
std::wstring StayedReason(const StayedEntry& entry);
// The step that refused it, "" when none did.
std::wstring StayedStep(const StayedEntry& entry);
// The system's own message for the status that refused it, "" when there is none.
std::wstring StayedSystemText(const StayedEntry& entry);
// Appends to `line` the entry's reason, step and system text, and `heldBy` (what holds it) when known,
// each after a tab; empty ones at the end are left out.
void AppendStayedFields(const StayedEntry& entry, std::wstring& line, const std::wstring& heldBy = {});
// The line that says how many entries there were beyond the list's limit.
std::wstring StayedMoreText(std::uint64_t more);
