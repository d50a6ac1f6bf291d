/*
 * Maps the reason, the step and the system status of an entry that stayed to the words shown for
 * them. The three functions are independent of each other and keep no state. ReasonText and
 * StepText return string literals, which live as long as the program and must not be freed, while
 * StatusText builds a new string from the system's message.
 */
#include "report/StayedWords.h"

#include "base/NtApi.h"
#include "base/SystemMessage.h"

#include <windows.h>

const wchar_t* ReasonText(StayReason reason)
{
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // reason that has no words yet.
    switch (reason) {
    case StayReason::InUse:
        return L"in use by another program";
    case StayReason::AccessDenied:
        return L"access denied";
    case StayReason::BadName:
        return L"a name Windows cannot open";
    case StayReason::Link:
        return L"a link, left in place";
    case StayReason::OtherVolume:
        return L"another volume";
    case StayReason::KeptRecurseOff:
        return L"kept: Recurse child directories is off";
    case StayReason::KeptSkipMain:
        return L"kept: Skip main directory";
    case StayReason::KeptExtension:
        return L"kept: not in the extension list";
    case StayReason::AtRestart:
        return L"removed at restart";
    case StayReason::HardLinked:
        return L"not overwritten: other names (hard links) share its data";
    case StayReason::Unallocated:
        return L"not overwritten: its allocated ranges cannot be listed";
    case StayReason::Moved:
        return L"moved or renamed during the run";
    case StayReason::NotScheduled:
        return L"in use; not scheduled for restart: its path cannot be handed over exactly";
    case StayReason::Grew:
        return L"not overwritten completely: it grew while being overwritten";
    case StayReason::PartlyOverwritten:
        return L"stopped while being overwritten: its content is partly overwritten";
    case StayReason::StillMarked:
        return L"moved during the run and could not be unmarked: it was removed only if its old path still led to it";
    // Failed leaves the switch and shares the general words below with a value outside the list,
    // so the result is never null. StayedReason adds the status number for Failed.
    case StayReason::Failed:
        break;
    }
    return L"could not be removed";
}

const wchar_t* StepText(StayStep step)
{
    switch (step) {
    case StayStep::List:
        return L"list";
    case StayStep::Open:
        return L"open";
    case StayStep::Overwrite:
        return L"overwrite";
    case StayStep::Remove:
        return L"remove";
    case StayStep::Schedule:
        return L"schedule";
    // An entry that no step refused gives an empty string, not null, so callers can make a
    // std::wstring of it directly.
    case StayStep::None:
        break;
    }
    return L"";
}

std::wstring StatusText(nt::Status status)
{
    // 0 is success: no call refused the entry, so there is no message to look up and the field
    // stays empty.
    if (status == 0)
        return {};
    // ERROR_MR_MID_NOT_FOUND: the status has no Windows error.
    const ULONG error = RtlNtStatusToDosError(status);
    // A status without a Windows error and an error without a message both end up as empty text
    // here, so one sentence with the status number covers the two cases.
    std::wstring text = error == ERROR_MR_MID_NOT_FOUND ? std::wstring() : base::SystemMessageOrNothing(error);
    if (text.empty()) {
        text = L"The system has no message for this status (" + base::StatusNumber(status) + L").";
    }
    return text;
}
