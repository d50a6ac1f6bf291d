#include "TrayRequests.h"

#include <cstring>
#include <mutex>

namespace
{

using NotifyIcon = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAA);

NotifyIcon original = nullptr;
// The requests and their lock outlive every static object: the application object's destruction at exit
// removes a shown icon, and that request arrives after this file's own statics would have gone.
std::mutex& Guard()
{
    static auto* guard = new std::mutex; // never destroyed, on purpose
    return *guard;
}

std::vector<TrayRequest>& Log()
{
    static auto* log = new std::vector<TrayRequest>; // never destroyed, on purpose
    return *log;
}

BOOL WINAPI Recorded(DWORD message, PNOTIFYICONDATAA data)
{
    const BOOL result = original(message, data);
    TrayRequest request{message, {}, result != FALSE};
    if (data)
        std::memcpy(&request.data, data, std::min<size_t>(sizeof(request.data), data->cbSize));
    const std::lock_guard<std::mutex> lock(Guard());
    Log().push_back(request);
    return result;
}

// Points this program's import slot of shell32's Shell_NotifyIconA at the recorder.
bool PatchImport()
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name;
         ++module) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "shell32.dll") != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
            base + (module->OriginalFirstThunk ? module->OriginalFirstThunk : module->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "Shell_NotifyIconA") != 0)
                continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &old);
            original = reinterpret_cast<NotifyIcon>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(&Recorded);
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), old, &old);
            return true;
        }
    }
    return false;
}

// Before any test runs: the requests of an icon made during start-up are seen too.
const bool patched = PatchImport();

} // namespace

std::vector<TrayRequest> TrayRequestsOf(HWND trayWindow)
{
    std::vector<TrayRequest> requests;
    if (!patched)
        return requests;
    const std::lock_guard<std::mutex> lock(Guard());
    for (const TrayRequest& request : Log())
        if (request.data.hWnd == trayWindow)
            requests.push_back(request);
    return requests;
}
