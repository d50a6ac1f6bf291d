#include "FileLinkRemoval.h"

#include <windows.h>

#include "base/UniqueHandles.h"

namespace baseline
{
namespace
{

unsigned long long removalCount = 0;

} // namespace

bool RemoveFileLink(const std::string& path)
{
    ++removalCount;
    // FILE_FLAG_OPEN_REPARSE_POINT: the handle is on the link, not on whatever it points to.
    const base::FileHandle entry(CreateFileA(path.c_str(), DELETE | FILE_WRITE_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!entry.valid())
        return false;
    // Zero times mean "unchanged"; FILE_ATTRIBUTE_NORMAL clears read-only, hidden and system.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(entry.get(), FileBasicInfo, &basic, sizeof(basic));
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(entry.get(), FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

unsigned long long FileLinkRemovalCount()
{
    return removalCount;
}

} // namespace baseline
