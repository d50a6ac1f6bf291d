#include "report/CommandLine.h"
#include "tests/support/TempTree.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Args = std::vector<std::wstring>;

TEST(SplitCommandLine, Table)
{
    struct Case {
        std::wstring raw;
        Args args;
    } cases[] = {
        {L"", {}},
        {L" \t ", {}},
        {L"prog", {L"prog"}},
        {L"prog a  b", {L"prog", L"a", L"b"}},
        {L"prog\ta\r\nb\x01"
         L"c\x1f"
         L"d\x20"
         L"e",
         {L"prog", L"a", L"b", L"c", L"d", L"e"}},                                          // codes 1..32 separate
        {L"prog a!b \x7f \xA0x caf\xE9", {L"prog", L"a!b", L"\x7f", L"\xA0x", L"caf\xE9"}}, // codes above 32 do not
        {L"prog \u3000x\u3000 \u2028", {L"prog", L"\u3000x\u3000", L"\u2028"}},             // nor other blanks
        {L"prog Zdj\u0119cia \"\u0424\u043E\u0442\u043E \u5199\u771F\" \U0001F4C1",
         {L"prog", L"Zdj\u0119cia", L"\u0424\u043E\u0442\u043E \u5199\u771F", L"\U0001F4C1"}},
        {L"\"C:\\Program Files\\P\\p.exe\" \"C:\\My Folder\"", {L"C:\\Program Files\\P\\p.exe", L"C:\\My Folder"}},
        {L"prog \"C:\\\"", {L"prog", L"C:\\"}}, // a backslash escapes nothing
        {L"prog \\\"a b\\\" c", {L"prog", L"\\a b\\", L"c"}},
        {L"prog \"  C:\\dir  \"", {L"prog", L"  C:\\dir  "}}, // blanks inside quotes are kept
        {L"prog a\"b c\"d e", {L"prog", L"ab cd", L"e"}},     // a quoted stretch inside an argument
        {L"prog \"a\"\"b\"", {L"prog", L"ab"}},
        {L"prog a\"\"b", {L"prog", L"ab"}},
        {L"prog \"\" x", {L"prog", L"x"}}, // a pair where an argument begins is skipped
        {L"prog \"\"\"\" x", {L"prog", L"x"}},
        {L"prog \"\"x", {L"prog", L"x"}},
        {L"  \"\" prog", {L"prog"}},
        {L"prog \"\"\" x\"", {L"prog", L" x"}},
        {L"prog \" \"", {L"prog", L" "}},
        {L"prog \"a b", {L"prog", L"a b"}}, // an open quote runs to the end
        {L"prog a \"", {L"prog", L"a"}},    // a lone quote at the end is no argument
        {L"prog a\" \"", {L"prog", L"a "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.args, SplitCommandLine(c.raw.c_str())) << "[" << testing::PrintToString(c.raw) << "]";
    EXPECT_EQ(Args{}, SplitCommandLine(nullptr));
}

TEST(ParamStr, ArgumentsOfThisProcess)
{
    // ctest starts this test with plain options (--gtest_filter=...), which the C runtime splits alike.
    ASSERT_GE(__argc, 2);
    EXPECT_EQ(__argc - 1, ParamCount());
    for (int i = 1; i < __argc; ++i)
        EXPECT_EQ(std::wstring(__argv[i], __argv[i] + strlen(__argv[i])), ParamStr(i)) << i; // ASCII options
    std::wstring program = ParamStr(0);
    ASSERT_GE(program.size(), 4u);
    EXPECT_EQ(0, _wcsicmp(program.c_str() + program.size() - 4, L".exe"));
    EXPECT_EQ(L"", ParamStr(ParamCount() + 1));
    EXPECT_EQ(L"", ParamStr(-1));
}

namespace
{

// A folder with blanks in its name holding one file, under the Wine temp folder; beside it folders whose
// names lie outside the code page, each next to the folder that a best-fit conversion would make of it.
class CommandLineFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::wstring(tmp) + L"pw_cmdline_" + std::wstring(info->name(), info->name() + strlen(info->name())) +
               L"_" + std::to_wstring(GetCurrentProcessId());
        folder = root + L"\\My Folder";
        file = folder + L"\\f.txt";
        ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        for (const wchar_t* name : kNames) {
            dirs.push_back(root + L"\\" + name);
            ASSERT_TRUE(CreateDirectoryW(dirs.back().c_str(), nullptr));
        }
        files.push_back(dirs[0] + L"\\f.txt");
        files.push_back(dirs[2] + L"\\\u5199\u771F.txt");
        for (const auto& f : std::vector<std::wstring>{file, files[0], files[1]}) {
            HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, h);
            CloseHandle(h);
        }
    }
    void TearDown() override
    {
        DeleteFileW(file.c_str());
        for (const auto& f : files)
            DeleteFileW(f.c_str());
        for (const auto& d : dirs)
            RemoveDirectoryW(d.c_str());
        RemoveDirectoryW(folder.c_str());
        RemoveDirectoryW(root.c_str());
    }

    static constexpr const wchar_t* kNames[] = {
        L"Zdj\u0119cia", L"Zdjecia", L"\u0424\u043E\u0442\u043E", L"\u5199\u771F \U0001F4C1", L"\uFF56", L"v",
    };
    std::wstring root, folder, file;
    std::vector<std::wstring> dirs, files;
};

std::wstring Quoted(const std::wstring& s)
{
    return L"\"" + s + L"\"";
}

} // namespace

