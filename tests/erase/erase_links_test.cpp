// Reparse points in the walked tree, and entries whose 8-bit path addresses a different entry than the
// listed one. Nothing outside the walked folder may change.
//
// Wine 8 cannot make Windows links; a Linux symbolic link to a folder stands in for a directory link
// (it lists as directory + reparse point). Wine's delete calls act on a Linux link's target, so the
// removal of the link itself cannot be shown here: every link points at a non-empty folder the test owns,
// and the tests check that the folder's contents survive.
#include <windows.h>

#include <gtest/gtest.h>

#include "TempTree.h"
#include "erase/EraseTree.h"
#include "erase/FileLinkRemoval.h"
#include "erase/RunState.h"

namespace
{

// The walked folder "tree" and, beside it, "outside" with content the walk must never touch.
class LinkTree : public testing::Test
{
  protected:
    void SetUp() override
    {
        files.MakeDir(L"tree");
        files.MakeDir(L"outside");
        files.MakeFile(L"outside\\keep.txt");
        files.MakeDir(L"outside\\sub");
        files.MakeFile(L"outside\\sub\\deep.txt");
    }

    // Links tree\<rel> to the outside folder; skips the test when Wine cannot run the Unix tool.
    void LinkToOutside(const std::wstring& rel)
    {
        std::string why;
        if (!files.MakeUnixLink(L"tree\\" + rel, files.Path("outside"), why))
            GTEST_SKIP() << "no Linux symbolic link: " << why;
    }

    void ExpectOutsideUntouched()
    {
        EXPECT_TRUE(files.Exists(L"outside\\keep.txt"));
        EXPECT_TRUE(files.Exists(L"outside\\sub\\deep.txt"));
        EXPECT_EQ(2u, files.CountEntries(L"outside"));
    }

    DWORD ListedAttributes(const std::wstring& rel)
    {
        WIN32_FIND_DATAW entry;
        HANDLE h = FindFirstFileW((L"\\\\?\\" + Widen(files.Path("tree")) + L"\\" + rel).c_str(), &entry);
        if (h == INVALID_HANDLE_VALUE)
            return INVALID_FILE_ATTRIBUTES;
        FindClose(h);
        return entry.dwFileAttributes;
    }

    TempTree files;
};

constexpr DWORD kDirectoryLink = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

} // namespace

TEST_F(LinkTree, DirectoryLinkIsCountedButNeverEntered)
{
    LinkToOutside(L"dlink");
    if (IsSkipped())
        return;
    ASSERT_EQ(kDirectoryLink, ListedAttributes(L"dlink") & kDirectoryLink);
    files.MakeFile(L"tree\\plain.txt");

    RunEraseTree(files.Path("tree"), kBool32True, kBool32False);

    EXPECT_EQ(1u, FileCount);
    EXPECT_EQ(2u, DirCount);
    EXPECT_FALSE(files.Exists(L"tree\\plain.txt"));
    ExpectOutsideUntouched();
}

// A listed folder whose 8-bit path addresses the link beside it instead of the listed entry: blanks
// trimmed, or a trailing dot that path parsing drops. (A name outside the code page turns into one with
// "?", which no path can address, so it cannot lead anywhere; the names test covers it.)
struct TwinCase {
    const char* label;
    const wchar_t* listed;
    const wchar_t* link;
};

void PrintTo(const TwinCase& c, std::ostream* out)
{
    *out << c.label;
}

class LinkTwin : public LinkTree, public testing::WithParamInterface<TwinCase>
{
};

TEST_P(LinkTwin, TrimmedOrDotEndedNameNeverLeadsIntoALink)
{
    const std::wstring listed = GetParam().listed;
    files.MakeDir(L"tree\\" + listed);
    files.MakeFile(L"tree\\" + listed + L"\\mine.txt");
    LinkToOutside(GetParam().link);
    if (IsSkipped())
        return;

    RunEraseTree(files.Path("tree"), kBool32True, kBool32False);

    EXPECT_EQ(0u, FileCount);
    EXPECT_EQ(3u, DirCount);
    ExpectOutsideUntouched();
    EXPECT_TRUE(files.Exists(L"tree\\" + listed + L"\\mine.txt"));
}

INSTANTIATE_TEST_SUITE_P(Names, LinkTwin,
                         testing::Values(TwinCase{"LeadingBlank", L" x", L"x"}, TwinCase{"TrailingBlank", L"x ", L"x"},
                                         TwinCase{"TrailingDot", L"x.", L"x"}),
                         [](const testing::TestParamInfo<TwinCase>& info) { return std::string(info.param.label); });

TEST(EraseTreeFileLinks, RemovalPathFollowsTheListedAttributes)
{
    // Wine lists no file as a reparse point, so the listing result is marked by the test hook; the files
    // themselves are real. A file entry with the reparse-point bit goes through the handle on the link.
    static const struct Case {
        const wchar_t* name;
        DWORD created;
        DWORD listedAs;
        bool throughLink;
    } cases[] = {
        {L"plain.txt", 0, FILE_ATTRIBUTE_ARCHIVE, false},
        {L"normal.txt", 0, FILE_ATTRIBUTE_NORMAL, false},
        {L"readonly.txt", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY, false},
        {L"link.txt", 0, FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, true},
        {L"rolink.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN,
         FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, true},
    };
    TempTree tree;
    unsigned expectedLinkRemovals = 0;
    for (const auto& c : cases) {
        tree.MakeFile(c.name, c.created);
        expectedLinkRemovals += c.throughLink;
    }
    SetListedAttributesFilter([](const wchar_t* name, std::uint32_t attributes) -> std::uint32_t {
        for (const auto& c : cases)
            if (wcscmp(name, c.name) == 0)
                return c.listedAs;
        return attributes;
    });
    const unsigned long long before = FileLinkRemovalCount();

    RunEraseTree(tree.Root(), kBool32True, kBool32False);
    SetListedAttributesFilter(nullptr);

    EXPECT_EQ(expectedLinkRemovals, FileLinkRemovalCount() - before);
    EXPECT_EQ(std::size(cases), FileCount);
    EXPECT_EQ(0u, tree.CountEntries(L""));
}

TEST(EraseTreeFileLinks, FolderListedAsReparsePointIsNotEntered)
{
    TempTree tree;
    tree.MakeDir(L"junction");
    tree.MakeFile(L"junction\\target.txt");
    tree.MakeDir(L"normal");
    tree.MakeFile(L"normal\\gone.txt");
    SetListedAttributesFilter([](const wchar_t* name, std::uint32_t attributes) -> std::uint32_t {
        return wcscmp(name, L"junction") == 0 ? attributes | FILE_ATTRIBUTE_REPARSE_POINT : attributes;
    });

    RunEraseTree(tree.Root(), kBool32True, kBool32False);
    SetListedAttributesFilter(nullptr);

    EXPECT_TRUE(tree.Exists(L"junction\\target.txt"));
    EXPECT_FALSE(tree.Exists(L"normal"));
    EXPECT_EQ(1u, FileCount);
    EXPECT_EQ(3u, DirCount);
}
