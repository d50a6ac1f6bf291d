#include "tests/support/HolderProgram.h"

#include <algorithm>
#include <atomic>

namespace
{

// Only a guard against a program that hangs: every wait ends on the program's answer or its end.
constexpr DWORD kHangGuard = 60000;
// A bound of TakeIdOf: the threads it makes (each takes a few milliseconds under Wine).
constexpr int kMostThreads = 8000;

// Where CMake put the program; Wine maps the build tree onto drive Z:.
std::wstring ProgramPath()
{
    std::string path = std::string("Z:") + PURGEWELL_FILE_HOLDER;
    std::replace(path.begin(), path.end(), '/', '\\');
    return std::wstring(path.begin(), path.end());
}

DWORD WINAPI Nothing(void*)
{
    return 0;
}

// A thread that ends at once: its id.
DWORD PassingThread()
{
    DWORD id = 0;
    const HANDLE thread = CreateThread(nullptr, 0, Nothing, nullptr, 0, &id);
    if (!thread)
        return 0;
    WaitForSingleObject(thread, kHangGuard);
    CloseHandle(thread);
    return id;
}

// Polls `condition` every few milliseconds until it holds (a bound against a hang only).
template <typename Condition> bool WaitFor(Condition condition)
{
    const ULONGLONG limit = GetTickCount64() + kHangGuard;
    while (!condition()) {
        if (GetTickCount64() > limit)
            return false;
        Sleep(5);
    }
    return true;
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = {};
    GetClassNameW(window, className, static_cast<int>(std::size(className)));
    if (owner != search->processId || std::wstring(className) != L"PurgewellTestHolder")
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

HolderProgram::HolderProgram(Hold hold, const std::wstring& path, Options options)
{
    static std::atomic<unsigned> serial{0};
    const std::wstring prefix =
        L"purgewell-file-holder-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-ready").c_str());
    asked_ = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-asked").c_str());
    probed_ = CreateEventW(nullptr, FALSE, FALSE, (prefix + L"-probed").c_str());
    if (!ready || !asked_ || !probed_) {
        if (ready)
            CloseHandle(ready);
        return;
    }
    std::wstring program = ProgramPath();
    if (!options.copyName.empty()) {
        copyFile_ = options.copyFolder + L"\\" + options.copyName;
        if (!CopyFileW(program.c_str(), copyFile_.c_str(), TRUE)) {
            copyFile_.clear();
            CloseHandle(ready);
            return;
        }
        program = copyFile_;
    }
    const wchar_t* mode = hold == Hold::File ? L"hold" : hold == Hold::CurrentFolder ? L"cwd" : L"idle";
    std::wstring commandLine = L"\"" + program + L"\" " + mode + L" \"" + path + L"\" \"" + prefix + L"\"" +
                               (options.refuseClose ? L" refuse" : L"") + (options.crowd ? L" crowd" : L"") +
                               (options.shell ? L" shell" : L"");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const DWORD flags = options.onlyWithId ? CREATE_SUSPENDED : 0;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                       &process)) {
        process_ = process.hProcess;
        id_ = process.dwProcessId;
        if (options.onlyWithId && id_ != options.onlyWithId) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, kHangGuard);
        } else {
            if (options.onlyWithId)
                ResumeThread(process.hThread);
            const HANDLE waits[] = {ready, process_};
            holding_ = WaitForMultipleObjects(2, waits, FALSE, kHangGuard) == WAIT_OBJECT_0;
        }
        CloseHandle(process.hThread);
    }
    CloseHandle(ready);
}

HolderProgram::~HolderProgram()
{
    if (process_) {
        if (Running()) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, kHangGuard);
        }
        CloseHandle(process_);
    }
    for (HANDLE event : {asked_, probed_})
        if (event)
            CloseHandle(event);
    if (!copyFile_.empty())
        DeleteFileW(copyFile_.c_str()); // what stays goes with the caller's folder
}

bool HolderProgram::WaitForEnd() const
{
    return process_ && WaitForSingleObject(process_, kHangGuard) == WAIT_OBJECT_0;
}

HWND HolderProgram::Window() const
{
    WindowSearch search{id_, nullptr};
    if (Running())
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool HolderProgram::Probe() const
{
    const HWND window = Window();
    if (!window || !PostMessageW(window, WM_APP, 0, 0))
        return false;
    const HANDLE waits[] = {probed_, process_};
    return WaitForMultipleObjects(2, waits, FALSE, kHangGuard) == WAIT_OBJECT_0;
}

std::unique_ptr<HolderProgram> HolderProgram::TakeIdOf(std::unique_ptr<HolderProgram> ended)
{
    const DWORD id = ended->Id();
    ended.reset();
    // The id is free once the system has let go of the ended process, a moment after its last handle.
    const bool freed = WaitFor([id] {
        const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
        if (!process)
            return GetLastError() == ERROR_INVALID_PARAMETER;
        CloseHandle(process);
        return false;
    });
    if (!freed)
        return nullptr;
    // Wine gives ids out from one pool for threads and processes: new ones until its table is full, then
    // freed ones, first freed first given. Threads of this process, each ended before the next starts,
    // go round that queue until one is given the id: then the id is freed again right behind the one
    // before it. Once another thread is given that one, the id is next: a process started now gets it.
    // Another process taking an id meanwhile spoils a round: a few are tried.
    Options options;
    options.onlyWithId = id;
    for (int round = 0; round < 3; ++round) {
        DWORD before = 0, marker = 0;
        bool next = false;
        for (int made = 0; made < kMostThreads && !next; ++made) {
            const DWORD thread = PassingThread();
            if (thread == 0)
                return nullptr;
            next = marker != 0 && thread == marker;
            if (thread == id)
                marker = before;
            before = thread;
        }
        if (!next)
            return nullptr;
        auto taker = std::make_unique<HolderProgram>(Hold::Nothing, L"", options);
        if (taker->Id() == id)
            return taker->Holding() ? std::move(taker) : nullptr;
    }
    return nullptr;
}
