#pragma once
// What the program asks the shell to open, seen from outside: while the object lives, documents of the
// types ".rtf" and ".chm" and "https" addresses open with tests/ui/open_recorder.exe (beside the test
// executable), which writes down the target it was started with. The previous handlers come back when
// the object goes. Tests that use it share the shell's handlers: they hold the ctest resource lock
// "document_handlers" (as does the installer's test, which points them at a recorder of its own).

#include "base/AnsiText.h"
#include "shell/uGen.h"

#include <windows.h>

#include <tlhelp32.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RecordedOpens
{
  public:
    RecordedOpens()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "purgewell_opens_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        record_ = folder_ + "record.txt";
        std::string command(1, '"'); // appended piecewise: GCC 12 warns falsely (-Wrestrict) on "x" + s
        command += base::NarrowAnsi(GetAppFolder());
        command += "open_recorder.exe\" \"";
        command += record_;
        command += "\" \"%1\"";
        const std::string progId = "Purgewell.RecordedDocument";
        Replace(progId + "\\shell\\open\\command", command);
        Replace(".rtf", progId);
        Replace(".chm", progId);
        Replace("https\\shell\\open\\command", command);
    }
    ~RecordedOpens()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                SetDefault(it->first, *it->second);
            else
                RegDeleteKeyA(HKEY_CLASSES_ROOT, it->first.c_str());
        }
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "Purgewell.RecordedDocument");
        DeleteFileA(record_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    RecordedOpens(const RecordedOpens&) = delete;
    RecordedOpens& operator=(const RecordedOpens&) = delete;

    // Runs action and returns the targets it had opened. The shell starts the recorder before its call
    // returns, so once every recorder this process started has ended, every open is written down.
    std::vector<std::string> During(const std::function<void()>& action)
    {
        DeleteFileA(record_.c_str());
        action();
        const int started = WaitForRecorders();
        std::vector<std::string> targets;
        std::ifstream in(record_);
        std::string target;
        if (std::getline(in, target))
            targets.push_back(target);
        in.close();
        DeleteFileA(record_.c_str());
        for (int i = 1; i < started; ++i) // one record file: more opens than one show as a count
            targets.push_back("(another open)");
        return targets;
    }

  private:
    static std::optional<std::string> Default(const std::string& key)
    {
        char value[1024] = {};
        LONG size = sizeof value;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return std::string(value);
    }
    static void SetDefault(const std::string& key, const std::string& value)
    {
        RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
    }
    void Replace(const std::string& key, const std::string& value)
    {
        saved_.emplace_back(key, Default(key));
        SetDefault(key, value);
    }
    static int WaitForRecorders()
    {
        int started = 0;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return started;
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
            if (entry.th32ParentProcessID != GetCurrentProcessId() || lstrcmpiA(entry.szExeFile, "open_recorder.exe"))
                continue;
            ++started;
            if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
                WaitForSingleObject(process, 30000);
                CloseHandle(process);
            }
        }
        CloseHandle(snapshot);
        return started;
    }

    std::string folder_, record_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