TEST_F(CommandLineFolder, FirstArgumentDecidesThePathField)
{
    const std::wstring prog = L"\"C:\\Program Files\\Purgewell\\Purgewell.exe\" ";
    struct Case {
        std::wstring args;
        std::optional<std::wstring> field;
    } cases[] = {
        {Quoted(file), folder + L"\\"}, // a file gives its folder
        {Quoted(folder), folder},       // a folder is taken as passed
        {Quoted(folder + L"\\"), folder + L"\\"},
        {Quoted(L"  " + folder + L"\t "), folder}, // blanks inside the quotes trimmed
        {Quoted(L"  " + file + L" "), folder + L"\\"},
        {Quoted(folder) + L" " + Quoted(root), folder}, // the first of two arguments
        {Quoted(root + L"\\missing") + L" " + Quoted(folder), std::nullopt},
        {L"\"\" " + Quoted(folder), folder},   // the explorer's empty pair is skipped
        {root + L"\\My Folder", std::nullopt}, // unquoted: the first argument is "...\My"
        {Quoted(root + L"\\missing"), std::nullopt},
        {Quoted(file + L"\\"), std::nullopt}, // a file named as a folder
        {L"\"C:\\\"", std::wstring(L"C:\\")}, // a quoted drive root keeps its backslash
        {L"", std::nullopt},
        {L"   ", std::nullopt},
        // Names in any script arrive as they were passed, never as the look-alike beside them.
        {Quoted(dirs[0]), dirs[0]},
        {Quoted(dirs[2]), dirs[2]},
        {Quoted(dirs[3]), dirs[3]},
        {Quoted(dirs[4]), dirs[4]},
        {dirs[0], dirs[0]},
        {Quoted(files[0]), dirs[0] + L"\\"},
        {Quoted(files[1]), dirs[2] + L"\\"},
        {Quoted(root + L"\\Zdj\u0119cia2"), std::nullopt},
    };
    for (const auto& c : cases) {
        auto field = FolderFromCommandLine((prog + c.args).c_str());
        EXPECT_EQ(c.field, field) << "[" << testing::PrintToString(c.args) << "]";
    }
    EXPECT_EQ(std::nullopt, FolderFromCommandLine(L""));
}

TEST_F(CommandLineFolder, ArgumentTextIsTrimmedOfAllControlCodes)
{
    EXPECT_EQ(folder + L"\\", FolderFromArgument(L"\x01\t" + file + L"\r\n"));
    EXPECT_EQ(folder, FolderFromArgument(L" " + folder + L"\x1f"));
    EXPECT_EQ(std::nullopt, FolderFromArgument(L""));
    EXPECT_EQ(std::nullopt, FolderFromArgument(L"\xA0" + folder));   // code 160 is part of the name
    EXPECT_EQ(std::nullopt, FolderFromArgument(L"\u3000" + folder)); // so is the ideographic space
}

// Names that end in blanks or dots beside their twins without them, as a folder's context menu passes
// them: the argument names exactly the entry spelled so, and trimming is only the fallback for an
// argument that, as passed, names nothing.
TEST(CommandLineExactName, AnArgumentIsTakenAsPassedWhenAnEntryIsSpelledSo)
{
    TempTree tree;
    for (const wchar_t* name : {L"Tree", L"Tree ", L"Tree.", L"Alone ", L"Plain"})
        tree.MakeDir(name);
    tree.MakeFile(L"Tree \\f.txt");
    tree.MakeFile(L"Tree\\f.txt ");
    tree.MakeFile(L"Tree\\g.txt");
    const std::wstring root = Widen(tree.Root()) + L"\\";
    const struct Case {
        std::wstring arg;
        std::optional<std::wstring> field;
    } cases[] = {
        {root + L"Tree ", root + L"Tree "}, // beside "Tree"
        {root + L"Tree", root + L"Tree"},   // beside "Tree "
        {root + L"Tree.", root + L"Tree."},
        {root + L"Alone ", root + L"Alone "}, // no "Alone" at all
        {root + L"Alone", std::nullopt},
        {root + L"Plain ", root + L"Plain"}, // no "Plain ": the blank is trimmed
        {L" " + root + L"Tree ", root + L"Tree "},
        {root + L"Tree \t", root + L"Tree"}, // no "Tree \t"
        {root + L"Tree \\", root + L"Tree \\"},
        {root + L"Tree \\f.txt", root + L"Tree \\"}, // a file in the folder with the blank
        {root + L"Tree\\f.txt ", root + L"Tree\\"},  // a file whose own name ends in a blank
        {root + L"Tree\\g.txt ", root + L"Tree\\"},  // no "g.txt ": trimmed to "g.txt"
        {root + L"Tree\\f.txt \\", std::nullopt},    // a file named as a folder
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.field, FolderFromCommandLine((L"\"C:\\P\\Purgewell.exe\" \"" + c.arg + L"\"").c_str()))
            << testing::PrintToString(c.arg);
}

TEST(CommandLineExactName, ARelativeArgumentIsReadAgainstTheCurrentFolder)
{
    // The erase command refuses such a path; the field still shows what was passed.
    TempTree tree;
    tree.MakeDir(L"Plain");
    tree.MakeFile(L"Plain\\f.txt");
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(Widen(tree.Root()).c_str()));
    EXPECT_EQ(std::optional<std::wstring>(L"Plain"), FolderFromArgument(L" Plain "));
    EXPECT_EQ(std::optional<std::wstring>(L"Plain\\"), FolderFromArgument(L"Plain\\f.txt"));
    EXPECT_EQ(std::nullopt, FolderFromArgument(L"Missing"));
    SetCurrentDirectoryW(before);
}
