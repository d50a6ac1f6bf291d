#include "holders/NeededProcess.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/NtApi.h"
#include "base/UniqueAny.h"
#include "base/UniqueHandles.h"
#include "erase/FinalPath.h"

namespace
{

struct ServiceManagerTraits {
    using Type = SC_HANDLE;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type handle) { return handle != nullptr; }
    static void Close(Type handle) { CloseServiceHandle(handle); }
};
using ServiceManager = base::UniqueAny<ServiceManagerTraits>;

bool InSessionZero(DWORD processId)
{
    DWORD session = 0;
    return !ProcessIdToSessionId(processId, &session) || session == 0;
}

bool MarkedCritical(HANDLE process)
{
    ULONG critical = 0;
    const nt::Status status =
        NtQueryInformationProcess(process, nt::kProcessBreakOnTermination, &critical, sizeof critical, nullptr);
    if (nt::Succeeded(status))
        return critical != 0;
    // A system without the mark (Wine 8 does not know the question) has no critical processes; any other
    // failure leaves the answer open.
    return status != nt::kStatusInvalidInfoClass && status != nt::kStatusNotImplemented;
}

// True when a service runs in the process, or when the service manager does not say.
bool RunsAService(DWORD processId)
{
    const ServiceManager manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
    if (!manager.valid())
        return true;
    std::vector<unsigned char> buffer(64 << 10);
    DWORD resume = 0;
    for (;;) {
        DWORD needed = 0, count = 0;
        const BOOL done =
            EnumServicesStatusExW(manager.get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_ACTIVE, buffer.data(),
                                  static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr);
        if (!done && GetLastError() != ERROR_MORE_DATA)
            return true;
        const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
        for (DWORD i = 0; i < count; ++i)
            if (services[i].ServiceStatusProcess.dwProcessId == processId)
                return true;
        if (done)
            return false;
        if (count == 0) // the next one does not fit
            buffer.resize(std::max<size_t>(buffer.size() * 2, needed));
    }
}

bool OwnsWindow(HWND window, DWORD processId)
{
    DWORD owner = 0;
    return window && GetWindowThreadProcessId(window, &owner) && owner == processId;
}

bool IsTheShell(DWORD processId)
{
    return OwnsWindow(GetShellWindow(), processId) || OwnsWindow(FindWindowW(L"Shell_TrayWnd", nullptr), processId);
}

// The final path of the file or folder at `path` ("\\?\C:\Windows"); the path itself when it does not open.
std::wstring FinalPathAt(const std::wstring& path)
{
    const base::FileHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    std::wstring final = handle.valid() ? FinalPathOf(handle.get()) : std::wstring();
    if (final.empty())
        return path;
    return final;
}

// The "\\?\" prefix off, so a final path and a plain one compare.
std::wstring Plain(std::wstring path)
{
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

// True when `path` is `folder` or inside it: a whole component, whatever the case.
bool Inside(const std::wstring& path, std::wstring folder)
{
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    if (folder.empty() || path.size() < folder.size())
        return false;
    if (CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                             static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL)
        return false;
    return path.size() == folder.size() || path[folder.size()] == L'\\' || path[folder.size()] == L'/';
}

bool InTheWindowsFolder(HANDLE process)
{
    wchar_t image[MAX_PATH * 4] = {};
    DWORD size = static_cast<DWORD>(std::size(image));
    wchar_t windows[MAX_PATH * 4] = {};
    const UINT windowsSize = GetWindowsDirectoryW(windows, static_cast<UINT>(std::size(windows)));
    if (!QueryFullProcessImageNameW(process, 0, image, &size) || windowsSize == 0 || windowsSize >= std::size(windows))
        return true;
    // Both as the system spells them and as their final paths, so neither a link nor a short name on the
    // way hides the folder.
    const std::wstring images[] = {image, Plain(FinalPathAt(image))};
    const std::wstring folders[] = {windows, Plain(FinalPathAt(windows))};
    for (const std::wstring& path : images)
        for (const std::wstring& folder : folders)
            if (Inside(path, folder))
                return true;
    return false;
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

bool NeededBySystem(HANDLE process, DWORD processId, const std::wstring& program)
{
    return processId == GetCurrentProcessId() || IsSystemProcess(processId, program) || InSessionZero(processId) ||
           MarkedCritical(process) || RunsAService(processId) || IsTheShell(processId) || InTheWindowsFolder(process);
}
