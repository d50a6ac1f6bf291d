// The commands that open documents and web pages: "Eula.rtf" and "HelpFile.chm" are looked for beside
// the executable only (this test's own folder), and only a file of that name counts; the link label,
// Help, "Homepage" and the "PURCHASE" label open their addresses.
// The documents lie in the folder of this test executable, which every test case shares: the cases
// hold the ctest resource lock "document_handlers", which also keeps them apart from every other test
// that points the shell's handlers at a recorder (prefix-wide state).
#include "base/AnsiText.h"
#include "base/Brand.h"
#include "shell/uGen.h"
#include "tests/support/RecordedOpens.h"
#include "ui/uFrmAbout.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
    return s;
}

// Where CMake put this test; Wine maps the build tree onto drive Z:.
std::string ExeFolder()
{
    std::string folder = std::string("Z:") + PURGEWELL_TEST_BIN_DIR + "\\";
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return folder;
}

// The program's folder as the shell records it here (this test's folder has an ASCII name).
std::string AppFolder()
{
    return base::NarrowAnsi(GetAppFolder());
}

const char* const kDocuments[] = {"Eula.rtf", "HelpFile.chm"};

void RemoveEntry(const std::string& path)
{
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    RemoveDirectoryA(path.c_str());
}

void MakeFile(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << path;
    DWORD written = 0;
    WriteFile(h, "{\\rtf1 }", 8, &written, nullptr);
    CloseHandle(h);
}

class Documents : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Application.Initialize();
        Application.SetTitle("Purgewell");
        Application.CreateForm(Form1);
        Application.CreateForm(FrmAbout);
        f = Form1;
        RemoveDocuments(); // a run that crashed may have left some behind
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        elsewhere = std::string(temp) + "purgewell_docs_" + std::to_string(GetCurrentProcessId()) + "\\";
        ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), nullptr));
        ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.c_str())); // never the executable's folder
    }
    void TearDown() override
    {
        RemoveDocuments();
        SetCurrentDirectoryA(ExeFolder().c_str());
        for (const char* name : kDocuments)
            RemoveEntry(elsewhere + name);
        RemoveDirectoryA(elsewhere.c_str());
    }
    static void RemoveDocuments()
    {
        for (const char* name : kDocuments)
            RemoveEntry(ExeFolder() + name);
    }

    TForm1* f = nullptr;
    std::string elsewhere; // the current folder during the test
    RecordedOpens opens;
};

TEST_F(Documents, TheExecutablesFolderIsThisTestsOwn)
{
    std::string folder = AppFolder();
    EXPECT_EQ(Lower(ExeFolder()), Lower(folder));
    EXPECT_NE(Lower(elsewhere), Lower(folder)); // the current folder plays no part
}

enum Entry { kNothing, kFile, kFolder };

struct DocumentCase {
    const char* what;
    Entry besideExe;
    Entry inCurrentFolder;
    bool opened;
};

TEST_F(Documents, OpenedOnlyWhenAFileOfThatNameIsBesideTheExecutable)
{
    const DocumentCase cases[] = {
        {"file beside the executable", kFile, kNothing, true},
        {"nothing anywhere", kNothing, kNothing, false},
        {"a folder of that name beside the executable", kFolder, kNothing, false},
        {"a file of that name in the current folder only", kNothing, kFile, false},
        {"a folder beside the executable, a file in the current folder", kFolder, kFile, false},
    };
    const std::pair<TMenuItem*, const char*> commands[] = {{f->OpenEula1, "Eula.rtf"}, {f->HelpFile1, "HelpFile.chm"}};
    for (const DocumentCase& c : cases) {
        for (auto [item, name] : commands) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            RemoveDocuments();
            RemoveEntry(elsewhere + name);
            for (auto [entry, folder] : {std::pair{c.besideExe, ExeFolder()}, {c.inCurrentFolder, elsewhere}}) {
                if (entry == kFile) {
                    MakeFile(folder + name);
                } else if (entry == kFolder) {
                    ASSERT_TRUE(CreateDirectoryA((folder + name).c_str(), nullptr));
                }
            }
            // The menu command as the user picks it.
            const std::vector<std::string> targets = opens.During([&, item = item] { item->Click(); });
            std::vector<std::string> expected;
            if (c.opened)
                expected.push_back(AppFolder() + name);
            EXPECT_EQ(expected, targets);
            if (c.opened && !targets.empty()) {
                EXPECT_EQ(Lower(ExeFolder() + name), Lower(targets[0])); // the full path
            }
        }
    }
}

