#include "shell/uGen.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include <gtest/gtest.h>

namespace
{

std::wstring Lower(std::wstring s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    return s;
}

} // namespace

TEST(GetAppFolder, IsTheFolderOfTheRunningExecutable)
{
    // Wine maps the build folder onto drive Z:, so the expected folder follows from where CMake put the test.
    const std::string dir = PURGEWELL_TEST_BIN_DIR;
    std::wstring expected = L"Z:" + std::wstring(dir.begin(), dir.end()) + L"\\";
    std::replace(expected.begin(), expected.end(), L'/', L'\\');

    wchar_t other[MAX_PATH];
    GetTempPathW(MAX_PATH, other);
    ASSERT_TRUE(SetCurrentDirectoryW(other)); // the current folder plays no part

    std::wstring folder = GetAppFolder();
    EXPECT_EQ(Lower(expected), Lower(folder));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(L'\\', folder.back());
}
