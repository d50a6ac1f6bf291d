/*
 * Reads and writes single settings, reads a whole section at once, and makes and parses the
 * numbered extension keys. ReadSetting asks the Windows profile call, while ReadSettingSection
 * parses the file's bytes with IniText. Callers give and get ANSI text; conversion to and from the
 * wide or file form happens inside.
 */
#include "settings/SettingsFile.h"

#include "base/AnsiText.h"
#include "base/SysUtils.h"
#include "settings/IniEncoding.h"
#include "settings/IniText.h"
#include "settings/SettingValue.h"
#include "settings/WholeFile.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace
{

// A profile call that fills a buffer: grown until what it returns fits (the call cuts a longer answer to
// the buffer and returns size - 1, or size - 2 for a list ending in two NULs).
template <class Call> std::wstring ReadGrowing(Call call)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        // With 256 characters a cut answer returns 255 or 254, so from 254 up the call is repeated
        // with 512. At 1048576 growth stops and the text is taken as it is, even if cut.
        if (length + 2 < buffer.size() || buffer.size() >= (1u << 20))
            return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

void WriteSetting(const std::string& FileName, const std::string& Section, const std::string& Key,
                  const std::string& Value)
{
    SettingsFileEdit edit(FileName);
    edit.Set(Section, Key, Value);
    edit.Commit();
}

std::optional<std::string> ReadSetting(const std::string& FileName, const std::string& Section, const std::string& Key)
{
    const std::wstring path = SettingsFilePath(FileName);
    if (!base::FileExists(path))
        return std::nullopt;
    const std::wstring section = base::WidenAnsi(Section);
    const std::wstring key = base::WidenAnsi(Key);
    // The default is empty, so a missing key and an empty value look the same to the caller;
    // nullopt means there is no file.
    return base::NarrowAnsi(ReadGrowing([&](wchar_t* buffer, DWORD size) {
        return GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, size, path.c_str());
    }));
}

std::optional<std::vector<std::pair<std::string, std::string>>> ReadSettingSection(const std::string& FileName,
                                                                                   const std::string& Section)
{
    WholeFile file;
    if (ReadWholeFile(SettingsFilePath(FileName), file) != ERROR_SUCCESS)
        return std::nullopt;
    const IniEncoding encoding = DetectIniEncoding(file.bytes);
    // The section name must be in the file's 8-bit form to match. A missing section gives an empty
    // list, while nullopt stands for a file that could not be read.
    auto values = IniText(DecodeIni(file.bytes, encoding)).Values(AnsiToIni(Section, encoding));
    for (auto& [key, value] : values) {
        key = IniToAnsi(key, encoding);
        value = IniToAnsi(value, encoding);
    }
    return values;
}

std::string ExtensionKey(unsigned number)
{
    return "Ext" + std::to_string(number);
}

// Undoes ExtensionKey: "Ext12" and "ext12" give 12, while "Ext", "Ext012" and "Ext1a" give
// nothing.
std::optional<unsigned> ExtensionKeyNumber(const std::string& key)
{
    // "Ext" in any case, then the number as ExtensionKey writes it: no leading zero.
    if (key.size() < 4 || std::tolower(static_cast<unsigned char>(key[0])) != 'e' ||
        std::tolower(static_cast<unsigned char>(key[1])) != 'x' ||
        std::tolower(static_cast<unsigned char>(key[2])) != 't' || key[3] == '0')
        return std::nullopt;
    return ParseWholeNumber(key.substr(3));
}
