#include "settings/WholeFile.h"

#include "base/SysUtils.h"
#include "base/UniqueHandles.h"

#include <windows.h>

#include <algorithm>

namespace
{

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr size_t kChunk = 1 << 20;

DWORD WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min(bytes.size(), kChunk));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), size, &written, nullptr))
            return GetLastError();
        if (written == 0)
            return ERROR_DISK_FULL; // no error and no progress: no room
        bytes.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

} // namespace

unsigned long ReadWholeFile(const std::wstring& path, WholeFile& file)
{
    const base::FileHandle in(CreateFileW(base::ExtendedLengthPath(path).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in)
        return GetLastError();
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(in.get(), &information))
        return GetLastError();
    file.attributes = information.dwFileAttributes;
    file.bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.get(), buffer, sizeof buffer, &got, nullptr))
            return GetLastError();
        if (got == 0)
            return ERROR_SUCCESS;
        file.bytes.append(buffer, got);
    }
}

unsigned long ReplaceWholeFile(const std::wstring& path, std::string_view bytes, unsigned long attributes)
{
    const std::wstring target = base::ExtendedLengthPath(path);
    const std::wstring copy = base::ExtendedLengthPath(path + L".new");
    const DWORD kept = attributes & kKeptAttributes;
    // No one else may write the copy while it is made (a second instance saving at the same time is
    // refused, not mixed in); DELETE, and its share, let the rename below and a failure's removal go
    // through this very handle's file. Reading is shared: once renamed the copy is the settings file,
    // and a reader opening it before this handle closes must get the new text, not a sharing violation.
    const base::FileHandle out(CreateFileW(copy.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                           nullptr, CREATE_ALWAYS, kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out)
        return GetLastError();
    DWORD error = WriteAll(out.get(), bytes);
    // On the disk before its name is the file's: a power cut after the rename finds the new text whole.
    if (error == ERROR_SUCCESS && !FlushFileBuffers(out.get()))
        error = GetLastError();
    // One rename over the old file, not ReplaceFileW: Wine's moves the old file away and deletes it before
    // it moves the new one in, and a kill in between leaves no file at all.
    if (error == ERROR_SUCCESS &&
        !MoveFileExW(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        FILE_DISPOSITION_INFO gone{TRUE}; // the copy goes when the handle closes
        SetFileInformationByHandle(out.get(), FileDispositionInfo, &gone, sizeof gone);
    }
    return error;
}
