// Saves and starts that touch the program's own Explorer entry (Folder\shell\purgewell): ticking
// "Add to explorer menu" runs its handler, and a stored tick rewrites the entry at every start. These
// tests hold the ctest resource lock "explorer_verb_purgewell".
#include "settings/Settings.h"
#include "tests/shell/RawReg.h"
#include "tests/support/SettingsFileBesideExe.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace
{

// Checks how the window's cbExplorer box, the settings file and the registry entry under
// HKEY_CLASSES_ROOT stay in step. Each test starts with the entry deleted, may plant a stale entry
// or a settings file, then creates the main form, which loads the file and may write the entry.
// Results are read back as raw registry values or as the lines of the saved file. The form must
// come last in the preparation, because its creation is the step under test.
const std::string kVerbKey = "Folder\\shell\\purgewell";
const std::string kCommandKey = kVerbKey + "\\command";
// Names a path other than the running executable's, so a rewritten command can be told from an
// untouched one.
const std::string kStaleCommand = "\"C:\\Old place\\Purgewell.exe\" \"%1\"";

class SettingsExplorer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // An entry left by an aborted run would otherwise satisfy or spoil the checks; deleting a
        // missing key does no harm, as the result is ignored.
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kVerbKey.c_str());
        Application.Initialize();
        Application.SetTitle("Purgewell");
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CLASSES_ROOT, kVerbKey.c_str()); }

    static void WriteStaleEntry()
    {
        rawreg::Write(HKEY_CLASSES_ROOT, kVerbKey, nullptr, REG_SZ, rawreg::Sz("&Purgewell"));
        rawreg::Write(HKEY_CLASSES_ROOT, kCommandKey, nullptr, REG_SZ, rawreg::Sz(kStaleCommand));
    }
    static std::string Command()
    {
        // A missing value becomes "(none)", so a comparison fails with readable text instead of
        // dereferencing an empty optional.
        auto value = rawreg::Read(HKEY_CLASSES_ROOT, kCommandKey, nullptr);
        return value ? value->bytes : std::string("(none)");
    }

    SettingsFileBesideExe file;
};

TEST_F(SettingsExplorer, TheFirstSaveOfTheSampleWritesExactlyItsLines)
{
    Application.CreateForm(Form1);
    Form1->cbRecurse->SetChecked(true);
    // Must precede the balloon box: a save leaves out cbBalloons while that box is disabled, and
    // ticking this one enables it.
    Form1->cbWorkBackg->SetChecked(true);
    Form1->cbBalloons->SetChecked(true);
    Form1->cbBeep->SetChecked(true);
    Form1->cbExplorer->SetChecked(true);
    SaveSettings(*Form1);
    const std::vector<std::string> sample = {
        "[Settings]",     "cbRecurse=-1",   "cbSkipMain=0",    "cbWorkBackg=-1", "cbReduceMem=0", "cbBeep=-1",
        "cbBalloons=-1",  "cbExit=0",       "cbExplorer=-1",   "cbConfirm=-1",   "[Settings2]",   "RadioButton1=-1",
        "RadioButton2=0", "RadioButton3=0", "RadioButton4=-1", "RadioButton5=0", "cb=0",          "Passes=3",
    };
    EXPECT_EQ(sample, SettingsFileBesideExe::Lines());
}

TEST_F(SettingsExplorer, AStoredTickRewritesTheEntryForThisExecutableAtStart)
{
    WriteStaleEntry();
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Settings]\r\ncbExplorer=-1\r\n"));
    Application.CreateForm(Form1);
    EXPECT_TRUE(Form1->cbExplorer->Checked());
    EXPECT_EQ(rawreg::Sz(rawreg::ExpectedCommand(rawreg::RunningExePath())), Command());
    auto caption = rawreg::Read(HKEY_CLASSES_ROOT, kVerbKey, nullptr);
    ASSERT_TRUE(caption.has_value());
    EXPECT_EQ(rawreg::Sz("&Purgewell"), caption->bytes);
}

TEST_F(SettingsExplorer, AStoredTickCreatesAMissingEntryAtStart)
{
    // The word True counts as a tick just as -1 does, and no stale entry is planted, so the key
    // has to be created from nothing.
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Settings]\r\ncbExplorer=True\r\n"));
    Application.CreateForm(Form1);
    EXPECT_EQ(rawreg::Sz(rawreg::ExpectedCommand(rawreg::RunningExePath())), Command());
}

TEST_F(SettingsExplorer, AStoredZeroOrNoFileLeavesTheRegistryAlone)
{
    WriteStaleEntry();
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Settings]\r\ncbExplorer=0\r\n"));
    Application.CreateForm(Form1);
    EXPECT_FALSE(Form1->cbExplorer->Checked());
    // Shows that an unticked box neither rewrites nor removes the entry: a removal would read as
    // "(none)", a rewrite as the running executable's command.
    EXPECT_EQ(rawreg::Sz(kStaleCommand), Command());
}

TEST_F(SettingsExplorer, StartingWithoutAFileWritesNoEntry)
{
    Application.CreateForm(Form1);
    EXPECT_FALSE(rawreg::KeyExists(HKEY_CLASSES_ROOT, kVerbKey));
}

} // namespace
