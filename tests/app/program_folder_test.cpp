// Purgewell.exe started as the Explorer entry or a user starts it, with a folder (or a file) on its
// command line: what reaches the path field, and a press of "Delete" that erases the folder.
#include "tests/erase/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string ProgramPath()
{
    // <build>/tests/app/this.exe -> <build>/app/Purgewell.exe
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    for (int i = 0; i < 3; ++i)
        dir.resize(dir.find_last_of('\\'));
    return dir + "\\app\\Purgewell.exe";
}

// The text of another process's control, asked of the control itself (GetWindowText would not ask).
std::string TextOf(HWND window)
{
    char text[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    return text;
}

// Built step by step: GCC 12 warns wrongly (-Wrestrict) about "\"" + std::string.
std::string Quoted(const std::string& s)
{
    std::string q = "\"";
    q += s;
    q += '"';
    return q;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The program, started with `arguments` after its quoted path; ended (without saving anything) when
// the object goes.
class Program
{
  public:
    explicit Program(const std::string& arguments)
    {
        const std::string exe = ProgramPath();
        std::string commandLine = Quoted(exe) + " " + arguments;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        started_ = CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                  &pi_) != FALSE;
        for (int i = 0; started_ && i < 200 && !form_; ++i) {
            Sleep(50);
            EnumWindows(FindForm, reinterpret_cast<LPARAM>(this));
        }
        if (form_)
            EnumChildWindows(form_, FindMainPage, reinterpret_cast<LPARAM>(this));
    }
    ~Program()
    {
        if (!started_)
            return;
        PostThreadMessageA(pi_.dwThreadId, WM_QUIT, 0, 0); // the end request, as Exit makes it
        if (WaitForSingleObject(pi_.hProcess, 20000) != WAIT_OBJECT_0)
            TerminateProcess(pi_.hProcess, 1);
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Shown() const { return form_ && pathField && deleteButton; }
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

    HWND pathField = nullptr;
    HWND deleteButton = nullptr;

  private:
    static BOOL CALLBACK FindForm(HWND hwnd, LPARAM param)
    {
        auto* self = reinterpret_cast<Program*>(param);
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        if (process == self->pi_.dwProcessId && ClassOf(hwnd) == "TForm1" && IsWindowVisible(hwnd)) {
            self->form_ = hwnd;
            return FALSE;
        }
        return TRUE;
    }
    // "Delete" and the path field are the Main page's only button of that caption and only edit field.
    static BOOL CALLBACK FindMainPage(HWND hwnd, LPARAM param)
    {
        auto* self = reinterpret_cast<Program*>(param);
        if (ClassOf(hwnd) == "Button" && TextOf(hwnd) == "Delete") {
            self->deleteButton = hwnd;
            for (HWND child = GetWindow(GetParent(hwnd), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (ClassOf(child) == "Edit")
                    self->pathField = child;
            return FALSE;
        }
        return TRUE;
    }

    bool started_ = false;
    PROCESS_INFORMATION pi_{};
    HWND form_ = nullptr;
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
    const std::string summary = "Processed (2) Files in (2) Directories";
    bool reported = false;
    for (int i = 0; i < 200 && !reported; ++i) {
        Sleep(50);
        for (const std::string& text : program.Labels())
            reported = reported || text == summary;
    }
    EXPECT_TRUE(reported);
    EXPECT_FALSE(tree.Exists(L"Old Stuff"));
}

} // namespace
