// The erase command under code page 932, where the second byte of many double-byte characters is the
// byte of "\": a chosen folder whose name ends in one must be the folder erased, not its siblings.
#include "tests/ui/EraseCommandFixture.h"

#include <string>

namespace
{

using EraseCommandCp932 = EraseCommandFixture;

} // namespace

TEST_F(EraseCommandCp932, AFolderNameEndingInADoubleByteCharacterIsTheFolderErased)
{
    ASSERT_EQ(932u, GetACP()) << "the test runs under the ja_JP.UTF-8 locale the setup compiles";
    // U+30BD, U+8868, U+80FD: 0x83 0x5C, 0x95 0x5C, 0x94 0x5C in code page 932.
    for (const wchar_t* chosen : {L"\x30BD", L"\x8868", L"\x80FD", L"a\x30BD"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(chosen)));
        MarkedTree files;
        const std::wstring name = chosen;
        files.MakeDir(L"tree\\" + name);
        files.MakeFile(L"tree\\" + name + L"\\inside.txt");
        // Siblings an 8-bit path cut inside the character, or a backslash rule misled by it, would reach.
        files.MakeDir(L"tree\\" + name + L"x");
        files.MakeFile(L"tree\\" + name + L"x\\sibling.txt");
        files.MakeFile(L"tree\\" + name + L".txt");

        PressDelete(Widen(files.Walked()) + L"\\" + name);

        EXPECT_EQ("Processed (1) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
        EXPECT_FALSE(files.Exists(L"tree\\" + name));
        EXPECT_TRUE(files.Exists(L"tree\\" + name + L"x\\sibling.txt"));
        EXPECT_TRUE(files.Exists(L"tree\\" + name + L".txt"));
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}
