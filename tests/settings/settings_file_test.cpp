// Settings.ini beside the executable, against the real main window: what each stored value does to a
// control, the order in which the controls are visited, and what a save writes and keeps.
#include "settings/Settings.h"
#include "tests/support/SettingsFileBesideExe.h"
#include "tests/support/TempTree.h"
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
        for (TCheckBox* box :
             {f->cbSkipMain, f->cbWorkBackg, f->cbReduceMem, f->cbBeep, f->cbBalloons, f->cbExit, f->cbExplorer})
            EXPECT_FALSE(box->Checked()) << box->Name();
        EXPECT_TRUE(f->cbConfirm->Checked()); // asks before deleting unless told not to
        EXPECT_TRUE(f->cbRecurse->Checked()); // a first run deletes the whole folder, as the window says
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
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Settings2]\r\nRadioButton1=0\r\nRadioButton2=0\r\nRadioButton4=-1\r\n"));
    LoadSettings(*Form1);
    EXPECT_FALSE(f->RadioButton1->Checked());
    EXPECT_FALSE(f->RadioButton2->Checked()); // a stored zero selects nothing either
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
    EXPECT_TRUE(f->cbRecurse->Checked()); // as designed: "yes" means nothing
    EXPECT_FALSE(f->cbSkipMain->Checked());
    EXPECT_TRUE(f->cbWorkBackg->Checked());
    EXPECT_FALSE(f->cbReduceMem->Checked());
    EXPECT_TRUE(f->cbBeep->Checked());
    EXPECT_TRUE(f->cbBalloons->Enabled());
    EXPECT_TRUE(f->cbBalloons->Checked());
    EXPECT_FALSE(f->cbExit->Checked());
    EXPECT_TRUE(f->RadioButton4->Checked());
}

TEST_F(SettingsFile, ASaveWithoutWorkInBackgroundWritesEightCheckBoxesAndFiveRadioButtonsAndTheMethod)
{
    CreateMainForm();
    f->cbSkipMain->SetChecked(true);
    f->cbExit->SetChecked(true);
    SaveSettings(*Form1);
    // An empty extension list writes no section.
    const std::vector<std::string> expected = {
        "[Settings]",     "cbRecurse=-1",    "cbSkipMain=-1",  "cbWorkBackg=0", "cbReduceMem=0",   "cbBeep=0",
        "cbExit=-1",      "cbExplorer=0",    "cbConfirm=-1",   "[Settings2]",   "RadioButton1=-1", "RadioButton2=0",
        "RadioButton3=0", "RadioButton4=-1", "RadioButton5=0", "cb=0",          "Passes=3",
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
        "cbRecurse=-1", "cbSkipMain=0", "cbWorkBackg=-1", "cbReduceMem=0", "cbBeep=0",
        "cbExit=0",     "cbExplorer=0", "cbConfirm=-1",   "cbBalloons=-1",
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
    const std::vector<std::string> radios = {
        "RadioButton4=-1", "RadioButton9=x", "RadioButton1=-1", "RadioButton2=0", "RadioButton3=0",
        "RadioButton5=0",  "cb=0",           "Passes=3"};
    EXPECT_EQ(radios, SectionLines("Settings2"));
}

// The list's entries as it shows them, top to bottom.
std::vector<std::string> ListItems(const TListBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->Count(); ++i)
        items.push_back(list->Item(i));
    return items;
}

