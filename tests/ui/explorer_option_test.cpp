// "Add to explorer menu" on the main window: ticking it writes the Explorer folder entry for this
// executable, unticking it removes the entry with everything below it. The program's verb is one
// fixed key for the whole test run: these tests hold the ctest resource lock "explorer_verb_purgewell".
#include "../shell/RawReg.h"
#include "tests/support/MainFormFixture.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vcl;

namespace
{

const std::string kVerbKey = "Folder\\shell\\purgewell";

class ExplorerOption : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kVerbKey.c_str());
        // Another program's verb beside ours, which must never be touched.
        sibling = "Folder\\shell\\" + rawreg::UniqueName("other");
        rawreg::Write(HKEY_CLASSES_ROOT, sibling, nullptr, REG_SZ, rawreg::Sz("&Other"));
        MainFormFixture::SetUp();
        ASSERT_FALSE(f->cbExplorer->Checked());
        ASSERT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, kVerbKey)); // creating the window wrote nothing
    }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kVerbKey.c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, sibling.c_str());
    }
    // A click as the user makes it: the button's own click message.
    void UserClick() { SendMessageA(f->cbExplorer->Handle(), BM_CLICK, 0, 0); }
    void ExpectTheEntryOfThisExecutable()
    {
        auto caption = rawreg::Read(HKEY_CLASSES_ROOT, kVerbKey, nullptr);
        auto command = rawreg::Read(HKEY_CLASSES_ROOT, kVerbKey + "\\command", nullptr);
        ASSERT_TRUE(caption.has_value());
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), caption->type);
        EXPECT_EQ(rawreg::Sz("&Purgewell"), caption->bytes);
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), command->type);
        EXPECT_EQ(rawreg::Sz(rawreg::ExpectedCommand(rawreg::RunningExePath())), command->bytes);
    }
    void ExpectTheSiblingUntouched()
    {
        auto other = rawreg::Read(HKEY_CLASSES_ROOT, sibling, nullptr);
        ASSERT_TRUE(other.has_value());
        EXPECT_EQ(rawreg::Sz("&Other"), other->bytes);
    }

    std::string sibling;
};

TEST_F(ExplorerOption, TickingWritesBothKeysWithTheRunningExecutable)
{
    const std::pair<const char*, std::function<void()>> ticks[] = {
        {"the user's click", [this] { UserClick(); }},
        {"set from code, as the saved options are loaded", [this] { f->cbExplorer->SetChecked(true); }},
    };
    for (const auto& [how, tick] : ticks) {
        SCOPED_TRACE(how);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kVerbKey.c_str());
        f->cbExplorer->SetChecked(false);
        tick();
        EXPECT_TRUE(f->cbExplorer->Checked());
        ExpectTheEntryOfThisExecutable();
        ExpectTheSiblingUntouched();
    }
}

TEST_F(ExplorerOption, UntickingRemovesTheVerbKeyWithEverythingBelowIt)
{
    UserClick();
    // Keys that others added below ours go with it.
    rawreg::CreateKey(HKEY_CLASSES_ROOT, kVerbKey + "\\command\\extra");
    rawreg::CreateKey(HKEY_CLASSES_ROOT, kVerbKey + "\\ddeexec\\topic");
    UserClick();
    EXPECT_FALSE(f->cbExplorer->Checked());
    EXPECT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, kVerbKey));
    EXPECT_TRUE(rawreg::KeyExists(HKEY_CLASSES_ROOT, "Folder\\shell"));
    ExpectTheSiblingUntouched();
    // Ticked again, the entry comes back whole.
    UserClick();
    ExpectTheEntryOfThisExecutable();
    EXPECT_EQ(1u, rawreg::SubKeyCount(HKEY_CLASSES_ROOT, kVerbKey)); // the command key only
}

TEST_F(ExplorerOption, UntickingWithNoEntryDoesNothing)
{
    UserClick();
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kVerbKey.c_str()); // removed behind the program's back
    DWORD verbs = rawreg::SubKeyCount(HKEY_CLASSES_ROOT, "Folder\\shell");
    UserClick();
    EXPECT_FALSE(f->cbExplorer->Checked());
    EXPECT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, kVerbKey));
    EXPECT_EQ(verbs, rawreg::SubKeyCount(HKEY_CLASSES_ROOT, "Folder\\shell"));
    ExpectTheSiblingUntouched();
}

} // namespace
