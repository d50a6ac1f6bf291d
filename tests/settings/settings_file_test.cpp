// Settings.ini beside the executable, against the real main window: what each stored value does to a
// control, the order in which the controls are visited, and what a save writes and keeps.
#include "settings/Settings.h"
#include "tests/support/SettingsFileBesideExe.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

class SettingsFile : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.SetTitle("Purgewell");
    }
    void CreateMainForm()
    {
        Application.CreateForm(Form1);
        f = Form1;
    }
    // The lines of one section of the file, in file order.
    static std::vector<std::string> SectionLines(const std::string& section)
    {
        std::vector<std::string> result;
        bool inside = false;
        for (const auto& line : SettingsFileBesideExe::Lines()) {
            if (!line.empty() && line[0] == '[')
                inside = line == "[" + section + "]";
            else if (inside)
                result.push_back(line);
        }
        return result;
    }

    SettingsFileBesideExe file; // before the form: no file of an earlier test is read
    TForm1* f = nullptr;
};

struct ReadCase {
    std::optional<std::string> stored; // nothing: the key is missing
    std::optional<bool> meaning;       // nothing: the control stays as it was
};

const ReadCase kReadCases[] = {
    {"-1", true},   {"1", true},      {"2", true}, {"1E3", true}, {"0", false}, {"0.0", false},
    {"TRUE", true}, {"false", false}, {"yes", {}}, {"on", {}},    {"", {}},     {std::nullopt, {}},
};

TEST_F(SettingsFile, EachStoredValueTicksUnticksOrLeavesTheCheckBox)
{
    CreateMainForm();
    for (const auto& c : kReadCases) {
        std::string content = "[Settings]\r\nother=1\r\n";
        if (c.stored)
            content += "cbRecurse=" + *c.stored + "\r\n";
        for (bool before : {false, true}) {
            ASSERT_TRUE(SettingsFileBesideExe::Write(content));
            f->cbRecurse->SetChecked(before);
            ReadCheckBoxSetting(f->cbRecurse, kSettingsFileName, kCheckBoxSection, "cbRecurse");
            EXPECT_EQ(c.meaning.value_or(before), f->cbRecurse->Checked())
                << "stored " << c.stored.value_or("(missing)") << ", ticked before: " << before;
        }
    }
}

TEST_F(SettingsFile, KeysAndSectionsMatchWithoutRegardToCase)
{
    CreateMainForm();
    ASSERT_TRUE(SettingsFileBesideExe::Write("[SETTINGS]\r\nCBRECURSE=-1\r\n[settings2]\r\nradiobutton1=0\r\n"));
    LoadSettings(*Form1);
    EXPECT_TRUE(f->cbRecurse->Checked());
    EXPECT_FALSE(f->RadioButton1->Checked());
}

TEST_F(SettingsFile, NoFileAndAFolderOfThatNameLeaveEveryControlAsDesigned)
{
    CreateMainForm(); // start without a file
    auto designed = [this] {
        for (TCheckBox* box : {f->cbRecurse, f->cbSkipMain, f->cbWorkBackg, f->cbReduceMem, f->cbBeep, f->cbBalloons,
                               f->cbExit, f->cbExplorer})
            EXPECT_FALSE(box->Checked()) << box->Name();
        EXPECT_TRUE(f->cbConfirm->Checked()); // asks before deleting unless told not to
        EXPECT_FALSE(f->cbBalloons->Enabled());
        EXPECT_TRUE(f->RadioButton1->Checked());
        EXPECT_TRUE(f->RadioButton4->Checked());
    };
    designed();
    ASSERT_TRUE(SettingsFileBesideExe::MakeFolderInstead());
    LoadSettings(*Form1);
    designed();
}

TEST_F(SettingsFile, AskBeforeDeletingIsReadAndSavedLikeTheOtherBoxes)
{
    CreateMainForm();
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Settings]\r\ncbConfirm=0\r\n"));
    LoadSettings(*Form1);
    EXPECT_FALSE(f->cbConfirm->Checked());
    f->cbConfirm->SetChecked(true);
    SaveSettings(*Form1);
    EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings", "cbConfirm").value_or("?"));
    f->cbConfirm->SetChecked(false);
    SaveSettings(*Form1);
    EXPECT_EQ("0", SettingsFileBesideExe::Value("Settings", "cbConfirm").value_or("?"));
}