// The Deletion and Filters pages as a user leaves them, saved, then read back by a window in its designed
// state: the method, its list's choice, the pass count and the extension list in its order.
TEST_F(SettingsFile, TheDeletionAndFiltersChoicesAreSavedAndReadBack)
{
    CreateMainForm();
    const struct Case {
        TRadioButton* method;
        int scheme, passes;
        bool onlyExtensions;
        std::vector<std::string> typed; // into the entry field, each added with "Add"
        std::vector<std::string> settings2, extensions;
    } cases[] = {
        {f->RadioButton2,
         1,
         12,
         true,
         {".log", "*.TMP", ".", "caf\xe9.d\xe9j\xe0"},
         {"RadioButton1=0", "RadioButton2=-1", "RadioButton3=0", "RadioButton4=0", "RadioButton5=-1", "cb=1",
          "Passes=12"},
         {"Ext1=.d\xe9j\xe0", "Ext2=.", "Ext3=.tmp", "Ext4=.log"}},
        {f->RadioButton3,
         0,
         35,
         false,
         {".bak"},
         {"RadioButton1=0", "RadioButton2=0", "RadioButton3=-1", "RadioButton4=-1", "RadioButton5=0", "cb=0",
          "Passes=35"},
         {"Ext1=.bak"}},
        {f->RadioButton1,
         1,
         1,
         true,
         {},
         {"RadioButton1=-1", "RadioButton2=0", "RadioButton3=0", "RadioButton4=0", "RadioButton5=-1", "cb=1",
          "Passes=1"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method->Name());
        ASSERT_TRUE(SettingsFileBesideExe::Write(""));
        c.method->SetChecked(true);
        f->cb->SetItemIndex(c.scheme);
        f->udPasses->SetPosition(c.passes);
        (c.onlyExtensions ? f->RadioButton5 : f->RadioButton4)->SetChecked(true);
        f->Lb->Clear();
        for (const std::string& typed : c.typed) {
            f->Edit1->SetText(typed);
            f->Button1->Click();
        }
        const std::vector<std::string> shown = ListItems(f->Lb);
        SaveSettings(*Form1);
        EXPECT_EQ(c.settings2, SectionLines("Settings2"));
        EXPECT_EQ(c.extensions, SectionLines("Extensions"));

        // Back to the designed state, then loaded as at start.
        f->RadioButton1->SetChecked(true);
        f->RadioButton4->SetChecked(true);
        f->cb->SetItemIndex(0);
        f->udPasses->SetPosition(3);
        f->Lb->Clear();
        LoadSettings(*Form1);
        EXPECT_TRUE(c.method->Checked());
        EXPECT_EQ(c.scheme, f->cb->ItemIndex());
        EXPECT_EQ(c.passes, f->udPasses->Position());
        EXPECT_EQ(std::to_string(c.passes), f->edPasses->Text());
        EXPECT_EQ(c.method == f->RadioButton2, f->cb->Enabled()); // its handler ran
        // The passes only for "Custom Randomized".
        EXPECT_EQ(c.method == f->RadioButton2 && c.scheme == 1, f->udPasses->Enabled());
        EXPECT_EQ(c.onlyExtensions, f->RadioButton5->Checked());
        EXPECT_EQ(c.onlyExtensions, f->Edit1->Enabled());
        EXPECT_EQ(shown, ListItems(f->Lb));
    }
}

TEST_F(SettingsFile, StartUpReadsTheMethodThePassesAndTheExtensionList)
{
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Settings2]\r\nRadioButton2=-1\r\nRadioButton5=-1\r\ncb=1\r\n"
                                             "Passes=20\r\n[Extensions]\r\nExt1=.tmp\r\nExt2=*.log\r\n"));
    CreateMainForm();
    EXPECT_TRUE(f->RadioButton2->Checked());
    EXPECT_FALSE(f->RadioButton1->Checked());
    EXPECT_TRUE(f->cb->Enabled());
    EXPECT_EQ(1, f->cb->ItemIndex());
    EXPECT_EQ(20, f->udPasses->Position());
    EXPECT_TRUE(f->RadioButton5->Checked());
    EXPECT_TRUE(f->Lb->Enabled());
    EXPECT_TRUE(f->udPasses->Enabled());
    EXPECT_EQ((std::vector<std::string>{".tmp", ".log"}), ListItems(f->Lb)); // "*.log" is ".log"
}

