// Exactly the chosen folder, against entries that look like it: Linux links whose targets differ from the
// entry's own path only in letter case, trailing blanks or dots, or the drive; folders named with trailing
// blanks or dots beside their twins; mounts; hard links to files outside. Under Wine each link resolves
// to its target even through a handle opened on the link, so every case here runs on the Wine side, and
// every outside file must keep its name, content and attributes.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/ScopeExit.h"
#include "tests/support/TempTree.h"

namespace
{

class LookAlike : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!RunsUnderWine())
            GTEST_SKIP() << "these entries are made from the Linux side";
    }

    // A Linux link tree\<rel> to the test's own `target` (relative to the test folder).
    bool Link(const std::wstring& rel, const std::string& target)
    {
        std::string why;
        if (files.MakeUnixLink(rel, files.Path(target), why))
            return true;
        ADD_FAILURE() << "no Linux symbolic link: " << why;
        return false;
    }

    // A folder beside the chosen one whose name differs from it only as `name` does, with a read-only
    // file and a subfolder holding one: what no run on "tree" may touch.
    void MakeTwin(const std::wstring& name)
    {
        files.MakeDir(name);
        files.MakeDir(name + L"\\sub");
        files.MakeFile(name + L"\\f.txt", FILE_ATTRIBUTE_READONLY);
        files.MakeFile(name + L"\\sub\\t.txt", FILE_ATTRIBUTE_READONLY);
        twins.push_back(name);
    }

    void ExpectOutsideIntact()
    {
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
        for (const std::wstring& twin : twins) {
            SCOPED_TRACE(testing::PrintToString(twin));
            for (const wchar_t* file : {L"\\f.txt", L"\\sub\\t.txt"}) {
                EXPECT_EQ("data", files.Content(twin + file));
                EXPECT_TRUE(files.Attributes(twin + file) & FILE_ATTRIBUTE_READONLY);
            }
        }
    }

    EraseCounts EraseChosen(const std::wstring& path, nt::Status expectedOpen = 0)
    {
        RootFolder root;
        EXPECT_EQ(expectedOpen, root.Open(path, true));
        if (!root.Valid())
            return {};
        EraseOptions options;
        options.Recurse = kBool32True;
        EraseCallbacks callbacks;
        callbacks.Workers = 4; // the walk as the program runs it
        return EraseChosenFolder(root, options, callbacks, [] { return true; });
    }

    MarkedTree files;
    std::vector<std::wstring> twins;
};

} // namespace

TEST_F(LookAlike, LinksToTheTwinsOfTheChosenFolderAreLeftWithTheirTargets)
{
    // "tree." and "tree " are reported by Wine as "tree": a link to what they hold carries exactly the
    // name that a plain entry of "tree" would carry.
    MakeTwin(L"tree.");
    MakeTwin(L"tree ");
    files.MakeFile(L"tree\\own.txt");
    files.MakeDir(L"tree\\plain");
    files.MakeFile(L"tree\\plain\\own.txt", FILE_ATTRIBUTE_READONLY);
    const struct {
        const wchar_t* link;
        const char* target;
    } links[] = {
        {L"tree\\sub", "tree.\\sub"},
        {L"tree\\sub2", "tree \\sub"},
        {L"tree\\f.txt", "tree.\\f.txt"},
        {L"tree\\g.txt", "tree \\f.txt"},
        {L"tree\\plain\\t.txt", "tree.\\sub\\t.txt"},
    };
    for (const auto& l : links)
        if (!Link(l.link, l.target))
            return;

    const EraseCounts counts = EraseChosen(Widen(files.Walked()));

    ExpectOutsideIntact();
    EXPECT_EQ(std::size(links), counts.LeftCount);
    EXPECT_FALSE(files.Exists(L"tree\\own.txt"));
    EXPECT_FALSE(files.Exists(L"tree\\plain\\own.txt"));
    EXPECT_TRUE(files.Exists(L"tree"));
}

TEST_F(LookAlike, AChosenFolderWithATwinInLetterCaseIsRefusedAndNothingGoes)
{
    // "TREE" beside "tree", made on the Linux side (Windows names are one in any case); the link inside
    // "tree" leads into it. Which of the two the path means cannot be told, so neither is touched.
    std::string why;
    ASSERT_TRUE(files.MakeUnixEntry(L"", "TREE", true, why)) << why;
    files.MakeFile(L"TREE\\f.txt", FILE_ATTRIBUTE_READONLY);
    files.MakeFile(L"tree\\own.txt");
    if (!Link(L"tree\\f.txt", "TREE\\f.txt"))
        return;

    for (const std::string& spelling : {files.Path("tree"), files.Path("TREE"), files.Path("Tree")}) {
        SCOPED_TRACE(spelling);
        EraseChosen(Widen(spelling), kStatusAmbiguousName);
    }

    ExpectOutsideIntact();
    EXPECT_TRUE(files.Exists(L"tree\\own.txt"));
    EXPECT_EQ("data", files.Content(L"TREE\\f.txt"));
}

