/*
 * Words the fields of one entry that stayed, and joins those after the name into a tab-separated
 * tail. The wording of reasons, steps and statuses comes from StayedWords; this code adds the
 * cases where a name is empty or a status number is needed.
 */
#include "report/StayedFields.h"

#include "base/SystemMessage.h"
#include "report/StayedWords.h"

#include <iterator>

std::wstring StayedName(const StayedList& list, const StayedEntry& entry)
{
    std::wstring name = list.RelativeName(entry);
    return name.empty() ? L"(the chosen folder itself)" : name;
}

std::wstring StayedReason(const StayedEntry& entry)
{
    std::wstring reason = ReasonText(entry.Reason);
    if (entry.Reason == StayReason::Failed) {
        reason += L" (status " + base::StatusNumber(entry.Status) + L")";
    }
    return reason;
}

std::wstring StayedStep(const StayedEntry& entry)
{
    return StepText(entry.Step);
}

std::wstring StayedSystemText(const StayedEntry& entry)
{
    return StatusText(entry.Status);
}

void AppendStayedFields(const StayedEntry& entry, std::wstring& line, const std::wstring& heldBy)
{
    // The order here is the column order. Trimming stops at the first field that is not empty, so
    // a known holder after an empty step keeps the empty columns before it and stays fifth,
    // counting the name.
    const std::wstring fields[] = {StayedReason(entry), StayedStep(entry), StayedSystemText(entry), heldBy};
    std::size_t last = std::size(fields);
    while (last > 1 && fields[last - 1].empty())
        --last;
    for (std::size_t i = 0; i < last; ++i)
        (line += L'\t') += fields[i];
}

std::wstring StayedMoreText(std::uint64_t more)
{
    return std::to_wstring(more) + L" more not listed";
}
