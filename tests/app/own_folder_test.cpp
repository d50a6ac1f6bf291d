// Purgewell.exe in a folder whose name the ANSI code page cannot spell ("Zdjęcia", with "ę" outside code
// page 1252), beside the look-alike folder that an 8-bit step turns that name into ("Zdjecia"): the
// program reads and writes only its own Settings.ini and its Explorer entry starts this very copy.
// It holds the program's own verb key, Folder\shell\purgewell, and shows a window on the desktop.
#include "tests/support/ProgramCopy.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

const wchar_t kVerbKey[] = L"Folder\\shell\\purgewell";
const wchar_t kCommandKey[] = L"Folder\\shell\\purgewell\\command";

// The file's exact bytes; nothing when it cannot be opened.
std::optional<std::string> Bytes(const std::wstring& path)
{
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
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

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

// The default value of an HKEY_CLASSES_ROOT key as stored, read without any 8-bit step.
std::optional<std::wstring> StoredDefault(const wchar_t* key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value(4096, L'\0');
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    const LONG rc = RegQueryValueExW(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    value.resize(size / sizeof(wchar_t));
    return value;
}

void StoreDefault(const wchar_t* key, const std::wstring& value)
{
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_ALL_ACCESS, nullptr, &h, nullptr));
    const LONG rc = RegSetValueExW(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    ASSERT_EQ(ERROR_SUCCESS, rc);
}

std::wstring CommandFor(const std::wstring& exe)
{
    return L"\"" + exe + L"\" \"%1\"" + L'\0';
}

bool Checked(const ProgramCopy& program, const char* caption)
{
    HWND box = program.Control("Button", caption);
    return box && SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

class OwnFolder : public ::testing::Test
{
  protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CLASSES_ROOT, kVerbKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CLASSES_ROOT, kVerbKey); }
};

TEST_F(OwnFolder, SettingsAndTheExplorerEntryUseTheExactFolderNotItsLookAlike)
{
    ASSERT_EQ(1252u, GetACP());
    ProgramCopy program(L"Zdj\x0119"
                        L"cia");
    ASSERT_TRUE(program.Copied());
    const std::wstring twin = program.Holder() + L"Zdjecia\\";
    ASSERT_TRUE(CreateDirectoryW(twin.c_str(), nullptr));
    // The 8-bit form of the copy's own path is the twin's.
    ASSERT_EQ(program.Folder(), std::string(twin.begin(), twin.end()));

    // Each folder's file ticks other boxes, so what was read shows which file it was.
    const std::wstring own = program.WideFolder() + L"Settings.ini";
    const std::wstring twinSettings = twin + L"Settings.ini";
    const std::string twinBytes = "[Settings]\r\ncbSkipMain=-1\r\ncbExplorer=0\r\n[Other]\r\nkept=yes\r\n";
    ASSERT_TRUE(WriteBytes(own, "[Settings]\r\ncbBeep=-1\r\ncbExplorer=-1\r\n"));
    ASSERT_TRUE(WriteBytes(twinSettings, twinBytes));
    // An entry that names the twin's executable, as an 8-bit run wrote it: only a UTF-16 comparison
    // sees that it is not this copy's.
    StoreDefault(kVerbKey, L"&Purgewell");
    StoreDefault(kCommandKey, L"\"" + twin + L"Purgewell.exe\" \"%1\"");

    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(Checked(program, "&Beep when finished"));
    EXPECT_FALSE(Checked(program, "S&kip main directory"));
    EXPECT_TRUE(Checked(program, "Add to ex&plorer menu"));

    // The ticked box of the settings file corrected the entry at start-up.
    const std::wstring expected = CommandFor(program.WideExe());
    EXPECT_TRUE(WaitFor([&] { return StoredDefault(kCommandKey) == expected; }))
        << testing::PrintToString(StoredDefault(kCommandKey).value_or(L"(none)"));
    EXPECT_EQ(std::wstring(L"&Purgewell") + L'\0', StoredDefault(kVerbKey).value_or(L"(none)"));

    // Closing the window saves into the copy's own file, 8-bit text of the code page as before; it is read
    // once it holds the pass count, the save's last key (the extension list is empty and writes none).
    PostMessageA(program.Form(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return Bytes(own).value_or("").find("Passes=3") != std::string::npos; }));
    const std::string saved = Bytes(own).value_or("");
    EXPECT_NE(std::string::npos, saved.find("cbBeep=-1"));
    EXPECT_NE(std::string::npos, saved.find("cbExplorer=-1"));
    EXPECT_NE(std::string::npos, saved.find("cbSkipMain=0"));
    EXPECT_EQ(std::string::npos, saved.find('\0'));
    EXPECT_NE(0, saved.compare(0, 2, "\xFF\xFE"));

    program.PostQuit();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), 20000));
    // The twin was neither read nor written, and nothing appeared beside its file.
    EXPECT_EQ(twinBytes, Bytes(twinSettings).value_or("(missing)"));
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((twin + L"*").c_str(), &entry);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    int entries = 0;
    do {
        entries += entry.cFileName != std::wstring(L".") && entry.cFileName != std::wstring(L"..");
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    EXPECT_EQ(1, entries);
}

TEST_F(OwnFolder, TickingTheBoxRegistersTheExactPath)
{
    ProgramCopy program(L"\x0444\x043E\x0442\x043E \x5199\x771F"); // Cyrillic and CJK: "?" in code page 1252
    ASSERT_TRUE(program.Copied());
    ASSERT_TRUE(program.Start());
    HWND box = program.Control("Button", "Add to ex&plorer menu");
    ASSERT_NE(nullptr, box);
    SendMessageA(box, BM_CLICK, 0, 0);
    const std::wstring expected = CommandFor(program.WideExe());
    EXPECT_TRUE(WaitFor([&] { return StoredDefault(kCommandKey) == expected; }))
        << testing::PrintToString(StoredDefault(kCommandKey).value_or(L"(none)"));

    SendMessageA(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !StoredDefault(kVerbKey).has_value(); }));
    program.PostQuit();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), 20000));
}

} // namespace
