#include "app/SameProgram.h"

#include "base/UniqueHandles.h"

#include <optional>
#include <string>
#include <tuple>

namespace
{

// The program file a process was started from, at any length; empty when the system cannot tell.
std::wstring ImagePath(HANDLE process)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
            path.resize(length);
            return path;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() > 32768)
            return {};
        path.resize(path.size() * 2);
    }
}

using Identity = std::tuple<DWORD, DWORD, DWORD>; // volume serial number, file index high, low

// Opened for its attributes only: nothing is read or changed, and any sharing the file has is allowed.
std::optional<Identity> IdentityOf(const std::wstring& path)
{
    if (path.empty())
        return std::nullopt;
    const base::FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info))
        return std::nullopt;
    return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

} // namespace

bool RunsThisProgram(HANDLE process)
{
    const std::optional<Identity> other = IdentityOf(ImagePath(process));
    return other && other == IdentityOf(ImagePath(GetCurrentProcess()));
}
