#include "base/ProgramFolder.h"

#include "base/SysUtils.h"

#include <windows.h>

#include <vector>

namespace base
{

std::string ProgramPath()
{
    // A name that does not fit comes back cut to the buffer with the buffer's full length (and, on
    // older systems, without a NUL): grow until the length is shorter than the buffer.
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::string();
        if (length < buffer.size())
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramFolder()
{
    return ExtractFilePath(ProgramPath());
}

} // namespace base
