// Links in the walked tree: never entered, never followed; the link itself goes where the platform lets
// the program remove it without touching the target.
//
// Wine 8 cannot make Windows links. A Linux symbolic link made inside the Wine drive stands in for one,
// but Wine resolves it even through a handle opened on the link itself, and its delete calls act on the
// target: the engine recognises such an entry by the name its handle reports and leaves it, link and
// target, untouched ("Wine side" below). How the engine treats the links Windows reports (directory
// junctions and symbolic links, file symbolic links) is shown through the reported-attributes seam on
// plain entries, with the name guard off as on Windows ("Windows side").
#include <windows.h>

#include <gtest/gtest.h>

#include "erase/WindowsCare.h"
#include "erase/wine/WineCare.h"
#include "tests/support/TempTree.h"

namespace
{

class LinkTree : public testing::Test
{
  protected:
    // Links tree\<rel> to `target` (below the test's folder); skips the test when Wine cannot run the
    // Unix tool.
    void Link(const std::wstring& rel, const std::string& target = "outside")
    {
        std::string why;
        if (!files.MakeUnixLink(L"tree\\" + rel, files.Path(target), why))
            GTEST_SKIP() << "no Linux symbolic link: " << why;
    }

    void ExpectMarkersIntact()
    {
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }

    MarkedTree files;
};

} // namespace

TEST_F(LinkTree, WineSideLinksToFoldersAndFilesStayWithTheirTargets)
{
    ASSERT_TRUE(RunsUnderWine());
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\plain.txt");
    Link(L"dlink");
    Link(L"sub\\deeper", "outside\\sub");
    Link(L"flink", "outside\\victim.txt");
    if (IsSkipped())
        return;

    const EraseCounts counts = RunEraseTree(files.Walked(), kBool32True, kBool32False);

    ExpectMarkersIntact();
    EXPECT_FALSE(files.Exists(L"tree\\sub\\plain.txt"));
    EXPECT_EQ(2u, counts.FileCount); // plain.txt and the file link
    EXPECT_EQ(4u, counts.DirCount);  // the root, sub and the two folder links
    EXPECT_EQ(3u, counts.LeftCount); // the three links
    EXPECT_TRUE(counts.RootHeld);
}

TEST_F(LinkTree, WineSideAChosenFolderThatIsALinkIsNotEnteredAndItsTargetStays)
{
    ASSERT_TRUE(RunsUnderWine());
    Link(L"chosen");
    if (IsSkipped())
        return;
    RootFolder root;
    ASSERT_EQ(0, root.Open(Widen(files.Path("tree\\chosen")), MakeWineCare()));
    EXPECT_TRUE(root.IsLink());

    EraseOptions options;
    options.Recurse = kBool32True;
    const EraseCounts counts = EraseChosenFolder(root, options, {}, [] { return true; });

    ExpectMarkersIntact();
    EXPECT_EQ(0u, counts.FileCount);
    EXPECT_EQ(1u, counts.LeftCount);
    EXPECT_TRUE(files.Exists(L"tree\\chosen\\keep.txt"));
}

TEST_F(LinkTree, WineSideFoldersSwappedForLinksDuringTheRunAreLeftAlone)
{
    // A user who owns the subfolders swaps each for a link to an outside folder while the run goes on:
    // at the first pump the folders are listed already, and the walk meets the links when it opens them.
    constexpr int kFolders = 21;
    for (int i = 0; i < kFolders; ++i) {
        files.MakeDir(L"tree\\d" + std::to_wstring(i));
        files.MakeFile(L"tree\\d" + std::to_wstring(i) + L"\\mine.txt");
    }
    files.MakeDir(L"moved");
    bool swapped = false;
    std::string why;
    EraseControls callbacks;
    callbacks.BetweenEntries = [&] {
        if (swapped)
            return;
        swapped = true;
        for (int i = 0; i < kFolders; ++i) {
            std::string name = "d";
            name += std::to_string(i);
            MoveFileA(files.Path("tree\\" + name).c_str(), files.Path("moved\\" + name).c_str());
            if (!files.MakeUnixLink(L"tree\\" + Widen(name), files.Path(i % 2 ? "outside" : "outside\\sub"), why))
                return;
        }
    };

    const EraseCounts counts = RunEraseTree(files.Walked(), kBool32True, kBool32False, kBool32False, callbacks);
    if (!why.empty())
        GTEST_SKIP() << "no Linux symbolic link: " << why;

    ExpectMarkersIntact();
    EXPECT_EQ(static_cast<unsigned>(kFolders), counts.LeftCount);
    EXPECT_EQ(static_cast<size_t>(kFolders), files.CountEntries(L"moved"));
}

