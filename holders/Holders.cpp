#include "holders/Holders.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "base/UniqueHandles.h"
#include "erase/NtFiles.h"

namespace
{

constexpr int kSystemProcessInformation = 5;
constexpr int kSystemExtendedHandleInformation = 64;
// Handle numbers tried beyond twice a process's handle count (see SearchProcessByProcess).
constexpr ULONG_PTR kHandleRoom = 1024;
constexpr int kObjectTypeInformation = 2;
constexpr int kProcessBasicInformation = 0;
constexpr nt::Status kStatusInfoLengthMismatch = static_cast<nt::Status>(0xC0000004);
// How long one handle's question may take before it is given up (a device that does not answer): long
// enough for a disk file's answer on a loaded machine, short enough that a few such handles do not
// stall the search.
constexpr auto kQuestionWait = std::chrono::milliseconds(3000);

struct HandleEntry {
    PVOID Object;
    ULONG_PTR UniqueProcessId;
    ULONG_PTR HandleValue;
    ULONG GrantedAccess;
    USHORT CreatorBackTraceIndex;
    USHORT ObjectTypeIndex;
    ULONG HandleAttributes;
    ULONG Reserved;
};

// The start of a process's entry in the system's list of processes.
struct ProcessEntry {
    ULONG NextEntryOffset;
    ULONG NumberOfThreads;
    LARGE_INTEGER Times[6]; // working set, fault counts, cycles, creation, user and kernel time
    nt::UnicodeString ImageName;
    LONG BasePriority;
    HANDLE UniqueProcessId;
    HANDLE InheritedFromUniqueProcessId;
    ULONG HandleCount;
};

struct HandleTable {
    ULONG_PTR NumberOfHandles;
    ULONG_PTR Reserved;
    HandleEntry Handles[1];
};

// One of the system's lists (of every handle, of every process), as one snapshot; empty when it cannot
// be read.
std::vector<unsigned char> ReadSystemList(int infoClass)
{
    std::vector<unsigned char> buffer(1 << 20);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const nt::Status status =
            NtQuerySystemInformation(infoClass, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (nt::Succeeded(status))
            return buffer;
        if (status != kStatusInfoLengthMismatch && status != nt::kStatusBufferOverflow)
            return {};
        buffer.resize(std::max<size_t>(buffer.size() * 2, needed + (64 << 10)));
    }
    return {};
}

// A handle's answer: whether it is on a disk file, and which file.
struct Answer {
    bool disk = false;
    bool folder = false;
    FileIdentity identity;
};

Answer AskHandle(HANDLE handle)
{
    Answer answer;
    // Only a disk file is asked anything more: a pipe's or a device's question can wait on its other end.
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return answer;
    answer.disk = true;
    std::uint64_t volume = 0, index = 0;
    if (!nt::Succeeded(nt::QueryFileIdentity(handle, volume, index)))
        return answer;
    answer.identity = {volume, index};
    // FILE_STANDARD_INFORMATION: two sizes, the link count, delete pending, then "directory".
    unsigned char standard[24] = {};
    nt::IoStatusBlock io{};
    if (nt::Succeeded(NtQueryInformationFile(handle, &io, standard, sizeof standard, nt::kFileStandardInformation)))
        answer.folder = standard[21] != 0;
    return answer;
}

// Puts the handles' questions to a thread of its own, one at a time, so that one that does not come back
// costs only that thread: it is left waiting, and a new one takes the next questions.
class Asker
{
  public:
    // The answer for `handle` (whose ownership passes to the asker), or nothing when it did not come in time.
    bool Ask(HANDLE handle, Answer& answer)
    {
        if (!state_) {
            state_ = std::make_shared<State>();
            std::thread(Run, state_).detach();
        }
        std::unique_lock lock(state_->lock);
        state_->question = handle;
        state_->asked = true;
        state_->answered = false;
        state_->wake.notify_all();
        if (!state_->wake.wait_for(lock, kQuestionWait, [this] { return state_->answered; })) {
            state_->abandoned = true; // it closes the handle and ends when the question comes back
            lock.unlock();
            state_.reset();
            return false;
        }
        answer = state_->answer;
        return true;
    }
    ~Asker()
    {
        if (!state_)
            return;
        std::lock_guard lock(state_->lock);
        state_->abandoned = true;
        state_->wake.notify_all();
    }

