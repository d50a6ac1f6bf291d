#include "shell/ExplorerMenu.h"

#include "base/ProgramFolder.h"
#include "shell/uReg.h"

#include <windows.h>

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
    const std::string command = ExplorerCommandLine(base::ProgramPath());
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