TEST(EraseTreeWindowsLinks, AFolderReportedAsAReparsePointIsNotEnteredAndTheLinkItselfGoes)
{
    // "junction" holds a file: not entered, so the file stays and the folder with it (counted as left,
    // as a link still in use would be). "emptylink" is removed through its own handle.
    MarkedTree files;
    files.MakeDir(L"tree\\junction");
    files.MakeFile(L"tree\\junction\\target.txt");
    files.MakeDir(L"tree\\emptylink");
    files.MakeDir(L"tree\\normal");
    files.MakeFile(L"tree\\normal\\gone.txt");
    EraseControls callbacks;
    callbacks.ReportedAttributes = [](std::wstring_view name, std::uint32_t attributes) -> std::uint32_t {
        return name == L"junction" || name == L"emptylink" ? attributes | FILE_ATTRIBUTE_REPARSE_POINT : attributes;
    };

    const EraseCounts counts =
        RunEraseTree(files.Walked(), kBool32True, kBool32False, kBool32False, callbacks, MakeWindowsCare());

    EXPECT_TRUE(files.Exists(L"tree\\junction\\target.txt"));
    EXPECT_FALSE(files.Exists(L"tree\\emptylink"));
    EXPECT_FALSE(files.Exists(L"tree\\normal"));
    EXPECT_EQ(1u, counts.FileCount);
    EXPECT_EQ(4u, counts.DirCount);
    EXPECT_EQ(1u, counts.LeftCount);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseTreeWindowsLinks, FilesGoWhetherPlainReadOnlyOrReportedAsLinks)
{
    // The name guard off: plain files take the delete-on-close path, a read-only one falls back to the
    // handle path, and a file reported as a link goes through its own handle.
    MarkedTree files;
    const struct Case {
        const wchar_t* name;
        DWORD attributes;
        bool link;
    } cases[] = {
        {L"plain.txt", 0, false},
        {L"readonly.txt", FILE_ATTRIBUTE_READONLY, false},
        {L"rhs.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
        {L"link.txt", 0, true},
        {L"rolink.txt", FILE_ATTRIBUTE_READONLY, true},
    };
    for (const auto& c : cases)
        files.MakeFile(std::wstring(L"tree\\") + c.name, c.attributes);
    EraseControls callbacks;
    callbacks.ReportedAttributes = [&](std::wstring_view name, std::uint32_t attributes) -> std::uint32_t {
        for (const auto& c : cases)
            if (c.link && name == c.name)
                return attributes | FILE_ATTRIBUTE_REPARSE_POINT;
        return attributes;
    };

    const EraseCounts counts =
        RunEraseTree(files.Walked(), kBool32True, kBool32False, kBool32False, callbacks, MakeWindowsCare());

    EXPECT_EQ(std::size(cases), counts.FileCount);
    EXPECT_EQ(0u, counts.LeftCount);
    EXPECT_EQ(0u, files.CountEntries(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseTreeWindowsLinks, AChosenFolderReportedAsALinkIsNotEnteredAndGoesOnlyWithoutSkipMain)
{
    for (const bool skipMain : {false, true}) {
        SCOPED_TRACE(testing::Message() << "skipMain=" << skipMain);
        MarkedTree files;
        files.MakeDir(L"tree\\link");
        files.MakeDir(L"tree\\full");
        files.MakeFile(L"tree\\full\\target.txt");
        const auto asLink = [](std::wstring_view, std::uint32_t attributes) -> std::uint32_t {
            return attributes | FILE_ATTRIBUTE_REPARSE_POINT;
        };
        for (const char* chosen : {"tree\\link", "tree\\full"}) {
            RootFolder root;
            ASSERT_EQ(0, root.Open(Widen(files.Path(chosen)), MakeWindowsCare(), asLink));
            ASSERT_TRUE(root.IsLink());
            EraseOptions options;
            options.Recurse = kBool32True;
            options.SkipMain = ToBool32(skipMain);
            EraseControls callbacks;
            callbacks.ReportedAttributes = asLink;
            const EraseCounts counts = EraseChosenFolder(root, options, callbacks, [&] { return !skipMain; });
            EXPECT_EQ(0u, counts.FileCount);
        }
        // An empty link goes; one whose removal fails (here: a folder with content) stays, not entered.
        EXPECT_EQ(skipMain, files.Exists(L"tree\\link"));
        EXPECT_TRUE(files.Exists(L"tree\\full\\target.txt"));
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

TEST_F(LinkTree, WineSideANameWithTrailingBlanksOrDotsNeverLeadsIntoTheLinkItDiffersFrom)
{
    // Path parsing drops trailing blanks and dots: "x." and "x " would address the link "x" beside them.
    for (const wchar_t* twin : {L"x.", L"x ", L"x. ."}) {
        files.MakeDir(std::wstring(L"tree\\") + twin);
        files.MakeFile(std::wstring(L"tree\\") + twin + L"\\mine.txt");
    }
    Link(L"x");
    if (IsSkipped())
        return;

    const EraseCounts counts = RunEraseTree(files.Walked(), kBool32True, kBool32False);

    ExpectMarkersIntact();
    EXPECT_EQ(3u, counts.FileCount);
    EXPECT_EQ(5u, counts.DirCount);
    EXPECT_EQ(1u, counts.LeftCount); // the link
    EXPECT_EQ(1u, files.CountEntries(L"tree"));
}
