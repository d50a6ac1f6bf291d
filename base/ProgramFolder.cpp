#include "base/ProgramFolder.h"

#include "base/SysUtils.h"

#include <windows.h>

#include <vector>

namespace base
{

std::wstring ProgramPath()
{
    // A name that does not fit comes back cut to the buffer with the buffer's full length (and, on
    // older systems, without a NUL): grow until the length is shorter than the buffer.
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::wstring();
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        if (buffer.size() > 32768) // longer than any path the system has
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring ProgramFolder()
{
    return ExtractFilePath(ProgramPath());
}

} // namespace base
