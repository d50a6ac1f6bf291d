// Purgewell.exe started as the Explorer entry or a user starts it, with a folder (or a file) on its
// command line: what reaches the path field, and a press of "Delete" that erases the folder. The program
// runs as a copy in a folder of its own, so no Settings.ini of a developer's run applies.
#include "tests/support/ProgramCopy.h"
#include "tests/support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// Built step by step: GCC 12 warns wrongly (-Wrestrict) about "\"" + std::string.
std::string Quoted(const std::string& s)
{
    std::string q = "\"";
    q += s;
    q += '"';
    return q;
}

// The program, a copy in a folder of its own, started with `arguments` after its quoted path; ended
// (without saving anything) and removed with its folder when the object goes.
class Program
{
  public:
    explicit Program(const std::string& arguments)
    {
        if (!copy_.Start(arguments))
            return;
        // "Delete" and the path field are the Main page's only button of that caption and only edit field.
        deleteButton = copy_.Control("Button", "&Delete");
        if (deleteButton)
            for (HWND child = GetWindow(GetParent(deleteButton), GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT))
                if (ClassOf(child) == "Edit")
                    pathField = child;
    }
    ~Program()
    {
        if (!copy_.Running())
            return;
        copy_.PostQuit(); // the end request, as Exit makes it
        WaitForSingleObject(copy_.Process(), 20000);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Shown() const { return copy_.Form() && pathField && deleteButton; }
    std::string PathField() const { return TextOf(pathField); }
    // The texts of the labels on the Main page.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> texts;
        for (HWND child = GetWindow(GetParent(deleteButton), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (ClassOf(child) == "Static")
                texts.push_back(TextOf(child));
        return texts;
    }

    // The message box the program shows, once it shows.
    HWND WaitForBox() const
    {
        HWND box = nullptr;
        WaitFor([&] { return (box = copy_.Find("#32770", true)) != nullptr; });
        return box;
    }

    HWND pathField = nullptr;
    HWND deleteButton = nullptr;

  private:
    ProgramCopy copy_;
};

struct ArgumentCase {
    const char* what;
    std::string arguments;
    std::string field;
};

TEST(ProgramFolder, TheFirstArgumentFillsThePathFieldAtStartUp)
{
    TempTree tree;
    tree.MakeDir(L"My Folder");
    tree.MakeFile(L"My Folder\\file.txt");
    tree.MakeDir(L"second");
    const std::string folder = tree.Path("My Folder");
    const ArgumentCase cases[] = {
        {"a quoted folder with blanks", Quoted(folder), folder},
        {"blanks inside the quotes around it", Quoted("  " + folder + "\\ "), folder + "\\"},
        {"a file gives its folder", Quoted(folder + "\\file.txt"), folder + "\\"},
        {"two arguments: the first counts", Quoted(folder) + " " + Quoted(tree.Path("second")), folder},
        {"the Explorer's empty pair first", "\"\" " + Quoted(folder), folder},
        {"nothing of that name", Quoted(tree.Path("missing")), "<DIR>"},
        {"no argument", "", "<DIR>"},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.what);
        Program program(c.arguments);
        ASSERT_TRUE(program.Shown());
        EXPECT_EQ(c.field, program.PathField());
    }
}

TEST(ProgramFolder, PressingDeleteErasesTheFolderNamedOnTheCommandLine)
{
    TempTree tree;
    tree.MakeDir(L"Old Stuff");
    tree.MakeFile(L"Old Stuff\\a.txt");
    tree.MakeFile(L"Old Stuff\\b.txt");
    tree.MakeDir(L"Old Stuff\\empty");
    Program program(Quoted(tree.Path("Old Stuff")));
    ASSERT_TRUE(program.Shown());
    ASSERT_EQ(tree.Path("Old Stuff"), program.PathField());

    PostMessageA(program.deleteButton, BM_CLICK, 0, 0); // the user's press, handled by the program's pump
    // "Ask before deleting" is ticked as designed: the question names the folder, and Yes goes on.
    HWND question = program.WaitForBox();
    ASSERT_NE(nullptr, question);
    char text[512] = {};
    GetDlgItemTextA(question, 0xFFFF, text, sizeof text);
    const std::string asked = text;
    EXPECT_NE(std::string::npos, asked.find(tree.Path("Old Stuff") + " and everything in it?")) << asked;
    EXPECT_NE(std::string::npos, asked.find("This cannot be undone.")) << asked;
    EXPECT_TRUE(tree.Exists(L"Old Stuff\\a.txt")); // nothing went before the answer
    PostMessageA(question, WM_COMMAND, IDYES, 0);
    const std::string summary = "Processed (2) Files in (2) Directories";
    bool reported = false;
    for (int i = 0; i < 200 && !reported; ++i) {
        Sleep(50);
        for (const std::string& text : program.Labels())
            reported = reported || (StartsWith(text, tree.Path("Old Stuff")) && text.size() > summary.size() &&
                                    text.compare(text.size() - summary.size(), summary.size(), summary) == 0);
    }
    EXPECT_TRUE(reported);
    EXPECT_FALSE(tree.Exists(L"Old Stuff"));
}

} // namespace
