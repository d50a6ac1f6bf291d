// Which processes hold what stayed: real programs holding entries of a real tree, found through the
// system's handles by the identity of the file, never by its name.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "holders/Holders.h"
#include "holders/NeededProcess.h"
#include "tests/support/HolderProgram.h"
#include "tests/support/TempTree.h"

namespace
{

constexpr unsigned kBudgetMs = 60000; // a bound against a hang only

// What stayed of a run on the tree, each entry with its name, and the file it is when it is known.
struct Stayed {
    std::vector<std::wstring> names;
    std::vector<FileIdentity> files;
};

Stayed RunAndList(const MarkedTree& tree)
{
    StayedList list;
    EraseControls controls;
    controls.Stayed = &list;
    RunEraseTree(tree.Walked(), kBool32True, kBool32False, kBool32False, controls);
    Stayed stayed;
    for (const auto& identified : list.Identified()) {
        stayed.names.push_back(list.RelativeName(list.Entries()[identified.Entry]));
        stayed.files.push_back(identified.Identity);
    }
    return stayed;
}

std::vector<Holder> HoldersOf(const Stayed& stayed, const HolderSearch& search, const std::wstring& name)
{
    const auto at = std::find(stayed.names.begin(), stayed.names.end(), name);
    return at == stayed.names.end() ? std::vector<Holder>{}
                                    : search.Holders[static_cast<size_t>(at - stayed.names.begin())];
}

TEST(Holders, EachProgramIsNamedAgainstWhatItHoldsAndNothingElse)
{
    MarkedTree tree;
    tree.MakeFile(L"tree\\held.txt");
    tree.MakeFile(L"tree\\free.txt");
    tree.MakeDir(L"tree\\shell");
    TempTree elsewhere; // a file of the same name in another folder, held by a third program
    elsewhere.MakeFile(L"held.txt");
    const HolderProgram editor(HolderProgram::Hold::File, Widen(tree.Walked()) + L"\\held.txt");
    const HolderProgram shell(HolderProgram::Hold::CurrentFolder, Widen(tree.Walked()) + L"\\shell");
    const HolderProgram other(HolderProgram::Hold::File, Widen(elsewhere.Path("held.txt")));
    ASSERT_TRUE(editor.Holding() && shell.Holding() && other.Holding());

    const Stayed stayed = RunAndList(tree);
    ASSERT_EQ(2u, stayed.files.size()) << "the held file and the current folder, each with its identity";
    const HolderSearch search = FindHolders(stayed.files, kBudgetMs);
    EXPECT_FALSE(search.CutShort);

    const std::vector<Holder> file = {{editor.Id(), HolderProgram::ProgramName(), HoldKind::OpenFile}};
    EXPECT_EQ(file, HoldersOf(stayed, search, L"held.txt"));
    // Under Wine a current folder is not told from another open folder (see FindHolders).
    const std::vector<Holder> folder = {
        {shell.Id(), HolderProgram::ProgramName(), RunsUnderWine() ? HoldKind::OpenFolder : HoldKind::CurrentFolder}};
    EXPECT_EQ(folder, HoldersOf(stayed, search, L"shell"));
    EXPECT_FALSE(tree.Exists(L"tree\\free.txt"));
    std::string why;
    EXPECT_TRUE(tree.MarkersIntact(why)) << why;
    EXPECT_TRUE(elsewhere.Exists(L"held.txt"));
}

TEST(Holders, AProgramWithHundredsOfHandlesAndABlockedPipeIsSearchedToTheEnd)
{
    MarkedTree tree;
    tree.MakeFile(L"tree\\held.txt");
    HolderProgram::Options crowded;
    crowded.crowd = true;
    const HolderProgram busy(HolderProgram::Hold::File, Widen(tree.Walked()) + L"\\held.txt", crowded);
    ASSERT_TRUE(busy.Holding());

    const Stayed stayed = RunAndList(tree);
    ASSERT_EQ(1u, stayed.files.size());
    const HolderSearch search = FindHolders(stayed.files, kBudgetMs);
    ASSERT_EQ(1u, search.Holders.size());
    const std::vector<Holder> expected = {{busy.Id(), HolderProgram::ProgramName(), HoldKind::OpenFile}};
    EXPECT_EQ(expected, search.Holders[0]);
    std::string why;
    EXPECT_TRUE(tree.MarkersIntact(why)) << why;
}

TEST(Holders, TheSystemsOwnProcessesAndThisOneAreNeverOfferedToClose)
{
    const struct {
        std::uint32_t id;
        const wchar_t* program;
        bool system;
    } cases[] = {
        {4, L"System", true},          {GetCurrentProcessId(), L"test.exe", true},
        {9000, L"csrss.exe", true},    {9000, L"WINLOGON.EXE", true},
        {9000, L"svchost.exe", true},  {9000, L"lsass.exe", true},
        {9000, L"services.exe", true}, {9000, L"Editor.exe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.system, IsSystemProcess(c.id, c.program)) << testing::PrintToString(std::wstring(c.program));
}

} // namespace