  private:
    struct State {
        std::mutex lock;
        std::condition_variable wake;
        HANDLE question = nullptr;
        Answer answer;
        bool asked = false, answered = false, abandoned = false;
    };

    static void Run(std::shared_ptr<State> state)
    {
        for (;;) {
            HANDLE handle = nullptr;
            {
                std::unique_lock lock(state->lock);
                state->wake.wait(lock, [&] { return state->asked || state->abandoned; });
                if (!state->asked)
                    return;
                handle = state->question;
                state->asked = false;
            }
            const Answer answer = AskHandle(handle);
            CloseHandle(handle);
            std::lock_guard lock(state->lock);
            if (state->abandoned)
                return;
            state->answer = answer;
            state->answered = true;
            state->wake.notify_all();
        }
    }

    std::shared_ptr<State> state_;
};

// The process's program file, its full path as the system recorded it at the start.
std::wstring ImageOf(HANDLE process)
{
    wchar_t path[MAX_PATH * 4] = {};
    DWORD size = static_cast<DWORD>(std::size(path));
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return {};
    return std::wstring(path, size);
}

std::wstring FileNameOf(const std::wstring& image)
{
    const size_t slash = image.find_last_of(L"\\/");
    return slash == std::wstring::npos ? image : image.substr(slash + 1);
}

// When the process started, in the system's 100-ns ticks; 0 when it cannot be told.
std::uint64_t StartOf(HANDLE process)
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Under Wine, where reading another process's memory stops that process through the wine server (and
// the whole prefix waits while it does), a process's current folder is not told from another open
// folder.
bool UnderWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// The handle of the process's current folder, read from its parameters block when it is of this
// program's kind (32 or 64-bit); 0 when it cannot be told.
ULONG_PTR CurrentFolderHandle(HANDLE process)
{
    if (UnderWine())
        return 0;
    BOOL selfWow = FALSE, otherWow = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &selfWow) || !IsWow64Process(process, &otherWow) || selfWow != otherWow)
        return 0;
    struct {
        nt::Status exitStatus;
        PVOID peb;
        ULONG_PTR rest[4];
    } basic{};
    if (!nt::Succeeded(NtQueryInformationProcess(process, kProcessBasicInformation, &basic, sizeof basic, nullptr)) ||
        !basic.peb)
        return 0;
    constexpr size_t p = sizeof(void*);
    PVOID parameters = nullptr;
    ULONG_PTR handle = 0;
    SIZE_T read = 0;
    // The parameters follow four pointer-sized fields of the block; in them, the current folder's handle
    // follows four 32-bit fields, five pointer-sized ones and the folder's counted string.
    if (!ReadProcessMemory(process, static_cast<const char*>(basic.peb) + 4 * p, &parameters, sizeof parameters,
                           &read) ||
        !parameters ||
        !ReadProcessMemory(process, static_cast<const char*>(parameters) + 16 + 7 * p, &handle, sizeof handle, &read))
        return 0;
    return handle;
}

// The type index the system gives handles on files, found through a handle of this process's own.
USHORT FileTypeIndex(const std::vector<unsigned char>& table, HANDLE own)
{
    const auto* handles = reinterpret_cast<const HandleTable*>(table.data());
    for (ULONG_PTR i = 0; i < handles->NumberOfHandles; ++i) {
        const HandleEntry& entry = handles->Handles[i];
        if (entry.UniqueProcessId == GetCurrentProcessId() && entry.HandleValue == reinterpret_cast<ULONG_PTR>(own))
            return entry.ObjectTypeIndex;
    }
    return 0;
}

enum class ObjectType { File, Device, Other };

// The handle's object type: "File" for files, pipes and most devices.
ObjectType TypeOf(HANDLE handle)
{
    alignas(8) unsigned char buffer[512] = {};
    ULONG returned = 0;
    if (!nt::Succeeded(NtQueryObject(handle, kObjectTypeInformation, buffer, sizeof buffer, &returned)))
        return ObjectType::Other;
    const auto* name = reinterpret_cast<const nt::UnicodeString*>(buffer);
    const std::wstring_view type =
        name->Buffer ? std::wstring_view(name->Buffer, name->Length / sizeof(wchar_t)) : std::wstring_view();
    return type == L"File" ? ObjectType::File : type == L"Device" ? ObjectType::Device : ObjectType::Other;
}

bool HasConsole()
{
    DWORD one = 0;
    return GetConsoleProcessList(&one, 1) != 0;
}