TEST_F(SettingsFile, AStoredZeroUnticksARadioButtonWithoutSelectingAnother)
{
    CreateMainForm();
    // Were a handler of the page to run, it would change what these show.
    f->cb->SetEnabled(true);
    ASSERT_TRUE(
        SettingsFileBesideExe::Write("[Settings2]\r\nRadioButton1=0\r\nRadioButton2=-1\r\nRadioButton4=-1\r\n"));
    LoadSettings(*Form1);
    EXPECT_FALSE(f->RadioButton1->Checked());
    EXPECT_FALSE(f->RadioButton2->Checked()); // disabled: never read
    EXPECT_FALSE(f->RadioButton3->Checked());
    EXPECT_TRUE(f->RadioButton4->Checked());
    EXPECT_TRUE(f->cb->Enabled());
}

struct OrderCase {
    const char* content;
    bool workBackg, balloons, balloonsEnabled;
};

TEST_F(SettingsFile, BalloonsAreReadOnlyWhenWorkInBackgroundWasTickedBeforeThem)
{
    CreateMainForm();
    const OrderCase cases[] = {
        {"[Settings]\r\ncbWorkBackg=-1\r\ncbBalloons=-1\r\n", true, true, true},
        {"[Settings]\r\ncbBalloons=-1\r\ncbWorkBackg=-1\r\n", true, true, true}, // the file's order plays no part
        {"[Settings]\r\ncbWorkBackg=-1\r\ncbBalloons=0\r\n", true, false, true},
        {"[Settings]\r\ncbWorkBackg=0\r\ncbBalloons=-1\r\n", false, false, false},
        {"[Settings]\r\ncbBalloons=-1\r\n", false, false, false},
        {"[Settings]\r\ncbWorkBackg=maybe\r\ncbBalloons=-1\r\n", false, false, false},
    };
    for (const auto& c : cases) {
        f->cbWorkBackg->SetChecked(false);
        f->cbBalloons->SetChecked(false);
        ASSERT_TRUE(SettingsFileBesideExe::Write(c.content));
        LoadSettings(*Form1);
        EXPECT_EQ(c.workBackg, f->cbWorkBackg->Checked()) << c.content;
        EXPECT_EQ(c.balloons, f->cbBalloons->Checked()) << c.content;
        EXPECT_EQ(c.balloonsEnabled, f->cbBalloons->Enabled()) << c.content;
    }
}

TEST_F(SettingsFile, StartUpLoadsTheFileAndUnreadableValuesCostOnlyTheirKey)
{
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Settings]\r\ncbRecurse=yes\r\ncbSkipMain=\r\ncbWorkBackg=-1\r\n"
                                             "cbReduceMem=\x01\xff\r\ncbBeep=1E3\r\ncbBalloons=TRUE\r\n"
                                             "cbExit=1,0\r\n[Settings2]\r\nRadioButton4=off\r\n"));
    CreateMainForm();
    EXPECT_FALSE(f->cbRecurse->Checked());
    EXPECT_FALSE(f->cbSkipMain->Checked());
    EXPECT_TRUE(f->cbWorkBackg->Checked());
    EXPECT_FALSE(f->cbReduceMem->Checked());
    EXPECT_TRUE(f->cbBeep->Checked());
    EXPECT_TRUE(f->cbBalloons->Enabled());
    EXPECT_TRUE(f->cbBalloons->Checked());
    EXPECT_FALSE(f->cbExit->Checked());
    EXPECT_TRUE(f->RadioButton4->Checked());
}

TEST_F(SettingsFile, ASaveWithoutWorkInBackgroundWritesEightCheckBoxesAndTwoRadioButtons)
{
    CreateMainForm();
    f->cbSkipMain->SetChecked(true);
    f->cbExit->SetChecked(true);
    SaveSettings(*Form1);
    const std::vector<std::string> expected = {
        "[Settings]", "cbRecurse=0",  "cbSkipMain=-1", "cbWorkBackg=0", "cbReduceMem=0",   "cbBeep=0",
        "cbExit=-1",  "cbExplorer=0", "cbConfirm=-1",  "[Settings2]",   "RadioButton1=-1", "RadioButton4=-1",
    };
    EXPECT_EQ(expected, SettingsFileBesideExe::Lines());
}

