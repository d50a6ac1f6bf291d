#include "settings/SettingsFile.h"

#include "base/AnsiText.h"
#include "base/ProgramFolder.h"
#include "base/SysUtils.h"

#include <windows.h>

#include <vector>

namespace
{

// The file's exact UTF-16 path: the 8-bit form of a folder outside the code page would name its
// best-fit twin. Keys and values stay 8-bit text of the ANSI code page, as the file holds them.
std::wstring SettingsPath(const std::string& FileName)
{
    return base::ProgramFolder() + base::WidenAnsi(FileName);
}

} // namespace

void WriteSetting(const std::string& FileName, const std::string& Section, const std::string& Key,
                  const std::string& Value)
{
    const std::wstring path = SettingsPath(FileName);
    if (!WritePrivateProfileStringW(base::WidenAnsi(Section).c_str(), base::WidenAnsi(Key).c_str(),
                                    base::WidenAnsi(Value).c_str(), path.c_str()))
        throw SettingsWriteError("Unable to write to " + base::NarrowAnsi(path));
}

std::optional<std::string> ReadSetting(const std::string& FileName, const std::string& Section, const std::string& Key)
{
    const std::wstring path = SettingsPath(FileName);
    if (!base::FileExists(path))
        return std::nullopt;
    const std::wstring section = base::WidenAnsi(Section);
    const std::wstring key = base::WidenAnsi(Key);
    // The call cuts a longer value to the buffer and returns size - 1: grow until it fits.
    std::vector<wchar_t> buffer(256);
    for (;;) {
        DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), path.c_str());
        if (length + 1 < buffer.size() || buffer.size() >= (1u << 20))
            return base::NarrowAnsi(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}
