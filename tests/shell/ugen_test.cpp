#include "shell/uGen.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

namespace
{

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

} // namespace

TEST(GetAppFolder, IsTheFolderOfTheRunningExecutable)
{
    // Wine maps the build folder onto drive Z:, so the expected folder follows from where CMake put the test.
    std::string expected = std::string("Z:") + PURGEWELL_TEST_BIN_DIR + "\\";
    std::replace(expected.begin(), expected.end(), '/', '\\');

    char other[MAX_PATH];
    GetTempPathA(MAX_PATH, other);
    ASSERT_TRUE(SetCurrentDirectoryA(other)); // the current folder plays no part

    std::string folder = GetAppFolder();
    EXPECT_EQ(Lower(expected), Lower(folder));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('\\', folder.back());
}
