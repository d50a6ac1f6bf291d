// The benchmark's baseline: the single-file removal of the walk this program had before it worked on
// handles.
// Removal of one file through the native delete call.
#include <windows.h>

#include <gtest/gtest.h>

#include "baseline/NativeDeleteFile.h"
#include "tests/support/TempTree.h"

using baseline::NativeDeleteFile;
using baseline::NativeDeleteFileBool32;

namespace
{

// Serves both to set all three attributes and to mask them out of a query, so that other bits the
// file system sets by itself, such as the archive bit, do not disturb a comparison.
constexpr DWORD kRhs = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Changes ASCII letters only and works on its own copy; the caller's path stays as it was.
std::string Upper(std::string s)
{
    for (auto& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

TEST(NativeDeleteFile, RemovesFilesWhateverTheirAttributesOrLetterCase)
{
    const struct Case {
        const wchar_t* name;
        DWORD attributes;
        bool upperCasePath;
    } cases[] = {
        {L"plain.txt", 0, false},
        {L"readonly.txt", FILE_ATTRIBUTE_READONLY, false},
        {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN, false},
        {L"system.txt", FILE_ATTRIBUTE_SYSTEM, false},
        {L"all three.txt", kRhs, false},
        {L"MixedCase.Txt", 0, true},
        {L"lower.txt", FILE_ATTRIBUTE_READONLY, true},
    };
    TempTree tree;
    for (const auto& c : cases) {
        tree.MakeFile(c.name, c.attributes);
        // Narrows the name one character at a time, which keeps it intact only while the names in
        // the table are plain ASCII.
        std::string path = tree.Path(std::string(c.name, c.name + wcslen(c.name)));
        if (c.upperCasePath)
            path = Upper(path);
        SCOPED_TRACE(path);
        EXPECT_TRUE(NativeDeleteFile(path));
        EXPECT_FALSE(tree.Exists(c.name));
    }
    EXPECT_EQ(0u, tree.CountEntries(L""));
}

TEST(NativeDeleteFile, PathNamingNothingFailsAndChangesNothing)
{
    TempTree tree;
    tree.MakeFile(L"other.txt", FILE_ATTRIBUTE_READONLY);
    // Three ways to name nothing: a missing file in an existing folder, a missing folder, and an
    // empty path.
    for (const std::string& path : {tree.Path("missing.txt"), tree.Path("nofolder\\x.txt"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(NativeDeleteFile(path));
    }
    EXPECT_EQ(1u, tree.CountEntries(L""));
    // The neighbour keeps its read-only bit, so a failed call has not cleared attributes on a file
    // it was not given.
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_READONLY), tree.Attributes(L"other.txt") & kRhs);
}

TEST(NativeDeleteFile, RelativePathIsResolvedAgainstTheCurrentFolder)
{
    TempTree tree;
    tree.MakeFile(L"relative.txt");
    ASSERT_TRUE(SetCurrentDirectoryA(tree.Root().c_str()));
    EXPECT_TRUE(NativeDeleteFile("relative.txt"));
    EXPECT_FALSE(tree.Exists(L"relative.txt"));
}

TEST(NativeDeleteFile, FileInUseWithoutDeleteSharingStaysWithAttributesCleared)
{
    TempTree tree;
    tree.MakeFile(L"held.txt", kRhs);
    const std::string path = tree.Path("held.txt");
    // Without FILE_SHARE_DELETE in the share mode, no one else can open the file for deletion
    // while this handle lives.
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(NativeDeleteFile(path));
    // Closed before the checks: a removal that was only pending would take effect here, so a file
    // that still exists was truly refused.
    CloseHandle(held);
    ASSERT_TRUE(tree.Exists(L"held.txt"));
    // The attributes are gone although the removal failed: the call does not put them back.
    EXPECT_EQ(0u, tree.Attributes(L"held.txt") & kRhs);
}

TEST(NativeDeleteFile, FileInUseWithDeleteSharingGoesWhenTheLastHandleCloses)
{
    TempTree tree;
    tree.MakeFile(L"shared.txt");
    const std::string path = tree.Path("shared.txt");
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_TRUE(NativeDeleteFile(path));
    // The open handle can keep the file's name alive after a successful removal, so its absence is
    // checked only after this.
    CloseHandle(held);
    EXPECT_FALSE(tree.Exists(L"shared.txt"));
}

TEST(NativeDeleteFile, Bool32WrapperSetsAllBitsForRemovedAndNoneForKept)
{
    TempTree tree;
    tree.MakeFile(L"a.txt");
    EXPECT_EQ(0xFFFFFFFFu, NativeDeleteFileBool32(tree.Path("a.txt")));
    // The same path again, now naming nothing, gives the failure value.
    EXPECT_EQ(0u, NativeDeleteFileBool32(tree.Path("a.txt")));
}

TEST(NativeDeleteFile, PathLongerThanMaxPathIsRemovedThroughTheNativeCall)
{
    // The native layer takes long paths; the removal does not depend on the 8-bit attribute call.
    TempTree tree;
    std::wstring rel;
    // Six names of 50 characters and five separators make 305, and "\\file.txt" brings it to 314,
    // past MAX_PATH (260) even without the root. Each folder is made before the one inside it.
    for (int i = 0; i < 6; ++i) {
        rel += (i ? L"\\" : L"") + std::wstring(50, static_cast<wchar_t>(L'a' + i));
        tree.MakeDir(rel);
    }
    rel += L"\\file.txt";
    tree.MakeFile(rel);
    const std::string path = tree.Path(std::string(rel.begin(), rel.end()));
    ASSERT_GT(path.size(), static_cast<size_t>(MAX_PATH));

    EXPECT_TRUE(NativeDeleteFile(path));
    EXPECT_FALSE(tree.Exists(rel));
}