TEST_F(Documents, EachCommandOpensItsOwnDocument)
{
    MakeFile(ExeFolder() + "Eula.rtf");
    // The help file is missing: nothing, not the licence.
    EXPECT_TRUE(opens.During([&] { f->HelpFile1->Click(); }).empty());
    for (int time = 0; time < 2; ++time) // every time it is picked
        EXPECT_EQ(std::vector<std::string>{AppFolder() + "Eula.rtf"}, opens.During([&] { f->OpenEula1->Click(); }));
}

TEST_F(Documents, AFileThatGoesAwayIsNoLongerOpened)
{
    MakeFile(ExeFolder() + "HelpFile.chm");
    EXPECT_EQ(std::vector<std::string>{AppFolder() + "HelpFile.chm"}, opens.During([&] { f->HelpFile1->Click(); }));
    RemoveDocuments();
    EXPECT_TRUE(opens.During([&] { f->HelpFile1->Click(); }).empty());
}

// A key as the keyboard delivers it to the focused control: through the application's pump.
void PressKey(HWND focus, WPARAM key)
{
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
    Application.ProcessMessages();
}

TEST_F(Documents, F1OpensTheHelpFileFromAnyControl)
{
    MakeFile(ExeFolder() + "HelpFile.chm");
    MakeFile(ExeFolder() + "Eula.rtf");
    const std::vector<std::string> help{AppFolder() + "HelpFile.chm"};
    for (TWinControl* control : {static_cast<TWinControl*>(f->edDir), static_cast<TWinControl*>(f->Delete),
                                 static_cast<TWinControl*>(f->cbRecurse), static_cast<TWinControl*>(f->PC1)}) {
        SCOPED_TRACE(control->Name());
        EXPECT_EQ(help, opens.During([&] { PressKey(control->Handle(), VK_F1); }));
    }
    // As "Help File" does: nothing when the help file is missing; the menu shows the key.
    RemoveEntry(ExeFolder() + "HelpFile.chm");
    EXPECT_TRUE(opens.During([&] { PressKey(f->edDir->Handle(), VK_F1); }).empty());
    EXPECT_EQ(VK_F1, f->HelpFile1->ShortCut());
    char text[64] = {};
    GetMenuStringA(f->MainMenu1->Handle(), f->HelpFile1->Command(), text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ("&Help File\tF1", text);
    // Other keys open nothing.
    MakeFile(ExeFolder() + "HelpFile.chm");
    EXPECT_TRUE(opens.During([&] { PressKey(f->edDir->Handle(), VK_F2); }).empty());
}

// A user's click on a label: the button press that the label reports to its window.
void UserClick(TControl* label)
{
    SendMessageA(label->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(label->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

TEST_F(Documents, LinkLabelAndHelpHomepageOpenTheSameAddress)
{
    const std::vector<std::string> fromLabel = opens.During([] { UserClick(FrmAbout->Label4); });
    const std::vector<std::string> fromMenu = opens.During([&] { f->Homepage1->Click(); });
    EXPECT_EQ(std::vector<std::string>{HomePageUrl}, fromLabel);
    EXPECT_EQ(fromLabel, fromMenu);
    EXPECT_EQ(std::vector<std::string>{FrmAbout->Label4->Caption()}, fromLabel); // the address the link shows
}

TEST_F(Documents, PurchaseLabelOpensThePurchasePage)
{
    EXPECT_EQ(std::vector<std::string>{PurchasePageUrl}, opens.During([&] { UserClick(f->Label2); }));
    EXPECT_NE(std::string(HomePageUrl), std::string(PurchasePageUrl));
}

} // namespace
