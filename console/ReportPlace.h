#pragma once
// Whether the /Report file would be inside a folder to delete (it would be removed with it, or would
// change what is removed), judged by where both really are: the folder to delete and the nearest folder
// of the report's path that exists are opened, and the paths the system gives for the open handles are
// compared. A Linux link or a junction on the way, the \\?\ form, a short name or a trailing blank the
// file calls strip lead to the same answer as the plain spelling.

#include <string>

bool ReportInside(const std::wstring& report, const std::wstring& folder);