// A list's choice or a pass count that means nothing leaves the control as it is.
TEST_F(SettingsFile, AMethodChoiceOrPassCountOutOfRangeIsNotRead)
{
    CreateMainForm();
    const struct {
        const char* stored;
        int scheme, passes; // read as, from 0 and 3
    } cases[] = {
        {"1", 1, 1},   {"0", 0, 3},   {"2", 0, 2},  {"-1", 0, 3},  {"", 0, 3},    {"x", 0, 3},
        {"35", 0, 35}, {"1.0", 0, 3}, {"36", 0, 3}, {" 7 ", 0, 7}, {"1E1", 0, 3}, {"007", 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        f->cb->SetItemIndex(0);
        f->udPasses->SetPosition(3);
        const std::string value = c.stored;
        ASSERT_TRUE(SettingsFileBesideExe::Write("[Settings2]\r\ncb=" + value + "\r\nPasses=" + value + "\r\n"));
        LoadSettings(*Form1);
        EXPECT_EQ(c.scheme, f->cb->ItemIndex());
        EXPECT_EQ(c.passes, f->udPasses->Position());
    }
}

// Missing numbers, empty values, an extension listed twice, a key written twice and keys of no entry:
// what can be read is, in number order, as "Add" would take it (a value without a dot is an extension).
TEST_F(SettingsFile, ADamagedExtensionSectionLoadsWhatItCan)
{
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Extensions]\r\nExt3=.c\r\njunk=.zzz\r\nExt1= .a \r\nExt2=\r\n"
                                             "Ext5=noDot\r\nExt4=.A\r\nExt01=.lead\r\next6=.six\r\nExt7=.c\r\n"
                                             "Ext1=.again\r\nExt0=.zero\r\nExt8x=.bad\r\nExt12=.\r\n"
                                             "Ext=.none\r\nExt99999999999=.huge\r\n"));
    CreateMainForm();
    EXPECT_EQ((std::vector<std::string>{".a", ".c", ".nodot", ".six", "."}), ListItems(f->Lb));

    // A section without one entry's key leaves the list as it is.
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Extensions]\r\njunk=.zzz\r\n"));
    LoadSettings(*Form1);
    EXPECT_EQ((std::vector<std::string>{".a", ".c", ".nodot", ".six", "."}), ListItems(f->Lb));
}

// A list of twenty thousand entries, as a user's tool may leave it: all of it is read, in order, quoted
// values as the profile calls read them, and a save writes the same entries back in the same order.
TEST_F(SettingsFile, ALongListLoadsWholeAndSavesBackInOrder)
{
    std::string text = "[Extensions]\r\n";
    std::vector<std::string> expected;
    for (int i = 1; i <= 20000; ++i) {
        const std::string extension = ".e" + std::to_string(i);
        text += "Ext" + std::to_string(i) + "=" + (i % 1000 == 0 ? "\"" + extension + "\"" : extension) + "\r\n";
        expected.push_back(extension);
    }
    ASSERT_TRUE(SettingsFileBesideExe::Write(text));
    CreateMainForm();
    EXPECT_EQ(expected, ListItems(f->Lb));
    EXPECT_EQ(expected, f->Lb->Items());
    SaveSettings(*Form1);
    const auto lines = SectionLines("Extensions");
    ASSERT_EQ(20000u, lines.size());
    EXPECT_EQ("Ext1=.e1", lines.front());
    EXPECT_EQ("Ext1000=.e1000", lines[999]); // the quotes were no part of the entry
    EXPECT_EQ("Ext20000=.e20000", lines.back());
}

