#pragma once
// Direct registry access for the tests, independent of the code under test.

#include <windows.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace rawreg
{

struct Value {
    DWORD type = REG_NONE;
    std::string bytes; // exactly the stored data, NULs included
};

inline std::optional<Value> Read(HKEY root, const std::string& key, const char* name)
{
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return std::nullopt;
    Value v;
    DWORD size = 0;
    std::optional<Value> result;
    if (RegQueryValueExA(h, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.bytes.resize(size);
        if (RegQueryValueExA(h, name, nullptr, &v.type, reinterpret_cast<BYTE*>(v.bytes.data()), &size) ==
            ERROR_SUCCESS) {
            v.bytes.resize(size);
            result = v;
        }
    }
    RegCloseKey(h);
    return result;
}

inline void Write(HKEY root, const std::string& key, const char* name, DWORD type, const std::string& bytes)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                             nullptr, &h, nullptr));
    // A guard byte that is not NUL: the ANSI call adds a NUL to string data when the byte after it is one,
    // and these values must be stored exactly as given.
    std::string guarded = bytes + '#';
    LONG rc = RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(guarded.data()),
                             static_cast<DWORD>(bytes.size()));
    RegCloseKey(h);
    ASSERT_EQ(ERROR_SUCCESS, rc) << key << " / " << (name ? name : "(default)");
}

// A REG_SZ as a well-behaved program stores it: the characters and one NUL.
inline std::string Sz(const std::string& s)
{
    return s + std::string(1, '\0');
}

inline bool KeyExists(HKEY root, const std::string& key)
{
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

inline void CreateKey(HKEY root, const std::string& key)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                             nullptr, &h, nullptr))
        << key;
    RegCloseKey(h);
}

inline DWORD SubKeyCount(HKEY root, const std::string& key)
{
    HKEY h;
    DWORD count = 0;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return 0;
    RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(h);
    return count;
}

// The command the Explorer entry should hold for a program at exePath.
inline std::string ExpectedCommand(const std::string& exePath)
{
    std::string command = "\""; // appended piecewise: GCC 12 warns falsely (-Wrestrict) on "x" + s
    command += exePath;
    command += "\" \"%1\"";
    return command;
}

inline std::string RunningExePath()
{
    char buffer[MAX_PATH * 4];
    DWORD len = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return std::string(buffer, len);
}

// A key name no other test of this run uses: the test's own name and the process id.
inline std::string UniqueName(const char* prefix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(prefix) + "_" + info->name() + "_" + std::to_string(GetCurrentProcessId());
}

} // namespace rawreg
