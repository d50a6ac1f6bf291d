// "Delete files after reboot" across a real restart of a private Wine prefix: the first test runs the
// erase while files are held open and checks what was scheduled, in which order; run_restart.sh then
// restarts the prefix, and the second test checks that everything scheduled is gone and nothing else.
// Not discovered: the second test only means something after the first and the restart.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "erase/EraseRun.h"

namespace
{

constexpr wchar_t kBase[] = L"C:\\pw-restart";
constexpr UINT kRunOver = WM_APP + 1;
constexpr char kMarker[] = "marker data";

std::wstring At(const std::wstring& rel)
{
    return std::wstring(kBase) + L"\\" + rel;
}

void Write(const std::wstring& rel, const std::string& content, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
{
    HANDLE h = CreateFileW(At(rel).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(h);
}

std::string Read(const std::wstring& rel)
{
    HANDLE h = CreateFileW(At(rel).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::string data(64, '\0');
    DWORD read = 0;
    ReadFile(h, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    CloseHandle(h);
    data.resize(read);
    return data;
}

bool Exists(const std::wstring& rel)
{
    return GetFileAttributesW(At(rel).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The sources of the pending removals, in the order the system carries them out.
std::vector<std::wstring> PendingRemovals()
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

} // namespace

TEST(RestartRemoval, WhatIsInUseIsScheduledFilesBeforeTheirFoldersTheChosenFolderLast)
{
    ASSERT_TRUE(CreateDirectoryW(kBase, nullptr));
    for (const wchar_t* folder : {L"tree", L"tree\\sub", L"tree\\sub\\deeper", L"outside"})
        ASSERT_TRUE(CreateDirectoryW(At(folder).c_str(), nullptr));
    for (const wchar_t* file :
         {L"tree\\top.txt", L"tree\\sub\\held.txt", L"tree\\sub\\gone.txt", L"tree\\sub\\deeper\\held2.txt"})
        Write(file, "data");
    Write(L"outside\\marker.txt", kMarker, FILE_ATTRIBUTE_READONLY);
    // Held open without delete sharing: in use by another program.
    std::vector<HANDLE> held;
    for (const wchar_t* file : {L"tree\\sub\\held.txt", L"tree\\sub\\deeper\\held2.txt"}) {
        held.push_back(
            CreateFileW(At(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(INVALID_HANDLE_VALUE, held.back());
    }

    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    EraseOptions options;
    options.Recurse = kBool32True;
    options.Method = EraseMethod::Restart;
    EraseRun run;
    run.Start(At(L"tree"), options, true, window, kRunOver);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0 && !(msg.hwnd == window && msg.message == kRunOver))
        DispatchMessageW(&msg);
    const EraseOutcome outcome = run.Take();
    DestroyWindow(window);

    EXPECT_EQ(RunEnd::Done, outcome.End);
    EXPECT_EQ(0u, outcome.Counts.LeftCount);
    EXPECT_EQ(5u, outcome.Counts.RestartCount);
    std::map<std::wstring, StayReason> stayed;
    for (const StayedEntry& entry : outcome.Stayed.Entries())
        stayed[entry.Name] = entry.Reason;
    const std::map<std::wstring, StayReason> expected = {
        {L"", StayReason::AtRestart},
        {L"sub", StayReason::AtRestart},
        {L"sub\\deeper", StayReason::AtRestart},
        {L"sub\\deeper\\held2.txt", StayReason::AtRestart},
        {L"sub\\held.txt", StayReason::AtRestart},
    };
    EXPECT_EQ(expected, stayed);
    EXPECT_FALSE(Exists(L"tree\\top.txt"));
    EXPECT_FALSE(Exists(L"tree\\sub\\gone.txt"));
    EXPECT_TRUE(Exists(L"tree\\sub\\held.txt"));

    const std::vector<std::wstring> pending = PendingRemovals();
    const auto position = [&pending](const std::wstring& rel) {
        const std::wstring path = L"\\??\\" + At(rel);
        const auto found = std::find_if(pending.begin(), pending.end(), [&path](const std::wstring& source) {
            return CompareStringOrdinal(source.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
        });
        return found == pending.end() ? -1 : static_cast<int>(found - pending.begin());
    };
    ASSERT_EQ(5u, pending.size()) << testing::PrintToString(pending);
    const int file = position(L"tree\\sub\\held.txt"), file2 = position(L"tree\\sub\\deeper\\held2.txt");
    const int deeper = position(L"tree\\sub\\deeper"), sub = position(L"tree\\sub"), root = position(L"tree");
    for (const int at : {file, file2, deeper, sub, root})
        EXPECT_GE(at, 0) << testing::PrintToString(pending);
    EXPECT_LT(file2, deeper);
    EXPECT_LT(deeper, sub);
    EXPECT_LT(file, sub);
    EXPECT_EQ(4, root);

    for (HANDLE h : held)
        CloseHandle(h);
    EXPECT_EQ(kMarker, Read(L"outside\\marker.txt"));
}

TEST(RestartRemoval, EverythingScheduledIsGoneAfterTheRestartAndNothingElse)
{
    EXPECT_FALSE(Exists(L"tree"));
    EXPECT_TRUE(PendingRemovals().empty());
    EXPECT_EQ(kMarker, Read(L"outside\\marker.txt"));
    EXPECT_NE(0u, GetFileAttributesW(At(L"outside\\marker.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
}