// A shorter list saved over a longer one: the keys beyond it go; the section's other keys, and every
// other section, stay.
TEST_F(SettingsFile, ASaveTakesStaleEntriesOutAndKeepsOtherKeys)
{
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Extensions]\r\nExt1=.old1\r\nnote=by hand\r\nExt2=.old2\r\n"
                                             "Ext01=.kept\r\next3=.old3\r\nExt3=.twice\r\n[Other]\r\nx=1\r\n"));
    CreateMainForm();
    ASSERT_EQ((std::vector<std::string>{".old1", ".old2", ".old3"}), ListItems(f->Lb));
    f->Lb->Clear();
    f->Lb->AddItem(".new");
    SaveSettings(*Form1);
    EXPECT_EQ((std::vector<std::string>{"Ext1=.new", "note=by hand", "Ext01=.kept"}), SectionLines("Extensions"));
    EXPECT_EQ("1", SettingsFileBesideExe::Value("Other", "x"));

    f->Lb->Clear();
    SaveSettings(*Form1);
    EXPECT_EQ((std::vector<std::string>{"note=by hand", "Ext01=.kept"}), SectionLines("Extensions"));
    EXPECT_EQ("1", SettingsFileBesideExe::Value("Other", "x"));
    EXPECT_EQ("0", SettingsFileBesideExe::Value("Settings2", "cb"));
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

// What the save does not write stays as it was, to the byte: blank lines, blanks around "=", comments, line
// ends of either kind, a last line without one; so does a line of its own that already holds its value.
// Its keys go in as the profile calls put them: in place, or after the last line of their section.
TEST_F(SettingsFile, ASaveChangesOnlyTheLinesOfItsOwnKeys)
{
    ASSERT_TRUE(SettingsFileBesideExe::Write("; by hand\n\n[Other]\r\nfoo = bar\r\n\r\n[settings]\r\n"
                                             "  cbRecurse = 0  \r\ncbSkipMain = 0\nmine=1\n; end of mine\r\n\r\n\r\n"
                                             "[Tail]\r\nx=\"quoted\"\r\nlast"));
    CreateMainForm();
    f->cbRecurse->SetChecked(true);
    SaveSettings(*Form1);
    EXPECT_EQ("; by hand\n\n[Other]\r\nfoo = bar\r\n\r\n[settings]\r\ncbRecurse=-1\r\ncbSkipMain = 0\nmine=1\n"
              "; end of mine\r\ncbWorkBackg=0\r\ncbReduceMem=0\r\ncbBeep=0\r\ncbExit=0\r\ncbExplorer=0\r\n"
              "cbConfirm=-1\r\n\r\n\r\n[Tail]\r\nx=\"quoted\"\r\nlast\r\n[Settings2]\r\nRadioButton1=-1\r\n"
              "RadioButton2=0\r\nRadioButton3=0\r\nRadioButton4=-1\r\nRadioButton5=0\r\ncb=0\r\nPasses=3\r\n",
              SettingsFileBesideExe::Read().value_or("(missing)"));
}

// A read-only file is one the user froze: the save is refused, and the file keeps its bytes and its mark.
TEST_F(SettingsFile, AReadOnlyFileFailsTheSaveAndStaysAsItWas)
{
    const std::string old = "[Settings]\r\ncbRecurse=0\r\n[Other]\r\nkept = yes\r\n";
    ASSERT_TRUE(SettingsFileBesideExe::Write(old));
    ASSERT_TRUE(SetFileAttributesW(SettingsFileBesideExe::Path().c_str(), FILE_ATTRIBUTE_READONLY));
    CreateMainForm();
    f->cbRecurse->SetChecked(true);
    EXPECT_THROW(SaveSettings(*Form1), SettingsWriteError);
    EXPECT_EQ(old, SettingsFileBesideExe::Read().value_or("(missing)"));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY),
              GetFileAttributesW(SettingsFileBesideExe::Path().c_str()) & FILE_ATTRIBUTE_READONLY);
}

