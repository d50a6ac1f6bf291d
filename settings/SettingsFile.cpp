#include "settings/SettingsFile.h"

#include "base/ProgramFolder.h"
#include "base/SysUtils.h"

#include <windows.h>

#include <vector>

void WriteSetting(const std::string& FileName, const std::string& Section, const std::string& Key,
                  const std::string& Value)
{
    std::string path = base::ProgramFolder() + FileName;
    if (!WritePrivateProfileStringA(Section.c_str(), Key.c_str(), Value.c_str(), path.c_str()))
        throw SettingsWriteError("Unable to write to " + path);
}

std::optional<std::string> ReadSetting(const std::string& FileName, const std::string& Section, const std::string& Key)
{
    std::string path = base::ProgramFolder() + FileName;
    if (!base::FileExists(path))
        return std::nullopt;
    // The call cuts a longer value to the buffer and returns size - 1: grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        DWORD length = GetPrivateProfileStringA(Section.c_str(), Key.c_str(), "", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), path.c_str());
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 20))
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}
