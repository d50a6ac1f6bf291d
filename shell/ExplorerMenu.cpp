#include "shell/ExplorerMenu.h"

#include "shell/uReg.h"

#include <windows.h>

#include <vector>

namespace {

// Full path of the running executable; the buffer grows, so a long path is never cut short.
std::string RunningExePath()
{
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD len = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (len == 0)
            return std::string();
        if (len < buffer.size())
            return std::string(buffer.data(), len);
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string ExplorerCommandLine(const std::string& exePath)
{
    return "\"" + exePath + "\" \"%1\"";
}

void SetExplorerMenuEntry(const std::string& verb, const std::string& caption, bool add)
{
    const std::string verbKey = "Folder\\shell\\" + verb;
    const std::string captionPath = verbKey + "\\";
    const std::string commandPath = verbKey + "\\command\\";

    if (!add) {
        if (RegKeyExists(HKEY_CLASSES_ROOT, verbKey))
            RegRemoveKey(HKEY_CLASSES_ROOT, verbKey, true);
        return;
    }

    // Built anew each time, so the entry always names the executable of this run.
    const std::string command = ExplorerCommandLine(RunningExePath());
    if (!RegKeyExists(HKEY_CLASSES_ROOT, verbKey)) {
        RegWriteString(HKEY_CLASSES_ROOT, captionPath, caption);
        RegWriteString(HKEY_CLASSES_ROOT, commandPath, command);
        return;
    }

    // Compare and rewrite only what differs. A caption that cannot be read is left alone; a command
    // that cannot be read is written.
    std::string current;
    if (RegReadString(HKEY_CLASSES_ROOT, captionPath, current) && current != caption)
        RegWriteString(HKEY_CLASSES_ROOT, captionPath, caption);
    if (!RegReadString(HKEY_CLASSES_ROOT, commandPath, current) || current != command)
        RegWriteString(HKEY_CLASSES_ROOT, commandPath, command);
}