// The new text takes the old file's place with the old file's hidden mark: a user who hid it finds it hidden.
TEST_F(SettingsFile, ASaveKeepsTheFileHidden)
{
    ASSERT_TRUE(SettingsFileBesideExe::Write("[Settings]\r\ncbRecurse=0\r\n"));
    ASSERT_TRUE(SetFileAttributesW(SettingsFileBesideExe::Path().c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(GetFileAttributesW(SettingsFileBesideExe::Path().c_str()) & FILE_ATTRIBUTE_HIDDEN);
    CreateMainForm();
    f->cbRecurse->SetChecked(true);
    SaveSettings(*Form1);
    EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings", "cbRecurse"));
    const DWORD attributes = GetFileAttributesW(SettingsFileBesideExe::Path().c_str());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
}

// A file a user saved as Unicode (UTF-16 with its mark) is saved back as Unicode, what others wrote in it
// kept, and read back as before.
TEST_F(SettingsFile, AUnicodeFileStaysUnicode)
{
    auto utf16 = [](const std::wstring& text) {
        std::string bytes = "\xFF\xFE";
        for (wchar_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        return bytes;
    };
    ASSERT_TRUE(
        SettingsFileBesideExe::Write(utf16(L"[Other]\r\nname=caf\u00e9 \u0444\r\n[Settings]\r\ncbRecurse=0\r\n")));
    CreateMainForm();
    f->cbRecurse->SetChecked(true);
    f->Lb->AddItem(".d\xe9j\xe0");
    SaveSettings(*Form1);
    EXPECT_EQ(utf16(L"[Other]\r\nname=caf\u00e9 \u0444\r\n[Settings]\r\ncbRecurse=-1\r\ncbSkipMain=0\r\n"
                    L"cbWorkBackg=0\r\ncbReduceMem=0\r\ncbBeep=0\r\ncbExit=0\r\ncbExplorer=0\r\ncbConfirm=-1\r\n"
                    L"[Settings2]\r\nRadioButton1=-1\r\nRadioButton2=0\r\nRadioButton3=0\r\nRadioButton4=-1\r\n"
                    L"RadioButton5=0\r\ncb=0\r\nPasses=3\r\n[Extensions]\r\nExt1=.d\u00e9j\u00e0\r\n"),
              SettingsFileBesideExe::Read().value_or("(missing)"));

    f->cbRecurse->SetChecked(false);
    f->Lb->Clear();
    LoadSettings(*Form1);
    EXPECT_TRUE(f->cbRecurse->Checked());
    EXPECT_EQ((std::vector<std::string>{".d\xe9j\xe0"}), ListItems(f->Lb));
}

// A Settings.ini.new someone left in the program's folder (a portable folder is often the user's to
// write) as a Linux link, or a hard link, to a file elsewhere: saves never open it, the file elsewhere
// keeps its bytes and gains no name, the settings file is a file of its own, and the leftover stays.
TEST_F(SettingsFile, ALeftoverSettingsIniNewThatIsALinkIsNeverWrittenThrough)
{
    CreateMainForm();
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "a hard link" : "a Linux link");
        TempTree elsewhere;
        elsewhere.MakeFile(L"victim.txt");
        const std::wstring victim = Widen(elsewhere.Path("victim.txt"));
        const std::wstring leftover = SettingsFileBesideExe::Path() + L".new";
        std::string why;
        ASSERT_TRUE(MakeUnixLinkAt(leftover, victim, hard, why)) << why;
        const DWORD names = LinkCount(victim);
        for (int save = 0; save < 3; ++save) {
            f->cbRecurse->SetChecked(save % 2 == 0);
            SaveSettings(*Form1);
        }
        EXPECT_EQ("-1", SettingsFileBesideExe::Value("Settings", "cbRecurse"));
        EXPECT_EQ("data", AllBytes(victim));
        EXPECT_EQ(names, LinkCount(victim));
        EXPECT_EQ(1u, LinkCount(SettingsFileBesideExe::Path()));
        EXPECT_EQ("data", AllBytes(leftover)) << "the leftover is still the link it was";
        ASSERT_TRUE(RemoveUnixEntry(leftover, why)) << why;
        EXPECT_EQ(1u, LinkCount(victim));
        EXPECT_EQ("data", AllBytes(victim));
        // The next case starts without a settings file, and a link a faulty save made of it goes as a link.
        ASSERT_TRUE(RemoveUnixEntry(SettingsFileBesideExe::Path(), why)) << why;
    }
}

} // namespace
