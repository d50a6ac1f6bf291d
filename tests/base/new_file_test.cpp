// A file the program writes, made new under a name with a random part: whatever someone left at such a
// name (a Linux link to a file elsewhere, a dangling one, a hard link, a plain file) is passed over and
// left as it was, the file elsewhere keeps its bytes and its names, and nothing of the new file stays
// behind when it cannot be put in place. The random part comes from the test, so it can plant there.
#include "base/NewFile.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::uint64_t nextBits = 1;

// 1, 2, 3, ...: the names the test plants at are the ones the file tries first.
bool CountingBits(std::uint64_t& bits)
{
    bits = nextBits++;
    return true;
}

std::wstring Tried(int n)
{
    wchar_t hex[17];
    std::swprintf(hex, 17, L"%016x", n);
    return L"target.txt." + std::wstring(hex) + L".tmp";
}

} // namespace

TEST(NewFile, WhatIsPlantedAtItsNameIsPassedOverAndLeftAsItWas)
{
    enum class Planted { Link, DanglingLink, HardLink, File };
    const struct Case {
        const char* what;
        Planted planted;
        std::size_t listed; // entries of the work folder afterwards: the target and what was planted
    } cases[] = {
        {"a Linux link to a file elsewhere", Planted::Link, 2},
        // Wine lists no dangling link; a create that follows one would make the file it points to.
        {"a dangling Linux link", Planted::DanglingLink, 1},
        {"a hard link to a file elsewhere", Planted::HardLink, 2},
        {"a plain file", Planted::File, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree files;
        files.MakeDir(L"outside");
        files.MakeFile(L"outside\\victim.txt");
        files.MakeDir(L"work");
        files.MakeFile(L"work\\target.txt");
        const std::wstring victim = Widen(files.Path("outside\\victim.txt"));
        const std::wstring target = Widen(files.Path("work\\target.txt"));
        const std::wstring planted = Widen(files.Path("work")) + L"\\" + Tried(1);
        std::string why;
        if (c.planted == Planted::File) {
            files.MakeFile(L"work\\" + Tried(1));
        } else {
            ASSERT_TRUE(MakeUnixLinkAt(planted, victim, c.planted == Planted::HardLink, why)) << why;
        }
        if (c.planted == Planted::DanglingLink) {
            ASSERT_TRUE(DeleteFileW(victim.c_str())); // the plain file the link points to
        }
        const std::string victimBytes = AllBytes(victim);
        const DWORD victimNames = LinkCount(victim);

        nextBits = 1;
        base::NewFile file;
        ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Create(target, 0, CountingBits));
        EXPECT_EQ(Tried(2), file.Name());
        ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Write("the new text"));
        ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.PutInPlace());

        EXPECT_EQ("the new text", AllBytes(target));
        EXPECT_EQ(1u, LinkCount(target));
        EXPECT_EQ(c.listed, files.CountEntries(L"work"));
        if (c.planted == Planted::DanglingLink) {
            EXPECT_FALSE(files.Exists(L"outside\\victim.txt")) << "made through the dangling link";
            files.MakeFile(L"outside\\victim.txt"); // the link shows again: it is still there
            EXPECT_EQ("data", AllBytes(planted));
        } else {
            EXPECT_EQ(victimBytes, AllBytes(victim));
            EXPECT_EQ(victimNames, LinkCount(victim));
            EXPECT_EQ("data", AllBytes(planted));
        }
        if (c.planted != Planted::File) {
            ASSERT_TRUE(RemoveUnixEntry(planted, why)) << why;
            EXPECT_EQ(1u, LinkCount(victim));
            EXPECT_EQ("data", AllBytes(victim));
        }
    }
}

TEST(NewFile, EveryNameTakenFailsTheCreateAndChangesNothing)
{
    TempTree files;
    files.MakeDir(L"work");
    for (int n = 1; n <= 8; ++n)
        files.MakeFile(L"work\\" + Tried(n));
    nextBits = 1;
    base::NewFile file;
    EXPECT_EQ(static_cast<unsigned long>(ERROR_ALREADY_EXISTS),
              file.Create(Widen(files.Path("work\\target.txt")), 0, CountingBits));
    EXPECT_EQ(nullptr, file.Handle());
    EXPECT_EQ(8u, files.CountEntries(L"work"));
    EXPECT_FALSE(files.Exists(L"work\\target.txt"));
}

// A file not put in place goes, through its own handle: when the rename fails (a folder holds the
// target's name), when it is given up, and when its owner forgets it.
TEST(NewFile, AFileNotPutInPlaceIsRemovedAndTheTargetStays)
{
    TempTree files;
    files.MakeDir(L"work");
    files.MakeDir(L"work\\target.txt");
    files.MakeFile(L"work\\target.txt\\inside.txt");
    const std::wstring target = Widen(files.Path("work\\target.txt"));
    {
        base::NewFile file;
        ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Create(target));
        ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Write("text"));
        EXPECT_EQ(2u, files.CountEntries(L"work"));
        EXPECT_NE(static_cast<unsigned long>(ERROR_SUCCESS), file.PutInPlace());
        EXPECT_EQ(1u, files.CountEntries(L"work"));
    }
    files.MakeFile(L"work\\other.txt");
    const std::wstring other = Widen(files.Path("work\\other.txt"));
    {
        base::NewFile file;
        ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Create(other));
        file.Discard();
        EXPECT_EQ(2u, files.CountEntries(L"work"));
        ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Create(other));
        ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Write("never in place"));
        EXPECT_EQ(3u, files.CountEntries(L"work"));
    }
    EXPECT_EQ(2u, files.CountEntries(L"work"));
    EXPECT_EQ("data", AllBytes(other));
    EXPECT_TRUE(files.Exists(L"work\\target.txt\\inside.txt"));
}

// What the caller asks for: the attributes it keeps, the file its own while it is written, a name too long
// to take a random part whole, and no stream of another file.
TEST(NewFile, TheNewFileTakesItsAttributesAndIsItsWritersAlone)
{
    TempTree files;
    files.MakeDir(L"work");
    const std::wstring target = Widen(files.Path("work\\target.txt"));
    base::NewFile file;
    ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Create(target, FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Write("hidden"));
    const std::wstring written = Widen(files.Path("work")) + L"\\" + file.Name();
    // Another writer is refused.
    const base::FileHandle writer(CreateFileW(written.c_str(), GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(writer.valid());
    ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.PutInPlace());
    EXPECT_EQ("hidden", AllBytes(target));
    EXPECT_TRUE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);

    const std::wstring longName(250, L'n');
    ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.Create(Widen(files.Path("work")) + L"\\" + longName));
    EXPECT_LE(file.Name().size(), 255u);
    ASSERT_EQ(static_cast<unsigned long>(ERROR_SUCCESS), file.PutInPlace());
    EXPECT_TRUE(files.Exists(L"work\\" + longName));

    // A name with a stream part is refused, not written into another file's stream.
    EXPECT_EQ(static_cast<unsigned long>(ERROR_INVALID_NAME), file.Create(target + L":stream"));
}
