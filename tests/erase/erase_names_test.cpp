// Names the walk must take exactly as listed: blanks at either end, a trailing dot, device names,
// characters outside the ANSI code page. Each is reached by its own listed name and removed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TempTree.h"

TEST(EraseTreeNames, EveryListedNameIsRemovedExactlyAndTheRootFolderGoesToo)
{
    ASSERT_EQ(1252u, GetACP());
    MarkedTree files;
    const std::wstring files_[] = {
        L" lead.txt",
        L"trail.txt ",
        L"dot.",
        L"two..",
        L"prn.txt",
        L"COM1",
        L"nul",
        L"aux.txt",
        L"\x0444\x0430\x0439\x043B.txt", // Cyrillic
        L"\x8868\x30BD\x80FD.txt",       // CJK whose code-page 932 bytes end in 0x5C
        L"\xD83D\xDE00.txt",             // an emoji: a surrogate pair
        L"caf\x00E9.txt",
    };
    const std::wstring folders[] = {L" dir ", L"dir.", L"\x043F\x0430\x043F\x043A\x0430", L"CON"};
    for (const auto& name : files_)
        files.MakeFile(L"tree\\" + name);
    for (const auto& name : folders) {
        files.MakeDir(L"tree\\" + name);
        files.MakeFile(L"tree\\" + name + L"\\inside.txt");
        files.MakeFile(L"tree\\" + name + L"\\" + name);
    }

    EraseOptions options;
    options.Recurse = kBool32True;
    RootFolder root;
    ASSERT_EQ(0, root.Open(Widen(files.Walked()), ChooseHostCare()));
    const EraseCounts counts = EraseChosenFolder(root, options, {}, [] { return true; });

    EXPECT_EQ(std::size(files_) + 2 * std::size(folders), counts.FileCount);
    EXPECT_EQ(1 + std::size(folders), counts.DirCount);
    EXPECT_EQ(0u, counts.LeftCount);
    EXPECT_FALSE(files.Exists(L"tree"));
    for (const auto& left : files.List(L"tree"))
        ADD_FAILURE() << "left: " << testing::PrintToString(left);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseTreeNames, NamesThatAreNotOnePathComponentStayAndNothingAroundThemIsTouched)
{
    // Linux lets a name hold "\": listed as it is, it must never be read as a path.
    const struct Case {
        const char* where; // folder below "tree" the entry is made in ("" for "tree" itself)
        const char* name;
        bool folder;
    } cases[] = {
        {"", "..\\outside", true},
        {"", "..\\outside\\victim.txt", false},
        {"a\\b", "..\\..", true},
        {"", "\\", true},
        {"", ".\\", true},
        {"", "..\\above.txt", false},
        {"a", "..\\..\\outside\\sub", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.where << "] [" << c.name << "]");
        MarkedTree files;
        files.MakeDir(L"tree\\a");
        files.MakeDir(L"tree\\a\\b");
        files.MakeFile(L"tree\\a\\b\\plain.txt");
        const std::wstring where = std::wstring(L"tree") + (*c.where ? L"\\" + Widen(c.where) : L"");
        std::string why;
        if (!files.MakeUnixEntry(where, c.name, c.folder, why))
            GTEST_SKIP() << why;

        const EraseCounts counts = RunEraseTree(files.Walked(), kBool32True, kBool32False);

        EXPECT_TRUE(files.MarkersIntact(why)) << why;
        EXPECT_FALSE(files.Exists(L"tree\\a\\b\\plain.txt"));
        // Listed with its "\", the entry is never opened: it stays and is reported as staying.
        const auto listed = files.List(where);
        ASSERT_NE(listed.end(), std::find(listed.begin(), listed.end(), Widen(c.name)));
        EXPECT_EQ(1u, counts.LeftCount);
        EXPECT_TRUE(counts.RootHeld);
    }
}

TEST(EraseTreeNames, ABlankOnlyNameIsNeverTakenForItsFolder)
{
    // Under Wine a name of blanks only opens the folder that lists it: the engine sees the folder's own
    // name reported and leaves the entry, so the folder and what it holds are never removed through it.
    MarkedTree files;
    files.MakeFile(L"tree\\   ");
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\   ");
    files.MakeFile(L"tree\\sub\\plain.txt");

    const EraseCounts counts = RunEraseTree(files.Walked(), kBool32True, kBool32False);

    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
    EXPECT_FALSE(files.Exists(L"tree\\sub\\plain.txt"));
    EXPECT_EQ(3u, counts.FileCount);
    // Each blank-only file that stays is reported; the folder holding one is not reported again.
    const unsigned staying = files.Exists(L"tree\\   ") + files.Exists(L"tree\\sub\\   ");
    EXPECT_EQ(staying, counts.LeftCount);
    EXPECT_EQ(staying > 0, counts.RootHeld);
}
