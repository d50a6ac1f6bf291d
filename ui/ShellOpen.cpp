#include "ui/ShellOpen.h"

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
        ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOW);
    } catch (...) {
    }
}

void SetShellOpenRecorder(std::function<void(const std::string& target)> recorder)
{
    Recorder() = std::move(recorder);
}
