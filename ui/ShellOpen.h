#pragma once
// Opening a document or a web address through the shell, as a double click in Explorer would.

#include <string>

// Asks the shell to "open" target (a file's full path or an address) with no owner window, no
// parameters, no working directory and SW_SHOW. Every error is swallowed: the user sees nothing when
// opening fails (a developer finds the failure on the debugger output).
void ShellOpen(const std::string& target);
// The same for a UTF-16 target, such as a document beside the executable in a folder of any name.
void ShellOpen(const std::wstring& target);
