// What stayed of a run, as one line for a failure's message: name, reason, status and step of each entry.
#pragma once

#include <string>

#include "erase/Stayed.h"

inline std::string StayedDump(const StayedList& stayed)
{
    std::string text;
    for (const StayedEntry& entry : stayed.Entries()) {
        const std::wstring name = stayed.RelativeName(entry);
        text += std::string(name.begin(), name.end()) + ":" + std::to_string(static_cast<int>(entry.Reason)) + ":" +
                std::to_string(static_cast<unsigned long>(entry.Status)) + ":" +
                std::to_string(static_cast<int>(entry.Step)) + " ";
    }
    return text;
}
