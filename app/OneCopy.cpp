#include "app/OneCopy.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "app/SameProgram.h"
#include "base/ProgramFolder.h"

namespace
{

// How long a later start waits for the running copy to publish its window: that copy may be starting too.
constexpr DWORD kPublishWaitMs = 15000;
constexpr DWORD kHandOverMs = 10000;
// Claims taken over under a start's hands before it gives up and runs on its own.
constexpr int kClaimTries = 8;

// The claimant's process id, read and changed atomically by every copy: copying in the id is the claim.
std::atomic_ref<std::uint32_t> ClaimantOf(OneCopyDoor& door)
{
    return std::atomic_ref<std::uint32_t>(door.Claimant);
}

// The process `id` while it runs this very program file, opened to be waited for; invalid for an ended
// process, an id nobody has, and any other program.
base::FileHandle RunningCopy(DWORD id)
{
    base::FileHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
    if (!process.valid() || WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT || !RunsThisProgram(process.get()))
        return {};
    return process;
}

} // namespace

std::wstring OneCopyKey(std::wstring folder)
{
    if (!folder.empty())
        CharUpperBuffW(folder.data(), static_cast<DWORD>(folder.size()));
    // FNV-1a over the upper case.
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

OneCopy::OneCopy()
{
    const std::wstring key = OneCopyKey(base::ProgramFolder());
    ready_.reset(CreateEventW(nullptr, TRUE, FALSE, (key + L"-ready").c_str()));
    door_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(OneCopyDoor),
                                   (key + L"-window").c_str()));
    if (door_.valid())
        view_.reset(MapViewOfFile(door_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(OneCopyDoor)));
    // Names another program made as something else, or a door too small: no copy can be told of, so
    // this one runs on its own.
    if (!view_.valid() || !ready_.valid())
        return;
    const std::uint32_t self = GetCurrentProcessId();
    for (int attempt = 0; attempt < kClaimTries; ++attempt) {
        std::uint32_t holder = 0;
        if (ClaimantOf(*Door()).compare_exchange_strong(holder, self)) {
            claimed_ = true;
            break;
        }
        // The holder's window takes this start's folder only if it is a running copy of this program.
        // Any other holder (a copy that ended, another program that wrote the door) loses the claim.
        if (holder != self) {
            claimant_ = RunningCopy(holder);
            if (claimant_.valid())
                return;
        }
        if (ClaimantOf(*Door()).compare_exchange_strong(holder, self)) {
            claimed_ = true;
            break;
        }
    }
    if (claimed_) {
        // What the door said before belongs to the last holder, whoever that was.
        Door()->Window = 0;
        ResetEvent(ready_.get());
    }
}

OneCopy::~OneCopy()
{
    if (!claimed_)
        return;
    Door()->Window = 0;
    ResetEvent(ready_.get());
    std::uint32_t self = GetCurrentProcessId();
    ClaimantOf(*Door()).compare_exchange_strong(self, 0);
}

void OneCopy::Publish(HWND window)
{
    if (!claimed_)
        return;
    Door()->Window = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
    SetEvent(ready_.get());
}

bool OneCopy::HandOver(const std::wstring& folder) const
{
    if (!claimant_.valid())
        return false;
    // The wait ends early when the running copy ends before it could take folders.
    const HANDLE waits[] = {ready_.get(), claimant_.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, kPublishWaitMs) != WAIT_OBJECT_0)
        return false;
    const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(Door()->Window));
    // Only the running copy's own window: anyone may write the door.
    DWORD owner = 0;
    if (!window || !GetWindowThreadProcessId(window, &owner) || owner != GetProcessId(claimant_.get()))
        return false;
    // The running copy brings its window to the front: this start may let it.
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