// True when `copy` is on a file object and the caller keeps it; any other copy is let go of here. Under
// Wine the wine server takes a process off its console when that process closes any handle on a console
// connection (an object of type "Device"), even a copy of another process's: the console program would
// lose its own output and Ctrl+C. Such a copy stays open while this process has a console, and goes when
// the program ends.
bool TakeIfOnAFile(HANDLE copy)
{
    const ObjectType type = TypeOf(copy);
    if (type == ObjectType::File)
        return true;
    if (!(type == ObjectType::Device && UnderWine() && HasConsole()))
        CloseHandle(copy);
    return false;
}

} // namespace

HolderNow ReopenHolder(const Holder& holder, DWORD access, base::FileHandle& process)
{
    process.reset();
    if (holder.Started == 0 || holder.Image.empty())
        return HolderNow::NotOpened; // the search could not tell which process it was
    process.reset(OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, holder.ProcessId));
    if (!process.valid())
        return GetLastError() == ERROR_INVALID_PARAMETER ? HolderNow::Ended : HolderNow::NotOpened;
    // An ended process keeps its id while anyone holds it open: it counts as ended as well.
    const std::uint64_t started = StartOf(process.get());
    if (started == 0 || started != holder.Started ||
        CompareStringOrdinal(ImageOf(process.get()).c_str(), -1, holder.Image.c_str(), -1, TRUE) != CSTR_EQUAL ||
        WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) {
        process.reset();
        return HolderNow::Ended;
    }
    return HolderNow::Running;
}

