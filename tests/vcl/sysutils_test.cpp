/*
 * Runs the string and path helpers over fixed inputs, then asks the existence helpers about a
 * folder and a file made under the temp directory. The tests share no state. The last one creates
 * both entries before its checks and deletes the file first, since RemoveDirectoryA fails on a
 * folder that is not empty.
 */
#include "vcl/SysUtils.h"

#include <windows.h>

#include <gtest/gtest.h>

using vcl::Trim;

TEST(Trim, DropsControlCodesAndBlanksAtBothEnds)
{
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
    EXPECT_EQ("C:\\a\\", vcl::ExtractFilePath("C:\\a\\b.txt"));
    // Without a backslash the colon ends the path, and no separator is added.
    EXPECT_EQ("C:", vcl::ExtractFilePath("C:b.txt"));
    EXPECT_EQ("", vcl::ExtractFilePath("b.txt"));
    EXPECT_EQ("C:\\a\\", vcl::ExtractFilePath("C:\\a\\"));
}

TEST(ExistenceTests, TellFoldersFromFiles)
{
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + "pw_sysutils_test";
    std::string file = dir + "\\f.txt";
    CreateDirectoryA(dir.c_str(), nullptr);
    // CREATE_ALWAYS also accepts a file left by an earlier run.
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);

    EXPECT_TRUE(vcl::DirectoryExists(dir));
    EXPECT_TRUE(vcl::DirectoryExists(dir + "\\"));
    EXPECT_FALSE(vcl::DirectoryExists(file));
    EXPECT_TRUE(vcl::FileExists(file));
    EXPECT_FALSE(vcl::FileExists(dir));
    EXPECT_FALSE(vcl::FileExists(dir + "\\missing"));
    EXPECT_FALSE(vcl::DirectoryExists(dir + "\\missing"));

    DeleteFileA(file.c_str());
    RemoveDirectoryA(dir.c_str());
}
