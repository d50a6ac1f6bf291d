#pragma once
// Opening a document or a web address through the shell, as a double click in Explorer would.

#include <functional>
#include <string>

// Asks the shell to "open" target (a file's full path or an address) with no owner window, no
// parameters, no working directory and SW_SHOW. The result is not looked at and every error is
// swallowed: the user sees nothing when opening fails.
void ShellOpen(const std::string& target);

// Tests cannot watch a browser start: while a recorder is set, ShellOpen hands it the target instead
// of calling the shell. Empty restores the shell.
void SetShellOpenRecorder(std::function<void(const std::string& target)> recorder);
