#pragma once
// The /Report file: UTF-8 JSON of every folder of the command line, how it ended, its counts and each
// entry that stayed with its reason, the step that refused it and the system's status. Written whole to
// a new file beside it under a name nobody can foresee and then put in its place, so a script never reads
// half a report.

#include <string>
#include <vector>

#include "console/ConsoleSwitches.h"
#include "console/FolderResult.h"

// False with the system's reason in `error` when it cannot be written.
bool WriteRunReport(const std::wstring& file, const ConsoleRequest& request, const std::vector<FolderResult>& results,
                    std::wstring& error);