TEST_F(SettingsFile, BalloonsSavedLaterGoToTheEndOfTheirSectionAndStayWhenDisabledAgain)
{
    CreateMainForm();
    SaveSettings(*Form1);
    f->cbWorkBackg->SetChecked(true);
    f->cbBalloons->SetChecked(true);
    SaveSettings(*Form1);
    const std::vector<std::string> expected = {
        "cbRecurse=0", "cbSkipMain=0", "cbWorkBackg=-1", "cbReduceMem=0", "cbBeep=0",
        "cbExit=0",    "cbExplorer=0", "cbConfirm=-1",   "cbBalloons=-1",
    };
    EXPECT_EQ(expected, SectionLines("Settings"));

    // Unticking "Work in background" disables the balloon box: its stored line stays as it was.
    f->cbWorkBackg->SetChecked(false);
    SaveSettings(*Form1);
    auto after = expected;
    after[2] = "cbWorkBackg=0";
    EXPECT_EQ(after, SectionLines("Settings"));
}

TEST_F(SettingsFile, ASaveKeepsWhatOthersWroteAndReplacesItsKeysInPlace)
{
    ASSERT_TRUE(SettingsFileBesideExe::Write("; written by hand\r\n[Other]\r\nfoo=bar\r\n\r\n[Settings]\r\n"
                                             "mine=1\r\ncbRecurse=0\r\n; keep me\r\nzeta=z\r\n[Settings2]\r\n"
                                             "RadioButton4=0\r\nRadioButton9=x\r\n[Tail]\r\nlast=1\r\n"));
    CreateMainForm();
    f->cbRecurse->SetChecked(true);
    f->RadioButton4->SetChecked(true);
    SaveSettings(*Form1);

    EXPECT_EQ("bar", SettingsFileBesideExe::Value("Other", "foo"));
    EXPECT_EQ("1", SettingsFileBesideExe::Value("Settings", "mine"));
    EXPECT_EQ("z", SettingsFileBesideExe::Value("Settings", "zeta"));
    EXPECT_EQ("x", SettingsFileBesideExe::Value("Settings2", "RadioButton9"));
    EXPECT_EQ("1", SettingsFileBesideExe::Value("Tail", "last"));
    auto lines = SettingsFileBesideExe::Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("; written by hand", lines.front());
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "; keep me"));

    // Existing keys keep their place; new ones follow the section's last line.
    auto settings = SectionLines("Settings");
    ASSERT_GE(settings.size(), 4u);
    EXPECT_EQ("mine=1", settings[0]);
    EXPECT_EQ("cbRecurse=-1", settings[1]);
    EXPECT_EQ("; keep me", settings[2]);
    EXPECT_EQ("zeta=z", settings[3]);
    const std::vector<std::string> added = {"cbSkipMain=0", "cbWorkBackg=0", "cbReduceMem=0", "cbBeep=0",
                                            "cbExit=0",     "cbExplorer=0",  "cbConfirm=-1"};
    EXPECT_EQ(added, std::vector<std::string>(settings.begin() + 4, settings.end()));
    const std::vector<std::string> radios = {"RadioButton4=-1", "RadioButton9=x", "RadioButton1=-1"};
    EXPECT_EQ(radios, SectionLines("Settings2"));
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenFailsTheSaveAtItsFirstKey)
{
    CreateMainForm();
    ASSERT_TRUE(SettingsFileBesideExe::MakeFolderInstead());
    EXPECT_THROW(WriteSetting(kSettingsFileName, kCheckBoxSection, "cbRecurse", "-1"), SettingsWriteError);
    EXPECT_THROW(SaveSettings(*Form1), SettingsWriteError);
    DWORD attributes = GetFileAttributesW(SettingsFileBesideExe::Path().c_str());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(SettingsFile, ASaveWritesEveryLineWithACarriageReturnAndLineFeed)
{
    CreateMainForm();
    SaveSettings(*Form1);
    std::string bytes = SettingsFileBesideExe::Read().value_or("");
    ASSERT_FALSE(bytes.empty());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at " << i;
        }
    }
    EXPECT_EQ('\n', bytes.back());
}

} // namespace
