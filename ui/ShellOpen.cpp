/*
 * Hands a target to the shell and only traces a failure, so callers get no sign of whether it
 * opened.
 */
#include "ui/ShellOpen.h"

#include "base/Trace.h"

#include <windows.h>

#include <shellapi.h>

void ShellOpen(const std::string& target)
{
    // A result of 32 or less is the error; the user is told nothing.
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOW));
    if (result <= 32)
        base::TraceFailure("ShellExecuteA", static_cast<unsigned long>(result));
}

void ShellOpen(const std::wstring& target)
{
    try {
        // The returned HINSTANCE is no real handle, only a number to compare: 2 (file not found)
        // is traced, 42 counts as success.
        const auto result =
            reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOW));
        if (result <= 32)
            base::TraceFailure("ShellExecuteW", static_cast<unsigned long>(result));
    } catch (...) {
        base::TraceCaughtException("ShellOpen");
    }
}
