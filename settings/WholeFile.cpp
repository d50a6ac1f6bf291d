#include "settings/WholeFile.h"

#include "base/NewFile.h"
#include "base/SysUtils.h"
#include "base/UniqueHandles.h"

#include <windows.h>

namespace
{

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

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
    // Written beside the file under a name of its own, never over what an earlier save or anyone else
    // left there (a link or a hard link of a fixed name would be written through). Two saves at once each
    // put a whole text in place, the later one last. Others may read it: once renamed it is the settings
    // file, and a reader opening it before its handle closes gets the new text, not a sharing violation.
    base::NewFile copy;
    DWORD error = copy.Create(base::ExtendedLengthPath(path), attributes & kKeptAttributes);
    if (error == ERROR_SUCCESS)
        error = copy.Write(bytes);
    if (error == ERROR_SUCCESS)
        error = copy.PutInPlace();
    return error;
}
