#include "ui/CommandLine.h"

#include <windows.h>

#include <cstdlib>

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

TEST(SplitCommandLine, Table)
{
    struct Case {
        std::string raw;
        Args args;
    } cases[] = {
        {"", {}},
        {" \t ", {}},
        {"prog", {"prog"}},
        {"prog a  b", {"prog", "a", "b"}},
        {"prog\ta\r\nb\x01" "c\x1f" "d\x20" "e", {"prog", "a", "b", "c", "d", "e"}}, // codes 1..32 separate
        {"prog a!b \x7f \xA0x caf\xE9", {"prog", "a!b", "\x7f", "\xA0x", "caf\xE9"}}, // codes above 32 do not
        {"\"C:\\Program Files\\P\\p.exe\" \"C:\\My Folder\"", {"C:\\Program Files\\P\\p.exe", "C:\\My Folder"}},
        {"prog \"C:\\\"", {"prog", "C:\\"}},                   // a backslash escapes nothing
        {"prog \\\"a b\\\" c", {"prog", "\\a b\\", "c"}},
        {"prog \"  C:\\dir  \"", {"prog", "  C:\\dir  "}},      // blanks inside quotes are kept
        {"prog a\"b c\"d e", {"prog", "ab cd", "e"}},          // a quoted stretch inside an argument
        {"prog \"a\"\"b\"", {"prog", "ab"}},
        {"prog a\"\"b", {"prog", "ab"}},
        {"prog \"\" x", {"prog", "x"}},                        // a pair where an argument begins is skipped
        {"prog \"\"\"\" x", {"prog", "x"}},
        {"prog \"\"x", {"prog", "x"}},
        {"  \"\" prog", {"prog"}},
        {"prog \"\"\" x\"", {"prog", " x"}},
        {"prog \" \"", {"prog", " "}},
        {"prog \"a b", {"prog", "a b"}},                       // an open quote runs to the end
        {"prog a \"", {"prog", "a"}},                          // a lone quote at the end is no argument
        {"prog a\" \"", {"prog", "a "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.args, SplitCommandLine(c.raw.c_str())) << "[" << c.raw << "]";
    EXPECT_EQ(Args{}, SplitCommandLine(nullptr));
}

TEST(ParamStr, ArgumentsOfThisProcess)
{
    // ctest starts this test with plain options (--gtest_filter=...), which the C runtime splits alike.
    ASSERT_GE(__argc, 2);
    EXPECT_EQ(__argc - 1, ParamCount());
    for (int i = 1; i < __argc; ++i)
        EXPECT_EQ(__argv[i], ParamStr(i)) << i;
    std::string program = ParamStr(0);
    ASSERT_GE(program.size(), 4u);
    EXPECT_EQ(0, _stricmp(program.c_str() + program.size() - 4, ".exe")) << program;
    EXPECT_EQ("", ParamStr(ParamCount() + 1));
    EXPECT_EQ("", ParamStr(-1));
}

namespace {

// A folder with blanks in its name holding one file, under the Wine temp folder.
class CommandLineFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::string(tmp) + "pw_cmdline_" + info->name() + "_" + std::to_string(GetCurrentProcessId());
        folder = root + "\\My Folder";
        file = folder + "\\f.txt";
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        CloseHandle(h);
    }
    void TearDown() override
    {
        DeleteFileA(file.c_str());
        RemoveDirectoryA(folder.c_str());
        RemoveDirectoryA(root.c_str());
    }

    std::string root, folder, file;
};

std::string Quoted(const std::string& s)
{
    std::string q = "\"";
    q += s;
    q += '"';
    return q;
}

} // namespace

TEST_F(CommandLineFolder, FirstArgumentDecidesThePathField)
{
    const std::string prog = "\"C:\\Program Files\\Purgewell\\Purgewell.exe\" ";
    struct Case {
        std::string args;
        std::optional<std::string> field;
    } cases[] = {
        {Quoted(file), folder + "\\"},                                // a file gives its folder
        {Quoted(folder), folder},                                     // a folder is taken as passed
        {Quoted(folder + "\\"), folder + "\\"},
        {Quoted("  " + folder + "\t "), folder},                      // blanks inside the quotes trimmed
        {Quoted("  " + file + " "), folder + "\\"},
        {Quoted(folder) + " " + Quoted(root), folder},                // the first of two arguments
        {Quoted(root + "\\missing") + " " + Quoted(folder), std::nullopt},
        {"\"\" " + Quoted(folder), folder},                           // the explorer's empty pair is skipped
        {root + "\\My Folder", std::nullopt},                         // unquoted: the first argument is "...\My"
        {Quoted(root + "\\missing"), std::nullopt},
        {Quoted(file + "\\"), std::nullopt},                          // a file named as a folder
        {"\"C:\\\"", std::string("C:\\")},                            // a quoted drive root keeps its backslash
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        auto field = FolderFromCommandLine((prog + c.args).c_str());
        EXPECT_EQ(c.field, field) << "[" << c.args << "]";
    }
    EXPECT_EQ(std::nullopt, FolderFromCommandLine(""));
}

TEST_F(CommandLineFolder, ArgumentTextIsTrimmedOfAllControlCodes)
{
    EXPECT_EQ(folder + "\\", FolderFromArgument("\x01\t" + file + "\r\n"));
    EXPECT_EQ(folder, FolderFromArgument(" " + folder + "\x1f"));
    EXPECT_EQ(std::nullopt, FolderFromArgument(""));
    EXPECT_EQ(std::nullopt, FolderFromArgument("\xA0" + folder)); // code 160 is part of the name
}
