// Times one way of erasing a generated tree, or measures the engine's memory on one. scripts/bench.sh
// makes the trees, runs every way in alternation and prints the comparison.
//
//   purgewell_bench engine|engine-workers|engine-counted|engine-unguarded|baseline|rmdir|plain|bare <folder>
//                                                       prints "seconds=<s> files=<n>"; engine-counted is
//                                                       engine-workers with the count ahead beside them
//   purgewell_bench console <folder>                    Purgewell.com "<folder>" /Y /Quiet, output to NUL,
//                                                       timed from its start to its end
//   purgewell_bench memory <folder>                     the engine with its workers, plus its memory
//   purgewell_bench dod <folder>                        "DoD 7-Pass" secure deletion, plus its memory
//   purgewell_bench stayed <folder>                     "Recurse child directories" off: the list of what
//                                                       stayed, then its Copy and its Save, with their memory
//   purgewell_bench settings <keys>                     a Settings.ini beside this program with an extension
//                                                       list of <keys> entries: the main window made with it
//                                                       (the load) and its save as Exit saves it
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "AllocationCounter.h"
#include "BareWalk.h"
#include "PlainWalk.h"
#include "baseline/EraseTree.h"
#include "baseline/RunState.h"
#include "erase/EraseTree.h"
#include "erase/WindowsCare.h"
#include "erase/WorkQueue.h"
#include "erase/wine/ChooseHostCare.h"
#include "report/StayedText.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "ui/WhatStayed.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

namespace
{

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// CPU time of this process: the work done here, less sensitive than the wall clock to whatever else the
// machine runs (the wine server's share and a child process's are not in it).
double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 1e7;
}

unsigned filesMet = 0, dirsMet = 0;
// With the count ahead: whether it covered the whole tree, and the files it found.
int countDone = -1;
unsigned long long countFiles = 0, countLost = 0;

// The bytes this process holds privately now.
unsigned long long PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PagefileUsage;
}

