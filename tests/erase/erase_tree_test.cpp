// The folder walk: the file rule, counters, post-order removal, pump pacing and the pause.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "erase/EraseTree.h"
#include "tests/support/StayedDump.h"
#include "tests/support/TempTree.h"
#include "vcl/Pump.h"

namespace
{

constexpr DWORD kRhs = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The listing order of the Wine drive puts "." and ".." first; the pacing expectations rely on it.
bool ListsDotsFirst(const TempTree& tree)
{
    WIN32_FIND_DATAW entry;
    HANDLE h = FindFirstFileW(Widen(tree.Path("*.*")).c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool first = wcscmp(entry.cFileName, L".") == 0;
    const bool second = FindNextFileW(h, &entry) && wcscmp(entry.cFileName, L"..") == 0;
    FindClose(h);
    return first && second;
}

} // namespace

TEST(EraseTree, FileRuleFollowsRecurseAndSkipMain)
{
    const struct Case {
        Bool32 recurse, skipMain;
        bool rootFilesStay, subFilesStay;
    } cases[] = {
        {kBool32True, kBool32False, false, false}, {kBool32True, kBool32True, true, false},
        {kBool32False, kBool32False, false, true}, {kBool32False, kBool32True, true, true},
        {1, kBool32False, false, false}, // any non-zero value is on
        {kBool32False, 0x80000000u, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Recurse=" << c.recurse << " SkipMain=" << c.skipMain);
        TempTree tree;
        tree.MakeFile(L"r1.txt");
        tree.MakeFile(L"r2.txt");
        tree.MakeDir(L"sub");
        tree.MakeFile(L"sub\\s1.txt");
        tree.MakeDir(L"sub\\deep");
        tree.MakeFile(L"sub\\deep\\d1.txt");

        const EraseCounts counts = RunEraseTree(tree.Root(), c.recurse, c.skipMain);

        EXPECT_EQ(4u, counts.FileCount);
        EXPECT_EQ(3u, counts.DirCount);
        EXPECT_EQ(c.rootFilesStay, tree.Exists(L"r1.txt"));
        EXPECT_EQ(c.rootFilesStay, tree.Exists(L"r2.txt"));
        EXPECT_EQ(c.subFilesStay, tree.Exists(L"sub\\s1.txt"));
        EXPECT_EQ(c.subFilesStay, tree.Exists(L"sub\\deep\\d1.txt"));
        // A subfolder goes exactly when its walk left it empty; the root folder is never removed.
        EXPECT_EQ(c.subFilesStay, tree.Exists(L"sub"));
        EXPECT_TRUE(tree.Exists(L""));
    }
}

TEST(EraseTree, EmptyRootCountsNothingAndStays)
{
    TempTree tree;
    const EraseCounts counts = RunEraseTree(tree.Root(), kBool32True, kBool32False);
    EXPECT_EQ(0u, counts.FileCount);
    EXPECT_EQ(1u, counts.DirCount);
    EXPECT_TRUE(tree.Exists(L""));
}

TEST(EraseTree, RecurseOffRemovesEmptySubfoldersInnermostFirstAndKeepsThoseWithFiles)
{
    const struct Case {
        const char* what;
        std::vector<std::wstring> dirs, files;
        std::uint32_t fileCount, dirCount;
        // A folder of the tree ("" is the root) and how many entries it holds afterwards.
        std::wstring counted;
        size_t entriesLeft;
    } cases[] = {
        {"nested empty folders", {L"a", L"a\\b", L"a\\b\\c"}, {L"f1.txt", L"f2.txt"}, 2, 4, L"", 0},
        {"a subfolder with files", {L"keep"}, {L"keep\\one.txt", L"keep\\two.txt"}, 2, 2, L"keep", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        for (const auto& dir : c.dirs)
            tree.MakeDir(dir);
        for (const auto& file : c.files)
            tree.MakeFile(file);

        StayedList stayed;
        EraseControls controls;
        controls.Stayed = &stayed;
        const EraseCounts counts = RunEraseTree(tree.Root(), kBool32False, kBool32False, kBool32False, controls);

        EXPECT_EQ(c.fileCount, counts.FileCount) << StayedDump(stayed);
        EXPECT_EQ(c.dirCount, counts.DirCount) << StayedDump(stayed);
        EXPECT_EQ(c.entriesLeft, tree.CountEntries(c.counted)) << StayedDump(stayed);
    }
}

TEST(EraseTree, EverySpellingOfTheChosenFolderBehavesAlike)
{
    // SkipMain shows whether the walk took the chosen folder as the root: its file must stay.
    for (const bool withBackslash : {true, false}) {
        for (const bool upperCase : {false, true}) {
            SCOPED_TRACE(testing::Message() << "backslash=" << withBackslash << " upper=" << upperCase);
            TempTree tree;
            tree.MakeFile(L"root.txt");
            tree.MakeDir(L"sub");
            tree.MakeFile(L"sub\\below.txt");
            std::string path = tree.Root() + (withBackslash ? "\\" : "");
            if (upperCase)
                for (auto& ch : path)
                    if (ch >= 'a' && ch <= 'z')
                        ch = static_cast<char>(ch - 'a' + 'A');

            const EraseCounts counts = RunEraseTree(path, kBool32True, kBool32True);

            EXPECT_EQ(2u, counts.FileCount);
            EXPECT_EQ(2u, counts.DirCount);
            EXPECT_TRUE(tree.Exists(L"root.txt"));
            EXPECT_FALSE(tree.Exists(L"sub"));
        }
    }
}

TEST(EraseTree, ReadOnlyHiddenAndSystemFilesAreRemoved)
{
    TempTree tree;
    tree.MakeFile(L"ro.txt", FILE_ATTRIBUTE_READONLY);
    tree.MakeFile(L"hidden.txt", FILE_ATTRIBUTE_HIDDEN);
    tree.MakeFile(L"system.txt", FILE_ATTRIBUTE_SYSTEM);
    tree.MakeDir(L"sub");
    tree.MakeFile(L"sub\\all.txt", kRhs);

    StayedList stayed;
    EraseControls controls;
    controls.Stayed = &stayed;
    const EraseCounts counts = RunEraseTree(tree.Root(), kBool32True, kBool32False, kBool32False, controls);

    EXPECT_EQ(4u, counts.FileCount) << counts.DirCount << " " << counts.LeftCount << " " << StayedDump(stayed);
    EXPECT_EQ(0u, tree.CountEntries(L"")) << StayedDump(stayed);
}

TEST(EraseTree, FileInUseStaysUntouchedIsReportedAndKeepsItsFolder)
{
    TempTree tree;
    tree.MakeDir(L"sub");
    tree.MakeFile(L"sub\\held.txt", kRhs);
    tree.MakeFile(L"sub\\free.txt", kRhs);
    HANDLE held = CreateFileA(tree.Path("sub\\held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    const EraseCounts counts = RunEraseTree(tree.Root(), kBool32True, kBool32False);
    CloseHandle(held);

    EXPECT_EQ(2u, counts.FileCount);
    EXPECT_EQ(2u, counts.DirCount);
    EXPECT_EQ(1u, counts.LeftCount); // the file; its folder only holds it
    EXPECT_FALSE(tree.Exists(L"sub\\free.txt"));
    ASSERT_TRUE(tree.Exists(L"sub\\held.txt"));
    // Never opened, so never changed: its attributes are as they were.
    EXPECT_EQ(kRhs, tree.Attributes(L"sub\\held.txt") & kRhs);
}

TEST(EraseTree, PumpRunsWhileTheFileCountRestsOnAMultipleOfTen)
{
    // Files only in the root: ".", ".." and the first file start at 0, then the file after every tenth.
    const struct Case {
        int files;
        unsigned long long pumpCalls;
    } cases[] = {{0, 2}, {1, 3}, {9, 3}, {10, 3}, {11, 4}, {25, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.files << " files");
        TempTree tree;
        for (int i = 0; i < c.files; ++i)
            tree.MakeFile(L"f" + std::to_wstring(i) + L".txt");
        ASSERT_TRUE(ListsDotsFirst(tree));

        unsigned long long pumped = 0;
        EraseControls callbacks;
        callbacks.BetweenEntries = [&] { ++pumped; };
        const EraseCounts counts = RunEraseTree(tree.Root(), kBool32False, kBool32False, kBool32False, callbacks);

        EXPECT_EQ(c.pumpCalls, pumped);
        EXPECT_EQ(static_cast<std::uint32_t>(c.files), counts.FileCount);
        EXPECT_EQ(0u, tree.CountEntries(L""));
    }
}

TEST(EraseTree, PumpPacingCarriesAcrossFolders)
{
    // Root: ".", ".." and "s" all at count 0 (3 calls). Inside "s": ".", "..", the 1st, 11th, 21st file (5).
    TempTree tree;
    tree.MakeDir(L"s");
    for (int i = 0; i < 25; ++i)
        tree.MakeFile(L"s\\f" + std::to_wstring(i) + L".txt");
    unsigned long long pumped = 0;
    EraseControls callbacks;
    callbacks.BetweenEntries = [&] { ++pumped; };

    const EraseCounts counts = RunEraseTree(tree.Root(), kBool32True, kBool32False, kBool32False, callbacks);

    EXPECT_EQ(8u, pumped);
    EXPECT_EQ(25u, counts.FileCount);
    EXPECT_EQ(2u, counts.DirCount);
}

TEST(EraseTree, ReduceMemPausesBeforeEveryListingResult)
{
    // 5 entries besides "." and "..": at least 7 pauses of 10 ms.
    TempTree tree;
    for (int i = 0; i < 4; ++i)
        tree.MakeFile(L"f" + std::to_wstring(i) + L".txt");
    tree.MakeDir(L"empty");
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);

    const EraseCounts counts = RunEraseTree(tree.Root(), kBool32False, kBool32False, kBool32True);

    QueryPerformanceCounter(&end);
    const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
    // The inner walk of "empty" adds its own ".", ".." pauses on top.
    EXPECT_GE(ms, 70.0);
    EXPECT_EQ(4u, counts.FileCount);
    EXPECT_EQ(0u, tree.CountEntries(L""));
}

TEST(EraseTree, SubfolderThatVanishesAfterListingIsCountedAndNothingInsideIsTouched)
{
    // The pump runs at the first listing result (the count is 0); a window message handled there moves
    // the already listed subfolder away, as another program might.
    TempTree files;
    files.MakeDir(L"tree");
    files.MakeDir(L"tree\\gone");
    files.MakeFile(L"tree\\gone\\keep.txt");
    static std::string from, to;
    from = files.Path("tree\\gone");
    to = files.Path("moved");
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    SetWindowLongPtrA(window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) WINAPI -> LRESULT {
                          if (m == WM_APP)
                              return MoveFileA(from.c_str(), to.c_str());
                          return DefWindowProcA(h, m, w, l);
                      }));
    ASSERT_TRUE(PostMessageA(window, WM_APP, 0, 0));

    // The move happens in the pump, which only the one-worker walk runs.
    EraseControls callbacks;
    callbacks.BetweenEntries = [] { vcl::ProcessMessages(); };
    const EraseCounts counts = RunEraseTree(files.Path("tree"), kBool32True, kBool32False, kBool32False, callbacks);
    DestroyWindow(window);

    EXPECT_FALSE(files.Exists(L"tree\\gone"));
    EXPECT_TRUE(files.Exists(L"moved\\keep.txt"));
    EXPECT_EQ(0u, counts.FileCount);
    EXPECT_EQ(2u, counts.DirCount);
}
