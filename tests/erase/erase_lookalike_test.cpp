// Exactly the chosen folder, against entries that look like it: Linux links whose targets differ from the
// entry's own path only in letter case, trailing blanks or dots, or the drive; folders named with trailing
// blanks or dots beside their twins; mounts; hard links to files outside. Under Wine each link resolves
// to its target even through a handle opened on the link, so every case here runs on the Wine side, and
// every outside file must keep its name, content and attributes.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/ScopeExit.h"
#include "base/UniqueHandles.h"
#include "erase/wine/WineCare.h"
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
        EXPECT_EQ(expectedOpen, root.Open(path, MakeWineCare()));
        if (!root.Valid())
            return {};
        EraseOptions options;
        options.Recurse = kBool32True;
        EraseControls callbacks;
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

TEST_F(LookAlike, LinksToTheSamePathOnAnotherDriveAreLeftWithTheirTargets)
{
    // A drive of the test's own, rooted in its folder "drive", holds the chosen folder's path below its
    // root: a link in the tree to an entry there reports a name that differs from a plain entry's only
    // in the drive letter. The drive list is the prefix's; the test holds its lock.
    const std::wstring chosen = Widen(files.Walked());
    ASSERT_EQ(L':', chosen.at(1));
    const std::wstring mirror = L"drive" + chosen.substr(2);
    for (size_t cut = mirror.find(L'\\'); cut != std::wstring::npos; cut = mirror.find(L'\\', cut + 1))
        files.MakeDir(mirror.substr(0, cut));
    MakeTwin(mirror);
    files.MakeFile(L"tree\\own.txt");

    wchar_t letter = L'Y';
    while (letter > L'D' && GetFileAttributesW((std::wstring(1, letter) + L":\\").c_str()) != INVALID_FILE_ATTRIBUTES)
        --letter;
    const std::string root = files.UnixPathOf(L"");
    const size_t devices = root.find("/dosdevices/");
    ASSERT_NE(std::string::npos, devices) << root;
    const std::string drive = root.substr(0, devices) + "/dosdevices/" + static_cast<char>(letter - L'A' + 'a') + ":";
    // Done once this process's own list of drives knows the new one: the name a handle under it reports
    // starts with its letter.
    const std::wstring onDrive = std::wstring(1, letter) + L":" + chosen.substr(2);
    const auto reported = [](const std::wstring& path) {
        const base::FileHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        std::vector<unsigned char> buffer;
        std::wstring name;
        if (!handle.valid() || !nt::Succeeded(nt::QueryFullName(handle.get(), buffer, name)))
            name.clear();
        return name;
    };
    const std::wstring expected = L"\\??\\" + onDrive + L"\\f.txt";
    std::string why;
    const auto unmap = base::scope_exit([&] {
        std::string ignored;
        TempTree::RunUnix(
            "/bin/rm", {drive}, [&] { return GetFileAttributesW(onDrive.c_str()) == INVALID_FILE_ATTRIBUTES; },
            ignored);
        // Wine's processes remember each drive's root by device and inode for up to a second. Removed,
        // the root's inode could be given to a folder another test makes at once, and that folder would
        // then be reported on this drive. The root is moved aside instead, kept until the prefix goes.
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        const std::string retired = std::string(temp) + "purgewell-retired-drives";
        CreateDirectoryA(retired.c_str(), nullptr);
        MoveFileA(
            files.Path("drive").c_str(),
            (retired + "\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64())).c_str());
    });
    ASSERT_TRUE(TempTree::RunUnix(
        "/bin/ln", {"-s", files.UnixPathOf(L"drive"), drive},
        [&] { return reported(onDrive + L"\\f.txt") == expected; }, why))
        << why;
    const std::string target(mirror.begin(), mirror.end()); // the temp path is ASCII
    if (!Link(L"tree\\f.txt", target + "\\f.txt") || !Link(L"tree\\sub", target + "\\sub"))
        return;
    // The premise: through the tree, the link reports its target on the other drive.
    ASSERT_EQ(expected, reported(chosen + L"\\f.txt"));

    const EraseCounts counts = EraseChosen(chosen);

    EXPECT_EQ(2u, counts.LeftCount);
    EXPECT_EQ(2u, files.CountEntries(L"tree")); // the two links
    EXPECT_FALSE(files.Exists(L"tree\\own.txt"));
    ExpectOutsideIntact();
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
    ASSERT_EQ(0, root.Open(Widen(files.Path("chosen")), MakeWineCare()));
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
        // Nothing may stay mounted when the test folder is removed: a mount still busy (once in a full
        // run, a plain unmount was refused) is detached at once and let go when it is free.
        std::string ignored;
        TempTree::RunUnix(
            "/bin/umount", {"-l", bound}, [&] { return files.CountEntries(L"tree\\bound") == 0; }, ignored);
        TempTree::RunUnix(
            "/bin/umount", {"-l", other}, [&] { return !files.Exists(L"tree\\other\\x"); }, ignored);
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
