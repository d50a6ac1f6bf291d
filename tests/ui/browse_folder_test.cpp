// The folder-browse dialog behind "..." and "Select Directory", driven as a user drives it: the real
// system dialog opens, and a hook cancels it or chooses a folder and presses OK.
#include "tests/support/MainFormFixture.h"
#include "tests/support/TempTree.h"
#include "tests/ui/BrowseDialogDriver.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

class BrowseFolder : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        f->Show();
    }
};

TEST_F(BrowseFolder, CancellingPutsThePlaceholderInPlaceOfATypedPath)
{
    BrowseDialogDriver driver; // cancels
    f->edDir->SetText("C:\\typed by the user");
    f->opnFld->Click();
    ASSERT_EQ(1u, driver.dialogs.size());
    EXPECT_EQ("<DIR>", f->edDir->Text());

    // The dialog as the program asks for it: owned by the window with the taskbar entry, the title
    // above the tree, no edit box.
    const auto& dialog = driver.dialogs[0];
    EXPECT_EQ(Application.Handle(), dialog.owner);
    EXPECT_NE(dialog.texts.end(), std::find(dialog.texts.begin(), dialog.texts.end(), "Select a folder"));
    EXPECT_FALSE(dialog.hasVisibleEdit);
}

TEST_F(BrowseFolder, AChosenFolderComesBackAsTheSystemFormsIt)
{
    TempTree tree{TempTree::Place::QuietFolder};
    tree.MakeDir(L"chosen");
    const std::pair<std::string, std::string> cases[] = {
        {tree.Path("chosen"), tree.Path("chosen")}, // no trailing backslash
        {tree.Path("chosen") + "\\", tree.Path("chosen")},
        {"C:\\", "C:\\"}, // a drive root keeps its backslash
    };
    for (const auto& [chosen, field] : cases) {
        SCOPED_TRACE(chosen);
        BrowseDialogDriver driver(chosen);
        f->edDir->SetText("<DIR>");
        f->opnFld->Click();
        ASSERT_EQ(1u, driver.dialogs.size());
        EXPECT_EQ(field, f->edDir->Text());
    }
}

TEST_F(BrowseFolder, OpensAtTheFolderInTheFieldWhenItHoldsOne)
{
    TempTree tree{TempTree::Place::QuietFolder};
    tree.MakeDir(L"start");
    tree.MakeDir(L"start\\here");
    const std::string folder = tree.Path("start\\here");
    const struct {
        std::string field;
        bool atFolder;
    } cases[] = {
        {folder, true},
        {"  " + folder + "\\ ", true}, // blanks around it, as the erase command trims them
        {"<DIR>", false},
        {tree.Path("start\\missing"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        BrowseDialogDriver driver; // looks, then cancels
        f->edDir->SetText(c.field);
        f->opnFld->Click();
        ASSERT_EQ(1u, driver.dialogs.size());
        const std::vector<std::wstring>& openedAt = driver.dialogs[0].openedAt;
        EXPECT_EQ(c.atFolder, BrowseDialogDriver::IsFolder(openedAt, std::wstring(folder.begin(), folder.end())))
            << testing::PrintToString(openedAt);
        if (!c.atFolder) {
            EXPECT_LE(openedAt.size(), 1u) << "not at the tree's root (the desktop)";
        }
    }
}

TEST_F(BrowseFolder, AnItemWithoutAFileSystemPathGivesThePlaceholder)
{
    LPITEMIDLIST computer = nullptr; // "My Computer": a shell folder with no path of its own
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer));
    {
        BrowseDialogDriver driver(computer);
        f->edDir->SetText("C:\\typed");
        f->opnFld->Click();
        ASSERT_EQ(1u, driver.dialogs.size());
    }
    CoTaskMemFree(computer);
    EXPECT_EQ("<DIR>", f->edDir->Text());
}

TEST_F(BrowseFolder, BrowseForFolderLeavesTheOutputAloneUnlessAFolderWasChosen)
{
    std::wstring folder = L"untouched";
    {
        BrowseDialogDriver driver;
        EXPECT_FALSE(BrowseForFolder(folder, "Any title"));
        ASSERT_EQ(1u, driver.dialogs.size());
        const auto& texts = driver.dialogs[0].texts;
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Any title"));
    }
    EXPECT_EQ(L"untouched", folder);
    {
        BrowseDialogDriver driver("C:\\windows");
        EXPECT_TRUE(BrowseForFolder(folder, "Any title"));
    }
    EXPECT_EQ(L"C:\\windows", folder);
}

TEST_F(BrowseFolder, SelectDirectoryFillsTheFieldAndLeavesTheSettingsPageInFront)
{
    f->PC1->SetActivePage(f->TabSheet2);
    {
        BrowseDialogDriver driver("C:\\windows");
        // The menu choice as the window receives it.
        SendMessageA(f->Handle(), WM_COMMAND, f->SelectDirectory1->Command(), 0);
        ASSERT_EQ(1u, driver.dialogs.size());
    }
    EXPECT_EQ("C:\\windows", f->edDir->Text());
    EXPECT_EQ(f->TabSheet2, f->PC1->ActivePage());
    {
        BrowseDialogDriver driver; // cancelled from the menu: the placeholder, the page stays
        SendMessageA(f->Handle(), WM_COMMAND, f->SelectDirectory1->Command(), 0);
        ASSERT_EQ(1u, driver.dialogs.size());
    }
    EXPECT_EQ("<DIR>", f->edDir->Text());
    EXPECT_EQ(f->TabSheet2, f->PC1->ActivePage());
}

} // namespace
