/*
 * Pins down the string and path helpers of base, with fixed inputs and with real entries in the
 * temp folder. Trimming, folder parts and long-path prefixes are checked by comparing input and
 * result. The two existence tests create folders and a file through Win32 directly, ask base about
 * them, then delete the file and after it the folders. One test needs code page 932 on the machine
 * and 1252 as the process's own.
 */
#include "base/SysUtils.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using base::Trim;

TEST(Trim, DropsControlCodesAndBlanksAtBothEnds)
{
    // The row with zero bytes gives its length, since a std::string made from the bare literal
    // would end at the first zero.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"\t\r\n x \x01", "x"},
        {"  C:\\a b\\  ", "C:\\a b\\"},
        {std::string("\0a\0", 3), "a"},
        {"\xA0x\xA0", "\xA0x\xA0"}, // code 160 is not trimmed
        {"!x!", "!x!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Trim(c.in)) << "input: [" << c.in << "]";
}

TEST(ExtractFilePath, UpToLastBackslashOrColon)
{
    EXPECT_EQ("C:\\a\\", base::ExtractFilePath("C:\\a\\b.txt"));
    EXPECT_EQ("C:", base::ExtractFilePath("C:b.txt"));
    EXPECT_EQ("", base::ExtractFilePath("b.txt"));
    EXPECT_EQ("C:\\a\\", base::ExtractFilePath("C:\\a\\"));
}

TEST(ExtractFilePath, StepsOverDoubleByteCharactersWhoseSecondByteIsABackslashCode)
{
    // In code page 932 "ソ" is 0x83 0x5C, "表" 0x95 0x5C, "能" 0x94 0x5C: the second byte is the code of "\".
    ASSERT_TRUE(IsDBCSLeadByteEx(932, 0x83));
    // In the second row the bytes at index 4 and 5 both have the backslash code, but the one at 4
    // belongs to the pair begun at 3; only the one at 5 separates, so six bytes remain. A plain
    // search from the end would already fail on the first row.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"C:\\\x83\x5C", "C:\\"},
        {"C:\\\x83\x5C\\f.txt", "C:\\\x83\x5C\\"},
        {"C:\\a\\\x95\x5C.txt", "C:\\a\\"},
        {"\x94\x5C\x94\x5C", ""},
        {"C:\\\x94\x5C\\\x83\x5C\\", "C:\\\x94\x5C\\\x83\x5C\\"},
        {"C:\\x\x83", "C:\\"}, // a lead byte at the end stands alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, base::ExtractFilePath(c.in, 932)) << "input: [" << c.in << "]";
    // In the tests' code page 1252 the same bytes are two characters, the second one a backslash.
    ASSERT_EQ(1252u, GetACP());
    EXPECT_EQ("C:\\\x83\x5C", base::ExtractFilePath("C:\\\x83\x5C"));
}

TEST(ExtractFilePath, Utf16)
{
    EXPECT_EQ(L"C:\\\u30BD\\", base::ExtractFilePath(std::wstring(L"C:\\\u30BD\\f.txt")));
    EXPECT_EQ(L"C:\\", base::ExtractFilePath(std::wstring(L"C:\\\u30BD")));
    EXPECT_EQ(L"C:", base::ExtractFilePath(std::wstring(L"C:\U0001F4C1")));
    EXPECT_EQ(L"", base::ExtractFilePath(std::wstring(L"\u8868.txt")));
}

TEST(Trim, Utf16DropsCodesUpTo32Only)
{
    EXPECT_EQ(L"Zdj\u0119cia", Trim(std::wstring(L"\t \u0001Zdj\u0119cia\r\n ")));
    EXPECT_EQ(L"\u00A0x\u3000", Trim(std::wstring(L"\u00A0x\u3000"))); // no-break and ideographic space stay
    EXPECT_EQ(L"\U0001F4C1", Trim(std::wstring(L" \U0001F4C1 ")));
    EXPECT_EQ(L"", Trim(std::wstring(L" \t ")));
}

TEST(Trim, TrimLeftDropsTheCodesAtTheStartOnly)
{
    EXPECT_EQ(L"C:\\Tree \t", base::TrimLeft(std::wstring(L" \t\u0001C:\\Tree \t")));
    EXPECT_EQ(L"\u00A0x ", base::TrimLeft(std::wstring(L"\u00A0x ")));
    EXPECT_EQ(L"", base::TrimLeft(std::wstring(L" \r\n")));
}

TEST(ExtendedLengthPath, LongPathsGetThePrefixShortOnesStay)
{
    const std::wstring deep = L"C:\\" + std::wstring(150, L'a') + L"\\" + std::wstring(150, L'b');
    const std::wstring unc = L"\\\\server\\share\\" + std::wstring(300, L'c');
    struct Case {
        std::wstring in, out;
    } cases[] = {
        {L"C:\\short\\path", L"C:\\short\\path"},
        {L"C:\\short\\..\\path", L"C:\\short\\..\\path"}, // short paths are left to the system
        {deep, L"\\\\?\\" + deep},
        {L"C:\\" + std::wstring(150, L'a') + L"\\x\\..\\" + std::wstring(150, L'b'), L"\\\\?\\" + deep},
        {L"C:/" + std::wstring(150, L'a') + L"/" + std::wstring(150, L'b'), L"\\\\?\\" + deep},
        {unc, L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'c')},
        {L"\\\\?\\" + deep, L"\\\\?\\" + deep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, base::ExtendedLengthPath(c.in)) << c.in.size();
}

TEST(ExistenceTests, HoldForAUtf16PathOfAThousandCharacters)
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // Folders of 100 characters each (names in several scripts), nested until the path is 1,000 long.
    std::vector<std::wstring> made;
    std::wstring path = std::wstring(tmp) + L"pw_sysutils_long_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring names[] = {L"Zdj\u0119cia", L"\u0424\u043E\u0442\u043E", L"\u5199\u771F", L"\U0001F4C1"};
    // A turn creates the folder reached so far, then appends a backslash and a name that together
    // take 100 characters or whatever is left: at 950, min(100, 50) - 1 gives a name of 49 and the
    // path ends at exactly 1,000. That last folder is created after the loop.
    for (size_t i = 0; path.size() < 1000; ++i) {
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr)) << path.size();
        made.push_back(path);
        std::wstring name = names[i % 4];
        name += std::wstring(std::min<size_t>(100, 1000 - path.size()) - 1 - name.size(), L'x');
        path += L"\\" + name;
    }
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr));
    made.push_back(path);
    const std::wstring file = path + L"\\f.txt";
    HANDLE h = CreateFileW((L"\\\\?\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);

    EXPECT_EQ(1000u, path.size());
    // The setup adds the prefix itself, while base gets the plain path and must cope with its
    // length alone.
    EXPECT_TRUE(base::DirectoryExists(path));
    EXPECT_TRUE(base::DirectoryExists(path + L"\\"));
    EXPECT_FALSE(base::FileExists(path));
    EXPECT_TRUE(base::FileExists(file));
    EXPECT_FALSE(base::DirectoryExists(file));
    EXPECT_FALSE(base::DirectoryExists(path + L"\\missing"));

    DeleteFileW((L"\\\\?\\" + file).c_str());
    // RemoveDirectoryW takes empty folders only, so the deepest goes first.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        EXPECT_TRUE(RemoveDirectoryW((L"\\\\?\\" + *it).c_str()));
}

TEST(ExistenceTests, TellFoldersFromFiles)
{
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + "pw_sysutils_test";
    std::string file = dir + "\\f.txt";
    // The result is not checked: a folder left from an earlier run serves as well, and
    // CREATE_ALWAYS replaces a file left in it.
    CreateDirectoryA(dir.c_str(), nullptr);
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);

    EXPECT_TRUE(base::DirectoryExists(dir));
    EXPECT_TRUE(base::DirectoryExists(dir + "\\"));
    EXPECT_FALSE(base::DirectoryExists(file));
    EXPECT_TRUE(base::FileExists(file));
    EXPECT_FALSE(base::FileExists(dir));
    EXPECT_FALSE(base::FileExists(dir + "\\missing"));
    EXPECT_FALSE(base::DirectoryExists(dir + "\\missing"));

    DeleteFileA(file.c_str());
    RemoveDirectoryA(dir.c_str());
}