bool IsSystemProcess(std::uint32_t processId, const std::wstring& program)
{
    if (processId <= 4 || processId == GetCurrentProcessId())
        return true;
    static const wchar_t* const kNeeded[] = {L"smss.exe",     L"csrss.exe", L"wininit.exe", L"winlogon.exe",
                                             L"services.exe", L"lsass.exe", L"svchost.exe", L"lsm.exe"};
    for (const wchar_t* needed : kNeeded)
        if (CompareStringOrdinal(program.c_str(), -1, needed, -1, TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

namespace
{

// One search: the processes met so far, and what the handles asked about answered.
class Search
{
  public:
    Search(const std::vector<FileIdentity>& files, unsigned budgetMs)
        : files_(files), deadline_(GetTickCount64() + budgetMs)
    {
        result_.Holders.resize(files.size());
    }

    bool TimeIsUp()
    {
        if (GetTickCount64() <= deadline_)
            return false;
        result_.CutShort = true;
        return true;
    }

    // The process `id`, opened for copying its handles on first sight; null when it may not be.
    HANDLE ProcessOf(ULONG_PTR id)
    {
        auto [at, made] = processes_.try_emplace(id);
        Process& process = at->second;
        if (made) {
            const auto pid = static_cast<DWORD>(id);
            const DWORD access = PROCESS_DUP_HANDLE | PROCESS_QUERY_LIMITED_INFORMATION;
            if (!UnderWine())
                process.handle.reset(OpenProcess(access | PROCESS_VM_READ, FALSE, pid));
            DWORD refused = ERROR_SUCCESS;
            if (!process.handle.valid()) {
                process.handle.reset(OpenProcess(access, FALSE, pid));
                refused = process.handle.valid() ? ERROR_SUCCESS : GetLastError();
            }
            if (process.handle.valid()) {
                process.image = ImageOf(process.handle.get());
                process.started = StartOf(process.handle.get());
                process.currentFolder = CurrentFolderHandle(process.handle.get());
            } else if (refused != ERROR_INVALID_PARAMETER) { // that one: no such process, it ended meanwhile
                result_.Uninspected.push_back(pid);
            }
        }
        return process.handle.get();
    }

    // `copy` (owned from here on) is the handle `value` of process `id`, on a file object.
    void Consider(ULONG_PTR id, ULONG_PTR value, HANDLE copy)
    {
        Answer answer;
        if (!asker_.Ask(copy, answer)) {
            result_.CutShort = true;
            return;
        }
        if (!answer.disk || !answer.identity.Known())
            return;
        const Process& process = processes_.at(id);
        for (size_t f = 0; f < files_.size(); ++f) {
            if (!(files_[f] == answer.identity))
                continue;
            Holder holder{static_cast<std::uint32_t>(id), FileNameOf(process.image),
                          answer.folder
                              ? (value == process.currentFolder ? HoldKind::CurrentFolder : HoldKind::OpenFolder)
                              : HoldKind::OpenFile,
                          process.started, process.image};
            auto& found = result_.Holders[f];
            const auto same = std::find_if(found.begin(), found.end(),
                                           [&](const Holder& h) { return h.ProcessId == holder.ProcessId; });
            if (same == found.end())
                found.push_back(holder);
            else if (holder.Kind == HoldKind::CurrentFolder)
                same->Kind = HoldKind::CurrentFolder; // the stronger hold is said
        }
    }

    HolderSearch& Result() { return result_; }

  private:
    struct Process {
        base::FileHandle handle;
        std::wstring image;
        std::uint64_t started = 0;
        ULONG_PTR currentFolder = 0;
    };
    const std::vector<FileIdentity>& files_;
    const ULONGLONG deadline_;
    std::map<ULONG_PTR, Process> processes_;
    Asker asker_;
    HolderSearch result_;
};

HANDLE CopyOf(HANDLE process, ULONG_PTR value)
{
    HANDLE copy = nullptr;
    if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

// Through the system's list of every handle, which says each one's type.
void SearchTheHandleList(Search& search)
{
    // A handle of this process on a file, so its entry in the table gives the type of file handles.
    wchar_t self[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    const base::FileHandle own(CreateFileW(self, FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    const std::vector<unsigned char> table = ReadSystemList(kSystemExtendedHandleInformation);
    if (table.empty()) {
        search.Result().CutShort = true;
        return;
    }
    const USHORT fileType = own.valid() ? FileTypeIndex(table, own.get()) : 0;
    const auto* handles = reinterpret_cast<const HandleTable*>(table.data());
    for (ULONG_PTR i = 0; i < handles->NumberOfHandles; ++i) {
        const HandleEntry& entry = handles->Handles[i];
        if (entry.UniqueProcessId == GetCurrentProcessId() || (fileType != 0 && entry.ObjectTypeIndex != fileType))
            continue;
        if (search.TimeIsUp())
            return;
        const HANDLE process = search.ProcessOf(entry.UniqueProcessId);
        const HANDLE copy = process ? CopyOf(process, entry.HandleValue) : nullptr;
        if (!copy)
            continue;
        if (fileType == 0 && !TakeIfOnAFile(copy))
            continue;
        search.Consider(entry.UniqueProcessId, entry.HandleValue, copy);
    }
}

// Process by process, each handle number in turn. Under Wine 8 the system's handle list is not asked: the
// wine server can fail while it compiles one beside processes that open and close many handles, and
// every process of the prefix then waits for ever. Its handle numbers are dense (a closed one is the
// next one given out), so a process's are found below twice its handle count plus some room.
void SearchProcessByProcess(Search& search)
{
    const std::vector<unsigned char> buffer = ReadSystemList(kSystemProcessInformation);
    if (buffer.empty()) {
        search.Result().CutShort = true;
        return;
    }
    for (ULONG offset = 0;;) {
        ProcessEntry info;
        std::memcpy(&info, buffer.data() + offset, sizeof info);
        const auto id = reinterpret_cast<ULONG_PTR>(info.UniqueProcessId);
        if (id != 0 && id != GetCurrentProcessId()) {
            const HANDLE process = search.ProcessOf(id);
            const ULONG_PTR bound = 2 * static_cast<ULONG_PTR>(info.HandleCount) + kHandleRoom;
            for (ULONG_PTR slot = 1, seen = 0; process && seen < info.HandleCount && slot <= bound; ++slot) {
                if (search.TimeIsUp())
                    return;
                const ULONG_PTR value = slot * 4;
                const HANDLE copy = CopyOf(process, value);
                if (!copy)
                    continue;
                ++seen;
                if (!TakeIfOnAFile(copy))
                    continue;
                search.Consider(id, value, copy);
            }
        }
        if (info.NextEntryOffset == 0 || offset + info.NextEntryOffset + sizeof info > buffer.size())
            return;
        offset += info.NextEntryOffset;
    }
}

} // namespace

HolderSearch FindHolders(const std::vector<FileIdentity>& files, unsigned budgetMs)
{
    if (files.empty())
        return {};
    Search search(files, budgetMs);
    if (UnderWine())
        SearchProcessByProcess(search);
    else
        SearchTheHandleList(search);
    return std::move(search.Result());
}
