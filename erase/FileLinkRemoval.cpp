#include "erase/FileLinkRemoval.h"

#include <windows.h>

namespace
{

unsigned long long removalCount = 0;

class FileHandle
{
  public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }

    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

} // namespace

bool RemoveFileLink(const std::string& path)
{
    ++removalCount;
    // FILE_FLAG_OPEN_REPARSE_POINT: the handle is on the link, not on whatever it points to.
    const FileHandle entry(CreateFileA(path.c_str(), DELETE | FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (entry.get() == INVALID_HANDLE_VALUE)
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
