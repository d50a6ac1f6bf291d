#include "tests/support/HolderProgram.h"

#include <algorithm>
#include <atomic>

namespace
{

// Only a guard against a program that hangs: every wait ends on the program's answer or its end.
constexpr DWORD kHangGuard = 60000;

// Where CMake put the program; Wine maps the build tree onto drive Z:.
std::wstring ProgramPath()
{
    std::string path = std::string("Z:") + PURGEWELL_FILE_HOLDER;
    std::replace(path.begin(), path.end(), '/', '\\');
    return std::wstring(path.begin(), path.end());
}

} // namespace

HolderProgram::HolderProgram(Hold hold, const std::wstring& path, Options options)
{
    static std::atomic<unsigned> serial{0};
    const std::wstring prefix =
        L"purgewell-file-holder-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-ready").c_str());
    if (!ready)
        return;
    std::wstring commandLine = L"\"" + ProgramPath() + L"\" " + (hold == Hold::File ? L"hold" : L"cwd") + L" \"" +
                               path + L"\" \"" + prefix + L"\"" + (options.refuseClose ? L" refuse" : L"") +
                               (options.crowd ? L" crowd" : L"");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        process_ = process.hProcess;
        id_ = process.dwProcessId;
        const HANDLE waits[] = {ready, process_};
        holding_ = WaitForMultipleObjects(2, waits, FALSE, kHangGuard) == WAIT_OBJECT_0;
    }
    CloseHandle(ready);
}

HolderProgram::~HolderProgram()
{
    if (!process_)
        return;
    if (Running()) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, kHangGuard);
    }
    CloseHandle(process_);
}

bool HolderProgram::WaitForEnd() const
{
    return process_ && WaitForSingleObject(process_, kHangGuard) == WAIT_OBJECT_0;
}
