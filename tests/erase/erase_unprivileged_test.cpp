// Removals the file system refuses to an ordinary user. Run by tests/support/run_unprivileged.sh as such a user (as
// root every folder can be written); not discovered with the other tests.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/ScopeExit.h"
#include "tests/support/TempTree.h"

TEST(Unprivileged, FilesInAFolderTheUserMayNotWriteStayCountedAndUnchanged)
{
    // Under Wine such a removal is accepted on the handle and fails only when the handle closes.
    MarkedTree files;
    files.MakeDir(L"tree\\locked");
    files.MakeFile(L"tree\\locked\\ro.txt", FILE_ATTRIBUTE_READONLY);
    files.MakeFile(L"tree\\locked\\plain.txt");
    files.MakeFile(L"tree\\free.txt");
    const std::string locked = files.UnixPathOf(L"tree\\locked");
    std::string why;
    // Read off the folder's attributes: a probe file made to find out could outlive the change and
    // become one more entry of the walk.
    const auto cannotWrite = [&] { return (files.Attributes(L"tree\\locked") & FILE_ATTRIBUTE_READONLY) != 0; };
    ASSERT_TRUE(TempTree::RunUnix("/bin/chmod", {"555", locked}, cannotWrite, why)) << why;
    const auto unlock = base::scope_exit([&] {
        std::string ignored;
        TempTree::RunUnix(
            "/bin/chmod", {"755", locked}, [&] { return !cannotWrite(); }, ignored);
    });

    RootFolder root;
    ASSERT_EQ(0, root.Open(Widen(files.Walked()), RunsUnderWine()));
    EraseOptions options;
    options.Recurse = kBool32True;
    const EraseCounts counts = EraseChosenFolder(root, options, {}, [] { return true; });

    EXPECT_EQ(3u, counts.FileCount);
    EXPECT_EQ(2u, counts.LeftCount); // the two files; their folders only hold them
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    EXPECT_EQ("data", files.Content(L"tree\\locked\\ro.txt"));
    EXPECT_TRUE(files.Attributes(L"tree\\locked\\ro.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(files.Attributes(L"tree\\locked\\plain.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
