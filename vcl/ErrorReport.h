#pragma once
// Where an error caught at the edge of a window procedure goes. The application object installs its error
// report here when it is made, so that the code every window runs through needs none of the application's.

#include <exception>

namespace vcl
{

using ErrorReportHandler = void (*)(std::exception_ptr error);

// The report every later error goes to; null drops errors after a line on the debugger output.
void SetErrorReport(ErrorReportHandler handler);
// Hands `error` to the installed report. Never throws.
void ReportError(std::exception_ptr error) noexcept;

} // namespace vcl
