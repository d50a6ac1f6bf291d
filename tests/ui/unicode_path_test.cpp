// Paths in any script and of any length reach the path field whole, by every route: typed, set by a
// message, dropped, chosen in the browse dialog, and passed on the command line of the program itself.
// Each name that lies outside the code page has a folder beside it with the name that a best-fit
// conversion would make of it, so a path that passed through 8 bits would land on the wrong folder.
#include "tests/support/MainFormFixture.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempTree.h"
#include "tests/ui/BrowseDialogDriver.h"
#include "tests/ui/DropFiles.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vcl;

namespace
{

struct PathCase {
    const char* what;
    std::wstring path;
};

std::string Printable(const std::wstring& path)
{
    return testing::PrintToString(path.size() > 80 ? path.substr(0, 40) + L"..." + path.substr(path.size() - 40)
                                                   : path);
}

// The folders of the cases, made under one test tree.
class UnicodeFolders
{
  public:
    UnicodeFolders()
    {
        for (const wchar_t* name : {L"Zdj\u0119cia", L"Zdjecia", L"\u0424\u043E\u0442\u043E", L"\u5199\u771F",
                                    L"\U0001F4C1 Bilder", L"\uFF56", L"v"})
            tree.MakeDir(name);
        cases = {
            {"Polish, beside its look-alike", In(L"Zdj\u0119cia")},
            {"Cyrillic", In(L"\u0424\u043E\u0442\u043E")},
            {"CJK", In(L"\u5199\u771F")},
            {"an emoji (a surrogate pair)", In(L"\U0001F4C1 Bilder")},
            {"full-width v, beside v", In(L"\uFF56")},
            {"303 characters", Nested(303, L'm')},
            {"1,000 characters", Nested(1000, L'n')},
        };
    }

    std::wstring In(const std::wstring& rel) const { return Widen(tree.Root()) + L"\\" + rel; }

    TempTree tree{TempTree::Place::QuietFolder}; // the browse dialog crosses it
    std::vector<PathCase> cases;

  private:
    // Folders in each other, their names in several scripts, until the whole path is `length` long.
    std::wstring Nested(size_t length, wchar_t fill) const
    {
        const std::wstring parts[] = {L"Zdj\u0119cia_", L"\u0424\u043E\u0442\u043E_", L"\u5199\u771F_", L"\U0001F4C1_",
                                      L"\uFF56_"};
        std::wstring rel, path = Widen(tree.Root());
        for (size_t i = 0; path.size() < length; ++i) {
            const size_t room = length - path.size() - 1;
            const size_t n = room <= 60 ? room : std::min<size_t>(60, room - 2);
            std::wstring name = parts[i % 5];
            name = n > name.size() ? name + std::wstring(n - name.size(), fill) : std::wstring(n, fill);
            rel += (rel.empty() ? L"" : L"\\") + name;
            path += L"\\" + name;
            tree.MakeDir(rel);
        }
        EXPECT_EQ(length, path.size());
        return path;
    }
};

class UnicodePath : public MainFormFixture
{
  protected:
    void SetUp() override { MainFormFixture::SetUp(); }

    HWND Field() const { return f->edDir->Handle(); }

    UnicodeFolders folders;
};

TEST_F(UnicodePath, TheFieldTakesTypedPathsOfAnyLength)
{
    // The control's own default would stop typing and pasting at 30,000 characters under Wine.
    EXPECT_GE(static_cast<size_t>(SendMessageW(Field(), EM_GETLIMITTEXT, 0, 0)), 32767u);
}

TEST_F(UnicodePath, TypedOverThePlaceholder)
{
    for (const PathCase& c : folders.cases) {
        SCOPED_TRACE(c.what);
        f->edDir->SetWideText(L"<DIR>");
        // A press clears the placeholder; the characters then come as the keyboard sends them: one
        // WM_CHAR per UTF-16 unit, through the application's pump.
        PostMessageW(Field(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(Field(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        for (wchar_t unit : c.path)
            PostMessageW(Field(), WM_CHAR, unit, 1);
        Application.ProcessMessages();
        EXPECT_EQ(c.path, f->edDir->WideText()) << Printable(c.path);
    }
}

TEST_F(UnicodePath, SetByMessage)
{
    for (const PathCase& c : folders.cases) {
        SCOPED_TRACE(c.what);
        f->edDir->SetWideText(L"<DIR>");
        SendMessageW(Field(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.path.c_str()));
        EXPECT_EQ(c.path, f->edDir->WideText()) << Printable(c.path);
        // Any press on a path leaves it: only the placeholder is cleared.
        SendMessageW(Field(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageW(Field(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(c.path, f->edDir->WideText()) << Printable(c.path);
    }
}

TEST_F(UnicodePath, Dropped)
{
    for (const PathCase& c : folders.cases) {
        SCOPED_TRACE(c.what);
        f->edDir->SetWideText(L"<DIR>");
        f->PC1->SetActivePage(f->TabSheet2);
        PostMessageW(f->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(std::vector<std::wstring>{c.path})),
                     0);
        Application.ProcessMessages();
        EXPECT_EQ(c.path, f->edDir->WideText()) << Printable(c.path);
        EXPECT_EQ(f->TabSheet1, f->PC1->ActivePage());
    }
    // A name that only its look-alike exists for is no folder: the drop changes nothing.
    folders.tree.MakeDir(L"w");
    f->edDir->SetWideText(L"<DIR>");
    PostMessageW(f->Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop(std::vector<std::wstring>{folders.In(L"\uFF57")})), 0);
    Application.ProcessMessages();
    EXPECT_EQ(L"<DIR>", f->edDir->WideText());
}

TEST_F(UnicodePath, ChosenInTheBrowseDialog)
{
    f->Show();
    for (const PathCase& c : folders.cases) {
        SCOPED_TRACE(c.what);
        // Wine's shell reaches no folder whose path is MAX_PATH long or longer: neither the dialog's
        // selection nor the parsing of such a path into a shell item finds it.
        if (c.path.size() >= MAX_PATH)
            continue;
        BrowseDialogDriver driver(c.path);
        f->edDir->SetWideText(L"<DIR>");
        f->opnFld->Click();
        ASSERT_EQ(1u, driver.dialogs.size());
        EXPECT_EQ(c.path, f->edDir->WideText()) << Printable(c.path);
    }
}

// The program started as the Explorer entry starts it: its path and the folder, each in quotes, in a
// UTF-16 command line.
TEST(UnicodePathOnTheCommandLine, ThePassedFolderFillsTheField)
{
    UnicodeFolders folders;
    for (const PathCase& c : folders.cases) {
        SCOPED_TRACE(c.what);
        ProgramCopy program;
        ASSERT_TRUE(program.Copied());
        ASSERT_TRUE(program.Start(L"\"" + c.path + L"\""));
        // The texts of the window's edit fields (the path field, the pass count and the extension entry):
        // one of them holds exactly the path.
        std::vector<std::wstring> texts;
        EnumChildWindows(
            program.Form(),
            [](HWND child, LPARAM param) -> BOOL {
                if (ClassOf(child) == "Edit")
                    reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(WideTextOf(child));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&texts));
        ASSERT_EQ(3u, texts.size());
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), c.path)) << Printable(c.path);
        program.PostQuit();
        WaitFor([&] { return !program.Running(); });
    }
}

} // namespace
