#pragma once
// The settings file beside the running test executable, where the program keeps it: removed (file or
// a folder of that name) when the object is made and when it goes, so each test starts without one.
// Tests of one executable that use it must not run side by side (a ctest resource lock).

#include "base/AnsiText.h"
#include "settings/Settings.h"
#include "shell/uGen.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

class SettingsFileBesideExe
{
  public:
    SettingsFileBesideExe() { Remove(); }
    ~SettingsFileBesideExe() { Remove(); }
    SettingsFileBesideExe(const SettingsFileBesideExe&) = delete;
    SettingsFileBesideExe& operator=(const SettingsFileBesideExe&) = delete;

    static std::wstring Path() { return GetAppFolder() + base::WidenAnsi(kSettingsFileName); }

    // Writes exactly these bytes.
    static bool Write(const std::string& bytes)
    {
        HANDLE h =
            CreateFileW(Path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
        return ok && written == bytes.size();
    }

    // The file's bytes; nothing when there is no file.
    static std::optional<std::string> Read()
    {
        HANDLE h = CreateFileW(Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return std::nullopt;
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        CloseHandle(h);
        return bytes;
    }

    // The file's lines without their line ends, blank lines left out (the profile calls of some
    // systems add or drop blank lines; they carry no meaning).
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        std::string bytes = Read().value_or("");
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            if (end == std::string::npos)
                end = bytes.size();
            std::string line = bytes.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    // A value as the profile calls read it; nothing when the key is missing.
    static std::optional<std::string> Value(const char* section, const char* key)
    {
        wchar_t buffer[512] = {};
        GetPrivateProfileStringW(base::WidenAnsi(section).c_str(), base::WidenAnsi(key).c_str(), L"\x01missing", buffer,
                                 512, Path().c_str());
        std::string value = base::NarrowAnsi(buffer);
        if (value == "\x01missing")
            return std::nullopt;
        return value;
    }

    // A folder where the file should be: nothing can write the file then.
    static bool MakeFolderInstead() { return CreateDirectoryW(Path().c_str(), nullptr) != FALSE; }

    // What the program tells the user when a save of the file fails with `error`: the path and the
    // system's reason.
    static std::string SaveFailureText(unsigned long error)
    {
        wchar_t* text = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::wstring reason = text ? text : L"";
        LocalFree(text);
        while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
            reason.pop_back();
        return "The settings could not be saved to " + base::NarrowAnsi(Path()) + ": " + base::NarrowAnsi(reason);
    }

  private:
    static void Remove()
    {
        DWORD attributes = GetFileAttributesW(Path().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveDirectoryW(Path().c_str());
        } else {
            SetFileAttributesW(Path().c_str(), FILE_ATTRIBUTE_NORMAL); // a test may leave it read-only
            DeleteFileW(Path().c_str());
        }
    }
};
