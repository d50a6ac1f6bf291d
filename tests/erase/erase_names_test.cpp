// Listed names that the 8-bit path built from them does not address as listed: blanks at either end,
// characters outside the ANSI code page, a trailing dot.
#include <windows.h>

#include <gtest/gtest.h>

#include "TempTree.h"
#include "erase/EraseTree.h"
#include "erase/RunState.h"

TEST(EraseTreeNames, BlankEdgedEntriesStayAndAreCountedBlankOnlyNamesAreSkipped)
{
    TempTree tree;
    tree.MakeFile(L" lead.txt");
    tree.MakeFile(L"trail.txt ");
    tree.MakeFile(L"   ");
    tree.MakeDir(L" dir ");
    tree.MakeFile(L" dir \\inside.txt");
    tree.MakeFile(L"plain.txt");

    RunEraseTree(tree.Root(), kBool32True, kBool32False);

    EXPECT_EQ(3u, FileCount); // " lead.txt", "trail.txt ", "plain.txt"; the blank-only name is not counted
    EXPECT_EQ(2u, DirCount);
    for (const wchar_t* kept : {L" lead.txt", L"trail.txt ", L"   ", L" dir ", L" dir \\inside.txt"})
        EXPECT_TRUE(tree.Exists(kept)) << "[" << testing::PrintToString(std::wstring(kept)) << "]";
    EXPECT_FALSE(tree.Exists(L"plain.txt"));
}

TEST(EraseTreeNames, NameOutsideTheCodePageStaysAndIsNotEntered)
{
    ASSERT_EQ(1252u, GetACP());
    TempTree tree;
    tree.MakeFile(L"\x0444\x0430\x0439\x043B.txt"); // Cyrillic: converts to "????.txt"
    tree.MakeDir(L"\x043F\x0430\x043F\x043A\x0430");
    tree.MakeFile(L"\x043F\x0430\x043F\x043A\x0430\\inside.txt");
    tree.MakeFile(L"caf\x00E9.txt"); // in code page 1252: removed

    RunEraseTree(tree.Root(), kBool32True, kBool32False);

    EXPECT_EQ(2u, FileCount);
    EXPECT_EQ(2u, DirCount);
    EXPECT_TRUE(tree.Exists(L"\x0444\x0430\x0439\x043B.txt"));
    EXPECT_TRUE(tree.Exists(L"\x043F\x0430\x043F\x043A\x0430\\inside.txt"));
    EXPECT_FALSE(tree.Exists(L"caf\x00E9.txt"));
}
