#include "shell/ExplorerMenu.h"

#include "base/ProgramFolder.h"
#include "base/Trace.h"
#include "shell/uReg.h"

#include <windows.h>

namespace
{
// A value that cannot be written leaves the entry as it was; the user is told nothing. The caption is
// 8-bit text, the command UTF-16.
template <class Text> void WriteClassesString(const std::string& path, const Text& value)
{
    if (!RegWriteString(HKEY_CLASSES_ROOT, path, value))
        base::TraceFailure(("RegWriteString HKCR\\" + path).c_str(), GetLastError());
}
} // namespace

std::wstring ExplorerCommandLine(const std::wstring& exePath)
{
    return L"\"" + exePath + L"\" \"%1\"";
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
    const std::wstring command = ExplorerCommandLine(base::ProgramPath());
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
    // The command is compared in UTF-16: an 8-bit reading would take a best-fit twin's path for ours.
    std::wstring currentCommand;
    if (!RegReadString(HKEY_CLASSES_ROOT, commandPath, currentCommand) || currentCommand != command)
        WriteClassesString(commandPath, command);
}
