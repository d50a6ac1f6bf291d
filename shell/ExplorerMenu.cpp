#include "shell/ExplorerMenu.h"

#include "base/ProgramFolder.h"
#include "base/Trace.h"
#include "shell/uReg.h"

#include <windows.h>

namespace
{
// A value that cannot be written leaves the entry as it was; the user is told nothing.
void WriteClassesString(const std::string& path, const std::string& value)
{
    if (!RegWriteString(HKEY_CLASSES_ROOT, path, value))
        base::TraceFailure(("RegWriteString HKCR\\" + path).c_str(), GetLastError());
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
        if (RegKeyExists(HKEY_CLASSES_ROOT, verbKey) && !RegRemoveKey(HKEY_CLASSES_ROOT, verbKey, true))
            base::TraceFailure(("RegRemoveKey HKCR\\" + verbKey).c_str(), GetLastError());
        return;
    }

    // Built anew each time, so the entry always names the executable of this run.
    const std::string command = ExplorerCommandLine(base::ProgramPath());
    if (!RegKeyExists(HKEY_CLASSES_ROOT, verbKey)) {
        WriteClassesString(captionPath, caption);
        WriteClassesString(commandPath, command);
        return;
    }

    // Compare and rewrite only what differs. A caption that cannot be read is left alone; a command
    // that cannot be read is written.
    std::string current;
    if (RegReadString(HKEY_CLASSES_ROOT, captionPath, current) && current != caption)
        WriteClassesString(captionPath, caption);
    if (!RegReadString(HKEY_CLASSES_ROOT, commandPath, current) || current != command)
        WriteClassesString(commandPath, command);
}
