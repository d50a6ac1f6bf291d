// Removals the file system refuses to an ordinary user. Run by tests/support/run_unprivileged.sh as such a user (as
// root every folder can be written); not discovered with the other tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>

#include "base/ScopeExit.h"
#include "tests/support/TempTree.h"

namespace
{

// "tree\\locked" with a read-only file and a plain one, and "tree\\free.txt" beside it; Lock() makes the
// folder one the user may not write to, until the test ends.
class LockedTree : public MarkedTree
{
  public:
    LockedTree()
    {
        MakeDir(L"tree\\locked");
        MakeFile(L"tree\\locked\\ro.txt", FILE_ATTRIBUTE_READONLY);
        MakeFile(L"tree\\locked\\plain.txt");
        MakeFile(L"tree\\free.txt");
    }
    ~LockedTree()
    {
        std::string ignored;
        TempTree::RunUnix(
            "/bin/chmod", {"755", UnixPathOf(L"tree\\locked")}, [&] { return !Locked(); }, ignored);
    }
    bool Lock(std::string& reason) const
    {
        return TempTree::RunUnix(
            "/bin/chmod", {"555", UnixPathOf(L"tree\\locked")}, [&] { return Locked(); }, reason);
    }
    // Read off the folder's attributes: a probe file made to find out could outlive the change and
    // become one more entry of the walk.
    bool Locked() const { return (Attributes(L"tree\\locked") & FILE_ATTRIBUTE_READONLY) != 0; }
    // "tree" erased with everything in it, as the program erases a chosen folder; false when it does not open.
    bool Erase(EraseCounts& counts, StayedList* stayed = nullptr) const
    {
        RootFolder root;
        if (root.Open(Widen(Walked()), ChooseHostCare()) != 0)
            return false;
        EraseOptions options;
        options.Recurse = kBool32True;
        EraseControls controls;
        controls.Stayed = stayed;
        counts = EraseChosenFolder(root, options, controls, [] { return true; });
        return true;
    }
};

} // namespace

TEST(Unprivileged, FilesInAFolderTheUserMayNotWriteStayCountedAndUnchanged)
{
    // Under Wine such a removal is accepted on the handle and fails only when the handle closes.
    LockedTree files;
    std::string why;
    ASSERT_TRUE(files.Lock(why)) << why;

    EraseCounts counts;
    ASSERT_TRUE(files.Erase(counts));

    EXPECT_EQ(3u, counts.FileCount);
    EXPECT_EQ(2u, counts.LeftCount); // the two files; their folders only hold them
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    EXPECT_EQ("data", files.Content(L"tree\\locked\\ro.txt"));
    EXPECT_TRUE(files.Attributes(L"tree\\locked\\ro.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(files.Attributes(L"tree\\locked\\plain.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(Unprivileged, AChosenFolderWhoseTwinCannotBeReadCompletelyIsRefusedAndNothingGoes)
{
    // "tree." is reported as "tree", so a link tree\sub\t.txt to tree.\sub\t.txt carries exactly the name
    // of a plain entry there; only the twin's file indexes tell it. The user may pass through tree.\sub
    // but not list it: what it holds cannot be told from the tree's own entries.
    MarkedTree files;
    files.MakeDir(L"tree.");
    files.MakeDir(L"tree.\\sub");
    files.MakeFile(L"tree.\\sub\\t.txt", FILE_ATTRIBUTE_READONLY);
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\own.txt");
    std::string why;
    ASSERT_TRUE(files.MakeUnixLink(L"tree\\sub\\t.txt", files.Path("tree.\\sub\\t.txt"), why)) << why;
    const std::string hidden = files.UnixPathOf(L"tree.\\sub");
    ASSERT_TRUE(TempTree::RunUnix(
        "/bin/chmod", {"300", hidden}, [&] { return files.CountEntries(L"tree.\\sub") == 0; }, why))
        << why;
    const auto reopen = base::scope_exit([&] {
        std::string ignored;
        TempTree::RunUnix(
            "/bin/chmod", {"755", hidden}, [&] { return files.CountEntries(L"tree.\\sub") == 1; }, ignored);
    });

    // As the program does: a run only on a folder that opened.
    RootFolder root;
    const nt::Status opened = root.Open(Widen(files.Walked()), ChooseHostCare());
    if (nt::Succeeded(opened)) {
        EraseOptions options;
        options.Recurse = kBool32True;
        EraseChosenFolder(root, options, {}, [] { return true; });
    }

    EXPECT_EQ(kStatusAmbiguousName, opened);
    EXPECT_EQ("data", files.Content(L"tree.\\sub\\t.txt"));
    EXPECT_TRUE(files.Attributes(L"tree.\\sub\\t.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(files.Exists(L"tree\\own.txt"));
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(Unprivileged, EachFileTheUserMayNotRemoveIsListedAndItsReadOnlyFolderKeepsItsState)
{
    // Wine accepts the removal on the handle and refuses it only when the handle closes: the files are
    // still there at the folder's second look, and each is listed with its own reason.
    LockedTree files;
    files.MakeDir(L"tree\\locked\\empty");
    std::string why;
    ASSERT_TRUE(files.Lock(why)) << why;

    StayedList stayed;
    EraseCounts counts;
    ASSERT_TRUE(files.Erase(counts, &stayed));

    std::map<std::wstring, StayReason> reasons;
    for (const StayedEntry& entry : stayed.Entries())
        reasons[stayed.RelativeName(entry)] = entry.Reason;
    const std::map<std::wstring, StayReason> expected = {
        {L"locked\\empty", StayReason::AccessDenied},
        {L"locked\\plain.txt", StayReason::AccessDenied},
        {L"locked\\ro.txt", StayReason::AccessDenied},
    };
    EXPECT_EQ(expected, reasons);
    EXPECT_EQ(3u, counts.LeftCount);
    EXPECT_TRUE(files.Locked()); // the folder that stays is still read-only
    EXPECT_TRUE(files.Attributes(L"tree\\locked\\ro.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(files.Exists(L"tree\\locked\\empty"));
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
