// Purgewell.com as an ordinary user, who may not remove everything: it asks for no more rights, reports
// what that user may not remove as access denied, and refuses a chosen folder the user may not open.
// Run by tests/support/run_unprivileged.sh (as root every folder can be written); not discovered.
#include <gtest/gtest.h>

#include "ConsoleDriver.h"
#include "tests/support/TempTree.h"

#include <string>
#include <vector>

namespace
{

// Folders of the tree made unwritable (555) or unreadable (000) from the Linux side, put back at the end.
class LockedTree : public MarkedTree
{
  public:
    ~LockedTree()
    {
        std::string ignored;
        for (const std::wstring& rel : locked_)
            TempTree::RunUnix(
                "/bin/chmod", {"755", UnixPathOf(rel)}, [] { return true; }, ignored);
    }
    bool Lock(const std::wstring& rel, const char* mode, std::string& why)
    {
        locked_.push_back(rel);
        const DWORD before = Attributes(rel);
        return TempTree::RunUnix(
            "/bin/chmod", {mode, UnixPathOf(rel)}, [&] { return Attributes(rel) != before; }, why);
    }

    bool Unlock(const std::wstring& rel, std::string& why) const
    {
        return TempTree::RunUnix(
            "/bin/chmod", {"755", UnixPathOf(rel)}, [&] { return CountEntries(rel) > 0; }, why);
    }

  private:
    std::vector<std::wstring> locked_;
};

} // namespace

TEST(ConsoleUnprivileged, WhatTheUserMayNotRemoveIsListedAsAccessDeniedAndTheCodeIsOne)
{
    LockedTree files;
    files.MakeDir(L"tree\\locked");
    files.MakeFile(L"tree\\locked\\kept.txt");
    files.MakeFile(L"tree\\free.txt");
    std::string why;
    ASSERT_TRUE(files.Lock(L"tree\\locked", "555", why)) << why;

    const Finished run = RunPiped(L"\"" + Widen(files.Walked()) + L"\" /Y");
    EXPECT_EQ(1u, run.Code) << run.Err;
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    EXPECT_EQ("data", files.Content(L"tree\\locked\\kept.txt"));
    EXPECT_NE(std::string::npos, run.Out.find("  " + files.Path("tree\\locked\\kept.txt") + "\taccess denied"))
        << run.Out;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(ConsoleUnprivileged, AChosenFolderTheUserMayNotOpenIsRefusedWithCodeThree)
{
    LockedTree files;
    files.MakeDir(L"tree\\closed");
    files.MakeFile(L"tree\\closed\\inside.txt");
    std::string why;
    ASSERT_TRUE(files.Lock(L"tree\\closed", "000", why)) << why;

    const Finished run = RunPiped(L"\"" + Widen(files.Path("tree\\closed")) + L"\" /Y");
    EXPECT_EQ(3u, run.Code) << run.Out;
    EXPECT_NE(std::string::npos, run.Err.find("cannot be opened: access denied")) << run.Err;
    EXPECT_EQ("", run.Out);
    ASSERT_TRUE(files.Unlock(L"tree\\closed", why)) << why;
    EXPECT_EQ("data", files.Content(L"tree\\closed\\inside.txt"));
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
