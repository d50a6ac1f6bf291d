// The processes Close program never asks, told by asking the system about real processes: a program that
// is the shell whatever its name, one whose program file lies in the Windows folder, and this one; a
// program in a folder whose name only begins like the Windows folder's is a user's.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/UniqueHandles.h"
#include "holders/NeededProcess.h"
#include "tests/support/HolderProgram.h"

namespace
{

// A new folder beside or inside the Windows folder (of the test's own prefix), removed with what it holds.
class FolderBy
{
  public:
    explicit FolderBy(const std::wstring& suffix)
    {
        wchar_t windows[MAX_PATH] = {};
        GetWindowsDirectoryW(windows, MAX_PATH);
        path_ = windows + suffix + std::to_wstring(GetCurrentProcessId());
        made_ = CreateDirectoryW(path_.c_str(), nullptr) != 0;
    }
    ~FolderBy()
    {
        if (made_)
            RemoveDirectoryW(path_.c_str());
    }
    FolderBy(const FolderBy&) = delete;
    FolderBy& operator=(const FolderBy&) = delete;
    bool Made() const { return made_; }
    const std::wstring& Path() const { return path_; }

  private:
    std::wstring path_;
    bool made_ = false;
};

bool Needed(const HolderProgram& program, const std::wstring& name)
{
    const base::FileHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, program.Id()));
    EXPECT_TRUE(process.valid());
    return NeededBySystem(process.get(), program.Id(), name);
}

TEST(NeededProcess, TheShellAProgramInTheWindowsFolderAndThisOneAreNeededAUsersProgramIsNot)
{
    const FolderBy inside(L"\\purgewell-test-");
    const FolderBy beside(L"-purgewell-test-"); // "C:\windows-purgewell-test-12", not inside "C:\windows"
    ASSERT_TRUE(inside.Made() && beside.Made());

    const struct {
        const char* what;
        bool shell;
        const FolderBy* copyIn; // a copy named Editor.exe in this folder; null for the built program
        bool needed;
    } cases[] = {
        {"a user's program", false, nullptr, false},
        {"the shell, by its window, whatever its name", true, nullptr, true},
        {"a program file in the Windows folder", false, &inside, true},
        {"a folder that only begins like the Windows folder", false, &beside, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HolderProgram::Options options;
        options.shell = c.shell;
        if (c.copyIn) {
            options.copyName = L"Editor.exe";
            options.copyFolder = c.copyIn->Path();
        }
        const HolderProgram program(HolderProgram::Hold::Nothing, L"", options);
        ASSERT_TRUE(program.Holding());
        if (c.shell) {
            ASSERT_EQ(program.Window(), GetShellWindow());
        }
        EXPECT_EQ(c.needed, Needed(program, c.copyIn ? L"Editor.exe" : HolderProgram::ProgramName()));
    }
    EXPECT_TRUE(NeededBySystem(GetCurrentProcess(), GetCurrentProcessId(), L"test.exe"));
}

} // namespace
