// Folders reaching the path field: real drops posted to the main window and taken by the application's
// pump, and the "<DIR>" placeholder under real mouse presses.
#include "base/SysUtils.h"
#include "tests/support/MainFormFixture.h"
#include "tests/support/TempTree.h"
#include "tests/ui/DropFiles.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

class FolderSelection : public MainFormFixture
{
  protected:
    void SetUp() override { MainFormFixture::SetUp(); }

    // A drop as the shell delivers it: posted to the window, taken from the queue by the pump.
    void Drop(const std::vector<std::string>& names)
    {
        PostMessageA(f->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names)), 0);
        Application.ProcessMessages();
    }

    // A folder under the test tree whose whole path has exactly `length` characters.
    std::string FolderOfLength(size_t length, char fill)
    {
        const std::string name(length - tree.Root().size() - 1, fill);
        tree.MakeDir(Widen(name));
        const std::string path = tree.Path(name);
        EXPECT_EQ(length, path.size());
        return path;
    }

    TempTree tree{TempTree::Place::QuietFolder};
};

struct DropCase {
    const char* what;
    std::vector<std::string> names;
    std::optional<std::string> field; // nothing: the field and the page stay as they were
};

TEST_F(FolderSelection, DroppedFoldersFillThePathFieldAndBringTheMainPageToTheFront)
{
    tree.MakeDir(L"one");
    tree.MakeDir(L"two");
    tree.MakeFile(L"file.txt");
    tree.MakeFile(L"one\\inner.txt");
    const std::string one = tree.Path("one"), two = tree.Path("two"), file = tree.Path("file.txt");
    const std::string missing = tree.Path("missing");
    const DropCase cases[] = {
        {"one folder", {one}, one},
        {"two folders: the last one stays", {one, two}, two},
        {"files only", {file, tree.Path("one\\inner.txt")}, std::nullopt},
        {"a folder among files", {file, one, file}, one},
        {"a name that is nothing", {missing}, std::nullopt},
        {"a folder then a missing name", {two, missing}, two},
        {"the name as it came, backslash and all", {one + "\\"}, one + "\\"},
        {"a drive root", {"C:\\"}, std::string("C:\\")},
        {"an empty drop", {}, std::nullopt},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        f->edDir->SetText("typed");
        f->PC1->SetActivePage(f->TabSheet2);
        Drop(c.names);
        EXPECT_EQ(c.field.value_or("typed"), f->edDir->Text());
        EXPECT_EQ(c.field ? f->TabSheet1 : f->TabSheet2, f->PC1->ActivePage());
    }
    // A drop only fills the field: nothing is erased.
    EXPECT_TRUE(tree.Exists(L"one\\inner.txt"));
    EXPECT_EQ("-", f->Lbl->Caption());
}

TEST_F(FolderSelection, DroppedPathsLongerThanMaxPathArriveWhole)
{
    // Names are read with room for 32,767 characters: each long folder below has a folder at its
    // 254-character prefix, so a name cut short would name an existing folder, the wrong one to erase.
    const std::string fits = FolderOfLength(254, 'a');
    tree.MakeDir(Widen(fits.substr(tree.Root().size() + 1) + "\\b"));
    const std::string longer = fits + "\\b"; // 256 characters
    FolderOfLength(254, 'c');
    const std::string oneMore = FolderOfLength(255, 'c');
    const std::string pastMaxPath = FolderOfLength(254, 'd') + "\\" + std::string(48, 'e'); // 303 characters
    tree.MakeDir(Widen(pastMaxPath.substr(tree.Root().size() + 1)));

    const DropCase cases[] = {
        {"254 characters", {fits}, fits},
        {"256 characters", {longer}, longer},
        {"255 characters", {oneMore}, oneMore},
        {"303 characters", {pastMaxPath}, pastMaxPath},
        {"a long folder, then a shorter one", {pastMaxPath, fits}, fits},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        f->edDir->SetText("<DIR>");
        f->PC1->SetActivePage(f->TabSheet2);
        Drop(c.names);
        EXPECT_EQ(c.field.value_or("<DIR>"), f->edDir->Text());
        EXPECT_EQ(c.field ? f->TabSheet1 : f->TabSheet2, f->PC1->ActivePage());
    }
}

TEST_F(FolderSelection, EveryDropIsFinishedAndMarkedHandled)
{
    tree.MakeDir(L"dir");
    tree.MakeFile(L"file.txt");
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{tree.Path("dir")}, std::vector<std::string>{tree.Path("file.txt")}}) {
        HDROP drop = MakeDrop(names);
        MSG msg{f->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0, 0, {}};
        bool handled = false;
        f->AppMessage(msg, handled);
        EXPECT_TRUE(handled) << names[0];
        EXPECT_EQ(0u, GlobalSize(drop)) << names[0]; // released by finishing the drop
    }
}

TEST_F(FolderSelection, OtherMessagesPassTheHookUntouched)
{
    for (UINT message : {static_cast<UINT>(WM_NULL), static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_COPYDATA)}) {
        for (bool handled : {false, true}) {
            MSG msg{f->Handle(), message, 0, 0, 0, {}};
            bool after = handled;
            f->AppMessage(msg, after);
            EXPECT_EQ(handled, after) << message;
        }
    }
    EXPECT_EQ("<DIR>", f->edDir->Text());
}

struct PressCase {
    const char* text;
    UINT down;
    const char* after;
};

TEST_F(FolderSelection, AnyMouseButtonClearsExactlyThePlaceholder)
{
    const PressCase cases[] = {
        {"<DIR>", WM_LBUTTONDOWN, ""},
        {"<DIR>", WM_RBUTTONDOWN, ""},
        {"<DIR>", WM_MBUTTONDOWN, ""},
        {"<dir>", WM_LBUTTONDOWN, "<dir>"}, // letter case counts
        {" <DIR>", WM_LBUTTONDOWN, " <DIR>"},
        {"<DIR>\\", WM_RBUTTONDOWN, "<DIR>\\"},
        {"C:\\Data", WM_RBUTTONDOWN, "C:\\Data"},
        {"", WM_LBUTTONDOWN, ""},
    };
    // Wine's edit field pastes the clipboard on a middle-button press (Windows' does not): an empty
    // clipboard keeps what another test copied out of the field.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    for (const PressCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.down));
        f->edDir->SetText(c.text);
        const WPARAM keys = c.down == WM_LBUTTONDOWN ? MK_LBUTTON : c.down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_MBUTTON;
        SendMessageA(f->edDir->Handle(), c.down, keys, MAKELPARAM(5, 5));
        // The left button's release ends the field's mouse capture; the right one's would open the field's
        // own context menu, so that press stays unreleased (the field reacts to presses only).
        if (c.down == WM_LBUTTONDOWN)
            SendMessageA(f->edDir->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(c.after, f->edDir->Text());
    }
}

} // namespace
