// The program's own verb is one fixed key for the whole test run: these tests hold the ctest resource
// lock "explorer_verb_purgewell", and so must every other test that touches Folder\shell\purgewell.
#include "shell/ExplorerMenu.h"

#include "RawReg.h"

#include <gtest/gtest.h>

TEST(ExplorerVerb, TickAndUntickWriteAndRemoveTheProgramsEntry)
{
    const std::string verbKey = "Folder\\shell\\purgewell";
    RegDeleteTreeA(HKEY_CLASSES_ROOT, verbKey.c_str());
    std::string command = rawreg::ExpectedCommand(rawreg::RunningExePath());

    SetExplorerMenuEntry(kExplorerVerb, kExplorerCaption, true);

    auto caption = rawreg::Read(HKEY_CLASSES_ROOT, verbKey, nullptr);
    auto cmd = rawreg::Read(HKEY_CLASSES_ROOT, verbKey + "\\command", nullptr);
    ASSERT_TRUE(caption.has_value());
    ASSERT_TRUE(cmd.has_value());
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), caption->type);
    EXPECT_EQ(rawreg::Sz("&Purgewell"), caption->bytes);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), cmd->type);
    EXPECT_EQ(rawreg::Sz(command), cmd->bytes);
    // Under Wine the class root is HKLM\Software\Classes; on Windows the entry lands there too when
    // HKCU\Software\Classes has no key of that name.
    EXPECT_TRUE(rawreg::KeyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + verbKey));

    SetExplorerMenuEntry(kExplorerVerb, kExplorerCaption, false);

    EXPECT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, verbKey));
    EXPECT_TRUE(rawreg::KeyExists(HKEY_CLASSES_ROOT, "Folder\\shell"));
}
