#include "ProgramCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace
{

// How long another process's window may take to answer a question: a bound against a hang only. A
// program that is still starting on a loaded machine is busy, not hung, so no early give-up either.
constexpr UINT kAnswerMs = 60000;

struct Search {
    DWORD process;
    std::string className;
    bool visibleOnly;
    std::string text;
    bool firstOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK Match(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != search->process || ClassOf(hwnd) != search->className ||
        (search->visibleOnly && !IsWindowVisible(hwnd)))
        return TRUE;
    if (!search->text.empty() && TextOf(hwnd) != search->text)
        return TRUE;
    search->found.push_back(hwnd);
    return search->firstOnly ? FALSE : TRUE;
}

// Everything the run left in the folder: the copy, Settings.ini, folders a test made there. Only
// what Windows calls made is in it (no Linux links), so Windows calls can remove it. Says the first
// entry that would not go, with the system's error.
std::wstring RemoveTree(const std::wstring& folder)
{
    std::wstring stayed;
    const auto failed = [&](const std::wstring& path) {
        if (stayed.empty())
            stayed = path + L" (error " + std::to_wstring(GetLastError()) + L")";
    };
    WIN32_FIND_DATAW entry;
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                const std::wstring inner = RemoveTree(path + L"\\");
                if (stayed.empty())
                    stayed = inner;
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (!DeleteFileW(path.c_str()))
                    failed(path);
            }
        } while (FindNextFileW(h, &entry));
        FindClose(h);
    }
    if (!RemoveDirectoryW(folder.c_str()))
        failed(folder);
    return stayed;
}

std::wstring Widen(const std::string& ansi)
{
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(
        static_cast<size_t>(std::max(0, MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                                            wide.data(), static_cast<int>(wide.size())))));
    return wide;
}

std::string Narrow(const std::wstring& wide)
{
    std::string ansi(wide.size() * 4, '\0');
    ansi.resize(static_cast<size_t>(
        std::max(0, WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                                        static_cast<int>(ansi.size()), nullptr, nullptr))));
    return ansi;
}

} // namespace

std::string BuiltProgram()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    for (int i = 0; i < 3; ++i)
        dir.resize(dir.find_last_of('\\'));
    return dir + "\\app\\Purgewell.exe";
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    for (int waited = 0; !condition() && waited < milliseconds; waited += 20)
        Sleep(20);
    return condition();
}

std::string TextOf(HWND window)
{
    char text[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kAnswerMs,
                        &copied);
    return text;
}

std::wstring WideTextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kAnswerMs, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, kAnswerMs,
                        &copied);
    text.resize(copied <= length ? copied : 0);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

ProgramCopy::ProgramCopy() : ProgramCopy(std::wstring()) {}

ProgramCopy::ProgramCopy(const std::wstring& leaf)
{
    static std::atomic<unsigned> serial{0};
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    for (int attempt = 0; attempt < 100 && holder_.empty(); ++attempt) {
        std::string candidate = std::string(temp) + "purgewell-run-" + std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(GetTickCount64()) + "-" + std::to_string(serial++);
        if (CreateDirectoryA(candidate.c_str(), nullptr))
            holder_ = Widen(candidate) + L"\\";
    }
    if (holder_.empty())
        return;
    wideFolder_ = holder_;
    if (!leaf.empty()) {
        wideFolder_ += leaf + L"\\";
        if (!CreateDirectoryW(wideFolder_.c_str(), nullptr))
            return;
    }
    folder_ = Narrow(wideFolder_);
    copied_ = CopyFileW(Widen(BuiltProgram()).c_str(), WideExe().c_str(), TRUE) != FALSE;
}

ProgramCopy::~ProgramCopy()
{
    if (process_) {
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, kAnswerMs); // a bound against a hang: ending takes a while under load
        }
        CloseHandle(process_);
    }
    if (holder_.empty())
        return;
    // A file of the program can stay open a moment after its process ended: a search for holders in
    // another test copies every process's handles and closes its copies only after asking them. Tried
    // again until the folder is gone.
    std::wstring stayed;
    const auto gone = [&] { return GetFileAttributesW(holder_.c_str()) == INVALID_FILE_ATTRIBUTES; };
    WaitFor(
        [&] {
            if (!gone())
                stayed = RemoveTree(holder_);
            return gone();
        },
        static_cast<int>(kAnswerMs));
    if (!gone())
        ADD_FAILURE() << "the program's folder was left behind: " << Narrow(holder_) << ", first " << Narrow(stayed);
}

bool ProgramCopy::Start(const std::string& arguments)
{
    // What CreateProcessA would do with them: the ANSI code page's reading.
    return Start(Widen(arguments));
}

bool ProgramCopy::Start(const std::wstring& arguments)
{
    const std::wstring exe = WideExe();
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!copied_ ||
        !CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    id_ = pi.dwProcessId;
    // A start that ends without a window (it handed its folder on, or failed) is not waited for.
    WaitFor([&] { return (form_ = Find("TForm1", true)) != nullptr || !Running(); });
    return form_ != nullptr;
}

std::vector<HWND> ProgramCopy::FindAll(const char* className, bool visibleOnly, const std::string& text) const
{
    Search search{id_, className, visibleOnly, text, false, {}};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ProgramCopy::Find(const char* className, bool visibleOnly, const std::string& text) const
{
    Search search{id_, className, visibleOnly, text, true, {}};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
    return search.found.empty() ? nullptr : search.found.front();
}

HWND ProgramCopy::Control(const char* className, const std::string& text) const
{
    Search search{id_, className, false, text, true, {}};
    EnumChildWindows(form_, Match, reinterpret_cast<LPARAM>(&search));
    return search.found.empty() ? nullptr : search.found.front();
}

void ProgramCopy::PostQuit() const
{
    PostThreadMessageA(GetWindowThreadProcessId(form_, nullptr), WM_QUIT, 0, 0);
}
