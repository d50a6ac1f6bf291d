#include "ui/ShellOpen.h"

#include "base/Trace.h"

#include <windows.h>

#include <shellapi.h>

namespace
{
std::function<void(const std::string&)>& Recorder()
{
    static std::function<void(const std::string&)> recorder;
    return recorder;
}
} // namespace

void ShellOpen(const std::string& target)
{
    try {
        if (Recorder()) {
            Recorder()(target);
            return;
        }
        // A result of 32 or less is the error.
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOW));
        if (result <= 32)
            base::TraceFailure("ShellExecuteA", static_cast<unsigned long>(result));
    } catch (...) {
        base::TraceCaughtException("ShellOpen");
    }
}

void SetShellOpenRecorder(std::function<void(const std::string& target)> recorder)
{
    Recorder() = std::move(recorder);
}
