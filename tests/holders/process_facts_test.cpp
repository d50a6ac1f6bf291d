// What the search reads of another process, asked of a real program: its program file, its start time,
// and its current folder, read out of its memory through the declared PEB and process parameters and told
// by the identity of the folder that handle is on (a wrong field gives no handle or another one).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/UniqueHandles.h"
#include "erase/NtFiles.h"
#include "holders/HandleCopy.h"
#include "holders/ProcessFacts.h"
#include "tests/support/HolderProgram.h"
#include "tests/support/TempTree.h"

namespace
{

struct Identity {
    std::uint64_t volume = 0, index = 0;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(HANDLE handle)
{
    Identity identity;
    EXPECT_TRUE(nt::Succeeded(nt::QueryFileIdentity(handle, identity.volume, identity.index)));
    return identity;
}

TEST(ProcessFacts, AProgramsCurrentFolderIsReadThroughItsParametersOnlyWhenItsMemoryMayBeRead)
{
    TempTree tree;
    tree.MakeDir(L"current");
    const std::wstring folder = Widen(tree.Path("current"));
    const HolderProgram shell(HolderProgram::Hold::CurrentFolder, folder);
    ASSERT_TRUE(shell.Holding());
    const base::FileHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE, FALSE, shell.Id()));
    ASSERT_TRUE(process.valid());

    const ProcessFacts facts = FactsOf(process.get(), ProcessMemory::Read);
    EXPECT_EQ(std::wstring(HolderProgram::ProgramName()), FileNameOf(facts.image));
    FILETIME created{}, exited{}, kernel{}, user{};
    ASSERT_TRUE(GetProcessTimes(shell.Process(), &created, &exited, &kernel, &user));
    EXPECT_EQ((static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime, facts.started);

    ASSERT_NE(0u, facts.currentFolder);
    const base::FileHandle copy = CopyOf(process.get(), facts.currentFolder);
    ASSERT_TRUE(copy.valid()) << "the value read is none of the program's handles";
    const base::FileHandle expected(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(expected.valid());
    EXPECT_EQ(IdentityOf(expected.get()), IdentityOf(copy.get()));

    EXPECT_EQ(0u, FactsOf(process.get(), ProcessMemory::LeftAlone).currentFolder);
}

} // namespace
