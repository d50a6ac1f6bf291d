#include "vcl/ErrorReport.h"

#include "base/Trace.h"

#include <atomic>

namespace vcl
{

namespace
{
std::atomic<ErrorReportHandler> installed{nullptr};
}

void SetErrorReport(ErrorReportHandler handler)
{
    installed.store(handler);
}

void ReportError(std::exception_ptr error) noexcept
{
    const ErrorReportHandler handler = installed.load();
    if (!handler) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            base::TraceCaughtException("a window procedure, before the application's error report");
        }
        return;
    }
    try {
        handler(error);
    } catch (...) {
        // The report itself failed (no memory for its text): nothing may cross into the system's code.
        base::TraceCaughtException("the error report");
    }
}

} // namespace vcl
