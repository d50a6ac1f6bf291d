/*
 * Starts a helper program and steers it through three named events, whose common prefix goes onto
 * its command line. The constructor waits for a first answer, and each append sets one event and
 * waits for another. Quitting sets the third event, waits for the process to end and clears
 * holding_, after which appends return false.
 */
#include "tests/support/FileWriter.h"

#include <algorithm>
#include <atomic>

namespace
{

// Only a guard against a program that hangs: every wait ends on the program's answer or its end.
constexpr DWORD kHangGuard = 60000;

// Where CMake put the program; Wine maps the build tree onto drive Z:.
std::wstring ProgramPath()
{
    std::string path = std::string("Z:") + PURGEWELL_FILE_WRITER;
    std::replace(path.begin(), path.end(), '/', '\\');
    return std::wstring(path.begin(), path.end());
}

} // namespace

FileWriter::FileWriter(const std::wstring& path, const std::wstring& text)
{
    static std::atomic<unsigned> serial{0};
    const std::wstring prefix =
        L"purgewell-file-writer-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++);
    // Ask and done reset themselves when a wait succeeds, so one answer cannot count for two
    // requests; quit stays set.
    ask_ = CreateEventW(nullptr, FALSE, FALSE, (prefix + L"-ask").c_str());
    done_ = CreateEventW(nullptr, FALSE, FALSE, (prefix + L"-done").c_str());
    quit_ = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-quit").c_str());
    if (!ask_ || !done_ || !quit_)
        return;
    std::wstring commandLine = L"\"" + ProgramPath() + L"\" \"" + path + L"\" \"" + prefix + L"\" \"" + text + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return;
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    holding_ = Answered();
    // The program ended before answering, so its exit code serves as the open error.
    if (!holding_) {
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        openError_ = code;
    }
}

FileWriter::~FileWriter()
{
    Quit();
    for (HANDLE handle : {ask_, done_, quit_, process_})
        if (handle)
            CloseHandle(handle);
}

bool FileWriter::Answered()
{
    const HANDLE waits[] = {done_, process_};
    // If both are signalled the lower index wins, so an answer given just before the program ended
    // still counts.
    return WaitForMultipleObjects(2, waits, FALSE, kHangGuard) == WAIT_OBJECT_0;
}

bool FileWriter::Append()
{
    if (!holding_)
        return false;
    SetEvent(ask_);
    return Answered();
}

void FileWriter::Quit()
{
    // Makes the destructor's call harmless after an explicit Quit.
    if (!process_ || !holding_)
        return;
    SetEvent(quit_);
    if (WaitForSingleObject(process_, kHangGuard) != WAIT_OBJECT_0)
        TerminateProcess(process_, 1);
    holding_ = false;
}
