#pragma once
// The removals the system is asked to carry out at the next restart, as its registry value holds them.

#include <windows.h>

#include <string>
#include <vector>

// The sources of the pending removals, in the order the system carries them out.
inline std::vector<std::wstring> PendingRemovals()
{
    HKEY key = nullptr;
    std::vector<std::wstring> sources;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, &key))
        return sources;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ) {
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
        RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size);
        // Pairs of source and target; an empty target is a removal.
        std::vector<std::wstring> strings;
        for (const wchar_t* at = data.data(); at < data.data() + size / sizeof(wchar_t);) {
            strings.emplace_back(at);
            at += strings.back().size() + 1;
        }
        for (size_t i = 0; i + 1 < strings.size(); i += 2)
            if (strings[i + 1].empty())
                sources.push_back(strings[i]);
    }
    RegCloseKey(key);
    return sources;
}

// The removals scheduled for the next restart, as they are now, put back when the object goes: a run
// of the window's tests adds to them.
class PendingRemovalsKept
{
  public:
    PendingRemovalsKept()
    {
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_);
        DWORD size = 0, type = 0;
        if (key_ && RegQueryValueExW(key_, kValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            had_ = true;
            data_.resize(size);
            RegQueryValueExW(key_, kValue, nullptr, &type, data_.data(), &size);
        }
    }
    ~PendingRemovalsKept()
    {
        if (!key_)
            return;
        if (had_)
            RegSetValueExW(key_, kValue, 0, REG_MULTI_SZ, data_.data(), static_cast<DWORD>(data_.size()));
        else
            RegDeleteValueW(key_, kValue);
        RegCloseKey(key_);
    }
    PendingRemovalsKept(const PendingRemovalsKept&) = delete;
    PendingRemovalsKept& operator=(const PendingRemovalsKept&) = delete;

  private:
    static constexpr const wchar_t* kKey = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    static constexpr const wchar_t* kValue = L"PendingFileRenameOperations";
    HKEY key_ = nullptr;
    bool had_ = false;
    std::vector<BYTE> data_;
};
