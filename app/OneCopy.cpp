#include "app/OneCopy.h"

#include <cstdint>
#include <cstring>

#include "base/ProgramFolder.h"

namespace
{

// How long a later start waits for the first copy to publish its window: the first may be starting too.
constexpr DWORD kPublishWaitMs = 15000;
constexpr DWORD kHandOverMs = 10000;

// The folder's name as a key: letter case does not tell two folders apart (FNV-1a over the upper case).
std::wstring FolderKey(std::wstring folder)
{
    if (!folder.empty())
        CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t ch : folder) {
        hash ^= static_cast<std::uint16_t>(ch);
        hash *= 1099511628211ull;
    }
    wchar_t text[17] = {};
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[i] = L"0123456789ABCDEF"[hash & 0xF];
    // Local: one namespace per user session.
    return std::wstring(L"Local\\Purgewell-") + text;
}

} // namespace

OneCopy::OneCopy() : key_(FolderKey(base::ProgramFolder()))
{
    claim_.reset(CreateMutexW(nullptr, FALSE, (key_ + L"-copy").c_str()));
    first_ = !claim_.valid() || GetLastError() != ERROR_ALREADY_EXISTS;
    ready_.reset(CreateEventW(nullptr, TRUE, FALSE, (key_ + L"-ready").c_str()));
    door_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(std::uint64_t),
                                   (key_ + L"-window").c_str()));
}

void OneCopy::Publish(HWND window)
{
    if (!first_ || !door_.valid())
        return;
    if (void* view = MapViewOfFile(door_.get(), FILE_MAP_WRITE, 0, 0, sizeof(std::uint64_t))) {
        // 64 bits whatever the build: the 32 and 64-bit programs of one folder share the door.
        const std::uint64_t handle = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
        std::memcpy(view, &handle, sizeof handle);
        UnmapViewOfFile(view);
        if (ready_.valid())
            SetEvent(ready_.get());
    }
}

bool OneCopy::HandOver(const std::wstring& folder) const
{
    if (first_ || !door_.valid() || !ready_.valid() ||
        WaitForSingleObject(ready_.get(), kPublishWaitMs) != WAIT_OBJECT_0)
        return false;
    std::uint64_t handle = 0;
    if (const void* view = MapViewOfFile(door_.get(), FILE_MAP_READ, 0, 0, sizeof(std::uint64_t))) {
        std::memcpy(&handle, view, sizeof handle);
        UnmapViewOfFile(view);
    }
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    if (!window || !IsWindow(window))
        return false;
    // The first copy brings its window to the front: this start may let it.
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    AllowSetForegroundWindow(owner);
    COPYDATASTRUCT data{};
    data.dwData = kOtherStartData;
    data.cbData = static_cast<DWORD>(folder.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(folder.data());
    DWORD_PTR taken = FALSE;
    return SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kHandOverMs,
                               &taken) != 0 &&
           taken == TRUE;
}
