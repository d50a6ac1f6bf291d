#include "erase/Holders.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "base/ScopeExit.h"
#include "base/UniqueHandles.h"
#include "erase/NtFiles.h"

namespace
{

constexpr int kSystemExtendedHandleInformation = 64;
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

struct HandleTable {
    ULONG_PTR NumberOfHandles;
    ULONG_PTR Reserved;
    HandleEntry Handles[1];
};

// Every handle of the system, as one snapshot; empty when it cannot be read.
std::vector<unsigned char> ReadHandleTable()
{
    std::vector<unsigned char> buffer(1 << 20);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const nt::Status status = NtQuerySystemInformation(kSystemExtendedHandleInformation, buffer.data(),
                                                           static_cast<ULONG>(buffer.size()), &needed);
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

// Under Wine a file object the wine server holds a host descriptor for (files, folders, pipes, sockets)
// answers every question at once; a device another process drives (a Wine driver's) is asked through
// that driver, where a question can wait as long as the driver lets it, and hold up whoever asks that
// driver next. Such a handle is left alone unasked. Elsewhere every handle may be asked its type.
bool MayBeAsked(HANDLE handle)
{
    using ToFd = LONG(CDECL*)(HANDLE, unsigned int, int*, unsigned int*);
    using ReleaseFd = void(CDECL*)(HANDLE, int);
    static const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    static const auto toFd =
        reinterpret_cast<ToFd>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_server_handle_to_fd")));
    static const auto releaseFd =
        reinterpret_cast<ReleaseFd>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_server_release_fd")));
    if (!toFd || !releaseFd)
        return true;
    int fd = -1;
    if (toFd(handle, 0, &fd, nullptr) != 0)
        return false;
    releaseFd(handle, fd);
    return true;
}

Answer AskHandle(HANDLE handle)
{
    Answer answer;
    // Only a disk file is asked anything more: a pipe's or a device's question can wait on its other end.
    if (!MayBeAsked(handle) || GetFileType(handle) != FILE_TYPE_DISK)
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

std::wstring ProgramOf(HANDLE process)
{
    wchar_t path[MAX_PATH * 4] = {};
    DWORD size = static_cast<DWORD>(std::size(path));
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return {};
    const std::wstring full(path, size);
    const size_t slash = full.find_last_of(L"\\/");
    return slash == std::wstring::npos ? full : full.substr(slash + 1);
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

// Whether the handle is one on a file object (pipes and devices included), by its object type's name.
bool TypeIsFile(HANDLE handle)
{
    alignas(8) unsigned char buffer[512] = {};
    ULONG returned = 0;
    if (!nt::Succeeded(NtQueryObject(handle, kObjectTypeInformation, buffer, sizeof buffer, &returned)))
        return false;
    const auto* name = reinterpret_cast<const nt::UnicodeString*>(buffer);
    return name->Buffer && std::wstring_view(name->Buffer, name->Length / sizeof(wchar_t)) == L"File";
}

} // namespace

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

HolderSearch FindHolders(const std::vector<FileIdentity>& files, unsigned budgetMs)
{
    HolderSearch search;
    search.Holders.resize(files.size());
    if (files.empty())
        return search;
    const ULONGLONG deadline = GetTickCount64() + budgetMs;

    // A handle of this process on a file, so its entry in the table gives the type of file handles.
    wchar_t self[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    const base::FileHandle own(CreateFileW(self, FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    const std::vector<unsigned char> table = ReadHandleTable();
    if (table.empty()) {
        search.CutShort = true;
        return search;
    }
    const USHORT fileType = own.valid() ? FileTypeIndex(table, own.get()) : 0;

    struct Process {
        base::FileHandle handle;
        std::wstring program;
        ULONG_PTR currentFolder = 0;
        bool open = false;
    };
    std::map<ULONG_PTR, Process> processes;
    Asker asker;
    const auto* handles = reinterpret_cast<const HandleTable*>(table.data());
    for (ULONG_PTR i = 0; i < handles->NumberOfHandles; ++i) {
        const HandleEntry& entry = handles->Handles[i];
        if (entry.UniqueProcessId == GetCurrentProcessId() || (fileType != 0 && entry.ObjectTypeIndex != fileType))
            continue;
        if (GetTickCount64() > deadline) {
            search.CutShort = true;
            break;
        }
        auto [at, made] = processes.try_emplace(entry.UniqueProcessId);
        Process& process = at->second;
        if (made) {
            const auto id = static_cast<DWORD>(entry.UniqueProcessId);
            const DWORD access = PROCESS_DUP_HANDLE | PROCESS_QUERY_LIMITED_INFORMATION;
            if (!UnderWine())
                process.handle.reset(OpenProcess(access | PROCESS_VM_READ, FALSE, id));
            if (!process.handle.valid())
                process.handle.reset(OpenProcess(access, FALSE, id));
            process.open = process.handle.valid();
            if (process.open) {
                process.program = ProgramOf(process.handle.get());
                process.currentFolder = CurrentFolderHandle(process.handle.get());
            } else {
                search.Uninspected.push_back(id);
            }
        }
        if (!process.open)
            continue;
        HANDLE copy = nullptr;
        if (!DuplicateHandle(process.handle.get(), reinterpret_cast<HANDLE>(entry.HandleValue), GetCurrentProcess(),
                             &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
            continue;
        if (fileType == 0 && !TypeIsFile(copy)) {
            CloseHandle(copy);
            continue;
        }
        Answer answer;
        if (!asker.Ask(copy, answer)) {
            search.CutShort = true;
            continue;
        }
        if (!answer.disk || !answer.identity.Known())
            continue;
        for (size_t f = 0; f < files.size(); ++f) {
            if (!(files[f] == answer.identity))
                continue;
            Holder holder{static_cast<std::uint32_t>(entry.UniqueProcessId), process.program,
                          answer.folder ? (entry.HandleValue == process.currentFolder ? HoldKind::CurrentFolder
                                                                                      : HoldKind::OpenFolder)
                                        : HoldKind::OpenFile};
            auto& found = search.Holders[f];
            const auto same = std::find_if(found.begin(), found.end(),
                                           [&](const Holder& h) { return h.ProcessId == holder.ProcessId; });
            if (same == found.end())
                found.push_back(holder);
            else if (holder.Kind == HoldKind::CurrentFolder)
                same->Kind = HoldKind::CurrentFolder; // the stronger hold is said
        }
    }
    return search;
}