// A run with "Recurse child directories" off keeps every file below the chosen folder, each one listed
// as what stayed; then the window's Copy and Save of that list. Prints the heap the list holds after the
// run, the most Copy and Save add to it while they go, and the private bytes after the run and after Copy
// (which also hold the copied text, on the clipboard).
bool RunStayed(const std::string& folder, unsigned workers)
{
    std::wstring wide(folder.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    StayedList stayed;
    const size_t heapBefore = allocation_counter::LiveBytes();
    {
        RootFolder root;
        if (!nt::Succeeded(root.Open(wide, ChooseHostCare())))
            return false;
        EraseOptions options; // Recurse off
        EraseControls callbacks;
        callbacks.Workers = workers;
        callbacks.Stayed = &stayed;
        const EraseCounts counts = EraseChosenFolder(root, options, callbacks, [] { return true; });
        filesMet = counts.FileCount;
        dirsMet = counts.DirCount;
    }
    const size_t listHeap = allocation_counter::LiveBytes() - heapBefore;
    const unsigned long long privateAfterRun = PrivateBytes();

    allocation_counter::ResetPeak();
    const size_t beforeCopy = allocation_counter::LiveBytes();
    const bool copied = CopyStayedText(nullptr, stayed);
    const size_t copyHeap = allocation_counter::PeakBytes() - beforeCopy;
    const unsigned long long privateAfterCopy = PrivateBytes();
    if (copied && OpenClipboard(nullptr)) {
        EmptyClipboard(); // the copied text is not the Save's to pay for
        CloseClipboard();
    }

    const std::wstring saved = wide + L".stayed.txt"; // beside the tree
    allocation_counter::ResetPeak();
    const size_t beforeSave = allocation_counter::LiveBytes();
    std::wstring error;
    const bool written = SaveStayedText(saved, stayed, error);
    const size_t saveHeap = allocation_counter::PeakBytes() - beforeSave;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(saved.c_str(), GetFileExInfoStandard, &data);
    DeleteFileW(saved.c_str());

    std::printf("stayed=%zu more=%llu list_heap=%zu private_after_run=%llu copied=%d copy_heap_peak=%zu "
                "private_after_copy=%llu saved=%d saved_bytes=%llu save_heap_peak=%zu\n",
                stayed.Entries().size(), static_cast<unsigned long long>(stayed.More()), listHeap, privateAfterRun,
                copied ? 1 : 0, copyHeap, privateAfterCopy, written ? 1 : 0,
                (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, saveHeap);
    return true;
}

// The erase run's part around the walk: the chosen folder opened once, the walk on `workers` workers,
// the folder itself removed at the end. The folder is made again afterwards, untimed.
// With `countAhead`, the count ahead of the walk runs beside the workers, as in the program, fed the
// counts the program's run reads.
bool RunEngine(const std::string& folder, std::shared_ptr<HostCare> care, unsigned workers = 1,
               EraseMethod method = EraseMethod::Standard, bool countAhead = false)
{
    std::wstring wide(folder.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    RootFolder root;
    if (!nt::Succeeded(root.Open(wide, std::move(care))))
        return false;
    EraseOptions options;
    options.Recurse = kBool32True;
    options.Method = method;
    EraseControls callbacks;
    callbacks.Workers = workers;
    std::atomic<std::uint32_t> files{0}, dirs{1};
    AheadTotals totals;
    if (countAhead) {
        callbacks.FilesSoFar = &files;
        callbacks.DirsSoFar = &dirs;
        callbacks.Totals = &totals;
    }
    const EraseCounts counts = EraseChosenFolder(root, options, callbacks, [] { return true; });
    filesMet = counts.FileCount;
    dirsMet = counts.DirCount;
    if (countAhead) {
        countDone = totals.Done ? 1 : 0;
        countFiles = totals.Files;
        countLost = totals.Lost;
    }
    return true;
}

// The walk this program had before it worked on handles, as its command ran it.
void RunBaseline(const std::string& folder)
{
    using namespace baseline;
    RootDir = AddTrailingBackslash(folder);
    FileCount = 0;
    DirCount = 1;
    SkipMain = kBool32False;
    Recurse = kBool32True;
    ReduceMem = kBool32False;
    EraseTree(RootDir);
    RemoveDirectoryA(RootDir.c_str());
    filesMet = FileCount;
    dirsMet = DirCount;
}

// What a user would type. It removes the folder too; main makes it again, untimed, so every way leaves the
// same result.
bool RunRmdir(const std::string& folder)
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string cmd = std::string(system) + "\\cmd.exe";
    std::string commandLine = "cmd /c rmdir /s /q \"" + folder + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(cmd.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// The console program as a script runs it, its output redirected: the same engine and workers behind a
// command line, a process start and the summary.
bool RunConsole(const std::string& folder)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string program = self;
    program.resize(program.find_last_of('\\'));
    program.resize(program.find_last_of('\\'));
    program += "\\console\\Purgewell.com";
    std::string commandLine = "\"" + program + "\" \"" + folder + "\" /Y /Quiet";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul =
        CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(nul);
    if (!started)
        return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0;
}

// The window made with a settings file holding a long extension list, and saved as Exit saves it; prints
// both times. The file is removed again.
int RunSettings(const std::string& keys)
{
    const int count = std::atoi(keys.c_str());
    std::string text = "[Extensions]\r\n";
    for (int i = 1; i <= count; ++i)
        text += "Ext" + std::to_string(i) + "=.e" + std::to_string(i) + "\r\n";
    const std::wstring path = SettingsFilePath(kSettingsFileName);
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot make a new %ls\n", path.c_str());
        return 1;
    }
    DWORD written = 0;
    const bool whole =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(file);
    int result = 1;
    if (whole) {
        vcl::Application.Initialize();
        vcl::Application.SetTitle("Purgewell");
        const double start = Now();
        vcl::Application.CreateForm(Form1);
        const double loaded = Now();
        SaveSettings(*Form1);
        const double saved = Now();
        std::printf("load=%.4f save=%.4f keys=%d listed=%d\n", loaded - start, saved - loaded, count,
                    Form1->Lb->Count());
        result = Form1->Lb->Count() == count ? 0 : 1;
    }
    DeleteFileW(path.c_str());
    return result;
}

int Usage()
{
    std::fprintf(stderr, "usage: purgewell_bench "
                         "engine|engine-workers|engine-counted|engine-unguarded|baseline|rmdir|console|plain|bare|"
                         "memory|dod|stayed <folder> | settings <keys>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Usage();
    const std::string mode = argv[1];
    if (mode == "settings")
        return RunSettings(argv[2]);
    std::string folder = argv[2];
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "no such folder: %s\n", folder.c_str());
        return 2;
    }
    // The walk runs the application's pump, as in the program.
    vcl::Application.Initialize();

    const size_t heapBefore = allocation_counter::LiveBytes();
    allocation_counter::ResetPeak();
    const double cpuStart = CpuSeconds();
    const double start = Now();
    // As the program runs it: several workers.
    unsigned workers = DefaultWorkers();
    // PURGEWELL_BENCH_WORKERS tries another number of workers.
    if (const char* asked = std::getenv("PURGEWELL_BENCH_WORKERS"); asked && std::atoi(asked) > 0)
        workers = static_cast<unsigned>(std::atoi(asked));
    if (mode == "engine") {
        if (!RunEngine(folder, ChooseHostCare()))
            return 1;
    } else if (mode == "engine-workers" || mode == "memory") {
        if (!RunEngine(folder, ChooseHostCare(), workers))
            return 1;
    } else if (mode == "engine-counted") {
        if (!RunEngine(folder, ChooseHostCare(), workers, EraseMethod::Standard, true))
            return 1;
    } else if (mode == "stayed") {
        if (!RunStayed(folder, workers))
            return 1;
    } else if (mode == "dod") {
        if (!RunEngine(folder, ChooseHostCare(), 1, EraseMethod::Secure))
            return 1;
    } else if (mode == "engine-unguarded") {
        // The path the engine takes where handles report links (Windows): delete-on-close for files.
        if (!RunEngine(folder, MakeWindowsCare()))
            return 1;
    } else if (mode == "baseline") {
        RunBaseline(folder);
    } else if (mode == "rmdir") {
        if (!RunRmdir(folder))
            return 1;
    } else if (mode == "console") {
        if (!RunConsole(folder))
            return 1;
    } else if (mode == "plain") {
        std::wstring wide(folder.size(), L'\0');
        wide.resize(MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()), wide.data(),
                                        static_cast<int>(wide.size())));
        PlainWalk(wide + L"\\");
    } else if (mode == "bare") {
        BareWalk(folder + "\\");
    } else {
        return Usage();
    }
    const double seconds = Now() - start;
    CreateDirectoryA(folder.c_str(), nullptr); // rmdir, the engine and the baseline remove it

    std::printf("seconds=%.4f cpu=%.4f files=%u dirs=%u", seconds, CpuSeconds() - cpuStart, filesMet, dirsMet);
    if (countDone >= 0)
        std::printf(" count_done=%d count_files=%llu count_lost_folders=%llu", countDone, countFiles, countLost);
    std::printf("\n");
    if (mode == "memory" || mode == "dod") {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof(counters);
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
        std::printf("peak_working_set=%llu peak_pagefile=%llu engine_heap_peak=%llu engine_heap_after=%llu\n",
                    static_cast<unsigned long long>(counters.PeakWorkingSetSize),
                    static_cast<unsigned long long>(counters.PeakPagefileUsage),
                    static_cast<unsigned long long>(allocation_counter::PeakBytes() - heapBefore),
                    static_cast<unsigned long long>(allocation_counter::LiveBytes() - heapBefore));
    }
    return 0;
}
