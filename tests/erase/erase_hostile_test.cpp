// Trees built to break a walk that addresses entries through paths: depth far past any path limit,
// read-only entries at every depth beyond 260 characters, and a walk on a thread with a small stack.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempTree.h"

namespace
{

struct DeepRun {
    std::wstring root;
    EraseCounts counts;
    bool opened = false;
};

DWORD WINAPI WalkOnSmallStack(void* parameter)
{
    auto* run = static_cast<DeepRun*>(parameter);
    RootFolder root;
    run->opened = root.Open(run->root, ChooseHostCare()) == 0;
    if (!run->opened)
        return 1;
    EraseOptions options;
    options.Recurse = kBool32True;
    run->counts = EraseChosenFolder(root, options, {}, [] { return true; });
    return 0;
}

} // namespace

TEST(EraseTreeHostile, ADeepTreeGoesCompletelyOnASmallStack)
{
    // 400 levels (about 800 characters below the tree; the cost of a path under Wine grows with its
    // depth, so deeper trees only take longer); a read-only, hidden and system file every 100 levels and
    // at the bottom, past 260 characters from level 100 on.
    constexpr int kLevels = 400;
    MarkedTree files;
    std::wstring rel = L"tree";
    int filesMade = 0;
    for (int level = 1; level <= kLevels; ++level) {
        rel += L"\\d";
        files.MakeDir(rel);
        if (level % 100 == 0 || level == kLevels) {
            files.MakeFile(rel + L"\\f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
            ++filesMade;
        }
    }
    DeepRun run{Widen(files.Walked()), {}, false};
    // 64 KiB of stack: a walk whose frames grew with the depth would overflow it many times over.
    HANDLE thread =
        CreateThread(nullptr, 64 * 1024, WalkOnSmallStack, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(nullptr, thread);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 110000));
    DWORD exitCode = 1;
    GetExitCodeThread(thread, &exitCode);
    CloseHandle(thread);

    ASSERT_TRUE(run.opened);
    EXPECT_EQ(0u, exitCode);
    EXPECT_EQ(static_cast<unsigned>(filesMade), run.counts.FileCount);
    EXPECT_EQ(static_cast<unsigned>(kLevels + 1), run.counts.DirCount);
    EXPECT_EQ(0u, run.counts.LeftCount);
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
