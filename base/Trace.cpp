/*
 * Formats failures and caught exceptions as single lines, which Write sends to the debugger
 * output.
 */
#include "base/Trace.h"

#include <windows.h>

#include <exception>
#include <string>

namespace base
{

namespace
{
void Write(const std::string& text)
{
    OutputDebugStringA(("Purgewell: " + text + "\n").c_str());
}
} // namespace

void TraceFailure(const char* call, unsigned long error)
{
    Write(std::string(call) + " failed, error " + std::to_string(error));
}

void TraceCaughtException(const char* where)
{
    std::string what = "an exception of unknown type";
    // Rethrowing the current exception recovers its type here, so callers need only a catch-all
    // block. Outside a catch block the pointer is null and the default text stays.
    if (std::exception_ptr caught = std::current_exception()) {
        try {
            std::rethrow_exception(caught);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    }
    Write(std::string(where) + ": " + what);
}

} // namespace base