TEST_F(LookAlike, AChosenFolderNamedWithTrailingBlanksOrDotsIsTheOneErased)
{
    // The system's path parse drops a last name's trailing blanks and dots: "tree." would be "tree".
    for (const wchar_t* name : {L"tree.", L"tree ", L"tree. ."}) {
        files.MakeDir(name);
        files.MakeFile(std::wstring(name) + L"\\mine.txt");
    }
    files.MakeFile(L"tree\\keep.txt", FILE_ATTRIBUTE_READONLY);

    for (const wchar_t* name : {L"tree.", L"tree ", L"tree. ."}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const EraseCounts counts = EraseChosen(Widen(files.Root()) + L"\\" + name);
        EXPECT_EQ(1u, counts.FileCount);
        EXPECT_EQ(0u, counts.LeftCount);
        EXPECT_FALSE(files.Exists(name));
    }
    // A spelling that names no folder is missing, never another spelling's folder.
    EraseChosen(Widen(files.Root()) + L"\\tree..", nt::kStatusObjectNameNotFound);

    EXPECT_EQ("data", files.Content(L"tree\\keep.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(LookAlike, AChosenFolderThatIsALinkToItsTwinIsNotEnteredAndItsTargetStays)
{
    MakeTwin(L"chosen.");
    if (!Link(L"chosen", "chosen."))
        return;
    RootFolder root;
    ASSERT_EQ(0, root.Open(Widen(files.Path("chosen")), true));
    EXPECT_TRUE(root.IsLink());
    EraseOptions options;
    options.Recurse = kBool32True;
    const EraseCounts counts = EraseChosenFolder(root, options, {}, [] { return true; });

    EXPECT_EQ(0u, counts.FileCount);
    EXPECT_EQ(1u, counts.LeftCount);
    ExpectOutsideIntact();
}

TEST_F(LookAlike, HardLinksToOutsideFilesLoseOnlyTheirNameInTheTree)
{
    // The outside name keeps its content and its read-only state (the file's attributes are shared by
    // every name of it).
    const std::string victim = files.UnixPathOf(L"outside\\victim.txt");
    const std::string keep = files.UnixPathOf(L"outside\\keep.txt");
    const std::string tree = files.UnixPathOf(L"tree");
    std::string why;
    ASSERT_TRUE(TempTree::RunUnix(
        "/bin/ln", {victim, tree + "/ro.txt"}, [&] { return files.Exists(L"tree\\ro.txt"); }, why))
        << why;
    ASSERT_TRUE(TempTree::RunUnix(
        "/bin/ln", {keep, tree + "/k.txt"}, [&] { return files.Exists(L"tree\\k.txt"); }, why))
        << why;

    const EraseCounts counts = EraseChosen(Widen(files.Walked()));

    EXPECT_EQ(2u, counts.FileCount);
    EXPECT_EQ(0u, counts.LeftCount);
    EXPECT_FALSE(files.Exists(L"tree"));
    ExpectOutsideIntact();
}

TEST_F(LookAlike, MountsInsideTheTreeAreNotEntered)
{
    // A bind mount of an outside folder (same device) and a mount of another file system. Mounting needs
    // the host's administrator, as CI runs.
    files.MakeDir(L"tree\\bound");
    files.MakeDir(L"tree\\other");
    files.MakeFile(L"tree\\own.txt");
    const std::string bound = files.UnixPathOf(L"tree\\bound");
    const std::string other = files.UnixPathOf(L"tree\\other");
    std::string why;
    const auto unmount = base::scope_exit([&] {
        // Nothing may stay mounted when the test folder is removed.
        std::string ignored;
        TempTree::RunUnix(
            "/bin/umount", {bound}, [&] { return files.CountEntries(L"tree\\bound") == 0; }, ignored);
        TempTree::RunUnix(
            "/bin/umount", {other}, [&] { return !files.Exists(L"tree\\other\\x"); }, ignored);
    });
    if (!TempTree::RunUnix(
            "/bin/mount", {"--bind", files.UnixPathOf(L"outside"), bound},
            [&] { return files.Exists(L"tree\\bound\\keep.txt"); }, why))
        GTEST_SKIP() << "no bind mount here: " << why;
    if (!TempTree::RunUnix(
            "/bin/mount", {"-t", "tmpfs", "none", other}, [] { return true; }, why) ||
        !TempTree::RunUnix(
            "/bin/touch", {other + "/x"}, [&] { return files.Exists(L"tree\\other\\x"); }, why))
        GTEST_SKIP() << "no tmpfs mount here: " << why;

    const EraseCounts counts = EraseChosen(Widen(files.Walked()));

    EXPECT_EQ(2u, counts.LeftCount);
    EXPECT_FALSE(files.Exists(L"tree\\own.txt"));
    EXPECT_TRUE(files.Exists(L"tree\\other\\x"));
    std::string markers;
    EXPECT_TRUE(files.MarkersIntact(markers)) << markers;
}
