// The 64-bit installer run silently in this run's own Wine prefix, as a user of "Apps & features" and
// the Start menu meets it: the program it installs starts from the shortcut, opens the shipped help
// file and licence through the shell, and the silent uninstall takes away the program, its
// Settings.ini (and a save's unfinished copy of it), its list entry and its Explorer verb, and nothing
// else under Folder\shell.
#include "../support/ProgramCopy.h"
#include "Version.h"
#include "base/Brand.h"
#include "base/ScopeExit.h"
#include "base/UniqueHandles.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Purgewell";
constexpr char kVerbKey[] = "Folder\\shell\\purgewell";
// Where the system path lives.
constexpr char kEnvironmentKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
// A neighbour whose name starts like the program's verb: it must outlive the uninstall.
constexpr char kNeighbourKey[] = "Folder\\shell\\purgewellx";

std::string WindowsPath(const char* unixPath)
{
    std::string path = std::string("Z:") + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string ShellFolder(int csidl)
{
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool KeyExists(HKEY root, const std::string& key, REGSAM view = 0)
{
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// A value as text: strings as they are, DWORDs in decimal; "<missing>" when absent.
std::string Value(HKEY root, const std::string& key, const char* name, REGSAM view = 0)
{
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | view, &h) != ERROR_SUCCESS)
        return "<missing>";
    char data[2048] = {};
    DWORD size = sizeof data - 1, type = 0;
    LONG result = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(h);
    if (result != ERROR_SUCCESS)
        return "<missing>";
    if (type == REG_DWORD)
        return std::to_string(*reinterpret_cast<DWORD*>(data));
    return data;
}

void SetDefault(const std::string& key, const std::string& data)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_ALL_ACCESS, nullptr, &h, nullptr));
    RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(data.size() + 1));
    RegCloseKey(h);
}

// The system path as stored, with its type (an expandable string).
std::pair<std::string, DWORD> SystemPath()
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return {"<missing>", 0};
    std::vector<char> data(32768);
    DWORD size = static_cast<DWORD>(data.size() - 1), type = 0;
    const LONG result = RegQueryValueExA(h, "Path", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(h);
    if (result != ERROR_SUCCESS)
        return {"<missing>", 0};
    return {std::string(data.data()), type};
}

void SetSystemPath(const std::string& path)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_SET_VALUE, &h));
    RegSetValueExA(h, "Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
    RegCloseKey(h);
}

// Every key below `key` with its values, as "path|name=type:data" lines in listing order.
void Snapshot(HKEY root, const std::string& key, std::ostringstream& out)
{
    HKEY h;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return;
    char name[512];
    BYTE data[2048];
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(h, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        out << key << '|' << name << '=' << type << ':' << std::string(reinterpret_cast<char*>(data), dataSize) << '\n';
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(h, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out << key << '\\' << name << '\n';
        Snapshot(root, key + "\\" + name, out);
    }
    RegCloseKey(h);
}

std::string FolderShell()
{
    std::ostringstream out;
    Snapshot(HKEY_CLASSES_ROOT, "Folder\\shell", out);
    return out.str();
}

// Runs `commandLine` and waits for it to end; its exit code, or -1 when it did not start or end.
int RunAndWait(std::string commandLine)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    const base::FileHandle thread(pi.hThread), process(pi.hProcess);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.get(), 120000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.get(), &code);
    else
        TerminateProcess(process.get(), 1);
    return static_cast<int>(code);
}

// The target and working folder of a shell link, as the Start menu reads them.
std::pair<std::string, std::string> LinkTarget(const std::string& link)
{
    std::pair<std::string, std::string> result;
    IShellLinkA* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shellLink))))
        return result;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::wstring wide(link.begin(), link.end());
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
            char path[MAX_PATH] = {};
            if (SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
                result.first = path;
            char folder[MAX_PATH] = {};
            if (SUCCEEDED(shellLink->GetWorkingDirectory(folder, MAX_PATH)))
                result.second = folder;
        }
        file->Release();
    }
    shellLink->Release();
    return result;
}

struct Found {
    DWORD process;
    HWND window = nullptr;
};

HWND VisibleMainWindow(DWORD process)
{
    Found found{process};
    EnumWindows(
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            auto* f = reinterpret_cast<Found*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner == f->process && IsWindowVisible(hwnd) && ClassOf(hwnd) == "TForm1") {
                f->window = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

HWND ChildWithText(HWND parent, const std::string& text)
{
    std::pair<std::string, HWND> search{text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM param) WINAPI -> BOOL {
            auto* s = reinterpret_cast<std::pair<std::string, HWND>*>(param);
            if (TextOf(hwnd) == s->first) {
                s->second = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// The command numbers of the main window's menu items. Wine cannot read another process's menu, but
// the form layer numbers menu commands in creation order, and the program makes its main window
// first, as this does: the numbers are the same. (A wrong number opens the wrong document or none.)
std::pair<UINT, UINT> HelpFileAndOpenEulaCommands()
{
    vcl::Application.Initialize();
    vcl::Application.SetTitle("Purgewell");
    vcl::Application.CreateForm(Form1);
    return {Form1->HelpFile1->Command(), Form1->OpenEula1->Command()};
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Installer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        installDir = ShellFolder(CSIDL_PROGRAM_FILES) + "\\Purgewell\\";
        program = installDir + "Purgewell.exe";
        shortcut = ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\Purgewell.lnk";
        // This run's prefix is new: nothing of the program may be there before the installer runs.
        ASSERT_FALSE(Exists(installDir)) << installDir;
        ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_64KEY));
        ASSERT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kVerbKey));
        SetDefault(kNeighbourKey, "Neighbour");
        SetDefault(std::string(kNeighbourKey) + "\\command", "\"C:\\neighbour.exe\" \"%1\"");

        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        work = std::string(temp) + "purgewell_installer_" + std::to_string(GetCurrentProcessId()) + "\\";
        ASSERT_TRUE(CreateDirectoryA(work.c_str(), nullptr));

        pathBefore = SystemPath();
        ASSERT_EQ(0, RunAndWait("\"" + WindowsPath(PURGEWELL_INSTALLER) + "\" /S"));
        installed = true;
    }
    void TearDown() override
    {
        if (running.valid()) { // a test that failed half-way: the program holds its file
            TerminateProcess(running.get(), 1);
            WaitForSingleObject(running.get(), 10000);
            running.reset();
        }
        if (installed)
            Uninstall();
        for (const char* type : {".chm", ".rtf"}) {
            if (auto it = savedTypes.find(type); it != savedTypes.end())
                SetDefault(type, it->second);
            RegDeleteTreeA(HKEY_CLASSES_ROOT, (std::string("PurgewellTest") + (type + 1)).c_str());
        }
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kNeighbourKey);
        for (const char* name : {"record-chm.txt", "record-rtf.txt", "uninstall.exe"})
            DeleteFileA((work + name).c_str());
        RemoveDirectoryA(work.c_str());
        CoUninitialize();
    }

    // The uninstaller copies itself to the temp folder and returns at once unless told where the
    // program lies (_?=): run a copy of it from this test's folder, told so, and wait for it.
    int Uninstall()
    {
        installed = false;
        std::string copy = work + "uninstall.exe";
        if (!CopyFileA((installDir + "uninstall.exe").c_str(), copy.c_str(), FALSE))
            return -1;
        std::string folder = installDir.substr(0, installDir.size() - 1);
        return RunAndWait("\"" + copy + "\" /S _?=" + folder);
    }

    // Starts the program as the Start-menu shortcut names it and waits for its main window.
    void StartFromShortcut()
    {
        auto [target, folder] = LinkTarget(shortcut);
        ASSERT_EQ(program, target);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string commandLine = "\"" + target + "\"";
        PROCESS_INFORMATION started{};
        ASSERT_TRUE(CreateProcessA(target.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder.empty() ? nullptr : folder.c_str(), &si, &started));
        const base::FileHandle thread(started.hThread);
        running.reset(started.hProcess);
        runningId = started.dwProcessId;
        ASSERT_TRUE(WaitFor([&] { return (form = VisibleMainWindow(runningId)) != nullptr; }));
    }

    // Closing saves the settings beside the program and hides it to the tray; then the program ends.
    void CloseAndEnd()
    {
        SendMessageTimeoutA(form, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
        PostThreadMessageA(GetWindowThreadProcessId(form, nullptr), WM_QUIT, 0, 0);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(running.get(), 20000));
        running.reset();
        runningId = 0;
    }

    // Documents of `type` open through the recorder, which writes the target into record-<type>.txt.
    void RecordOpening(const char* type)
    {
        std::string progId = std::string("PurgewellTest") + (type + 1);
        if (std::string before = Value(HKEY_CLASSES_ROOT, type, nullptr); before != "<missing>")
            savedTypes[type] = before;
        SetDefault(type, progId);
        SetDefault(progId + "\\shell\\open\\command", "\"" + WindowsPath(PURGEWELL_OPEN_RECORDER) + "\" \"" + work +
                                                          "record-" + (type + 1) + ".txt\" \"%1\"");
    }

    std::string installDir, program, shortcut, work;
    bool installed = false;
    std::pair<std::string, DWORD> pathBefore;
    std::map<std::string, std::string> savedTypes;
    base::FileHandle running; // the program started from the shortcut
    DWORD runningId = 0;
    HWND form = nullptr;
};

TEST_F(Installer, InstallsPerMachineWithShortcutAndListEntry)
{
    for (const char* name :
         {"Purgewell.exe", "Purgewell.com", "HelpFile.chm", "Eula.rtf", "README.txt", "uninstall.exe"})
        EXPECT_TRUE(Exists(installDir + name)) << name;
    EXPECT_TRUE(Exists(shortcut));
    // The README beside the installed program tells of the installed files, not of the zip's.
    const std::string readme = ReadFile(installDir + "README.txt");
    EXPECT_NE(std::string::npos, readme.find("Files in this folder"));
    EXPECT_NE(std::string::npos, readme.find("uninstall.exe"));
    EXPECT_EQ(std::string::npos, readme.find("zip"));
    EXPECT_EQ(std::string::npos, readme.find("Purgewell-x64.exe"));

    const REGSAM view = KEY_WOW64_64KEY;
    EXPECT_EQ("Purgewell", Value(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", view));
    EXPECT_EQ(PURGEWELL_VERSION_STR, Value(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayVersion", view));
    EXPECT_EQ(PURGEWELL_MAKER, Value(HKEY_LOCAL_MACHINE, kUninstallKey, "Publisher", view));
    EXPECT_EQ(program + ",0", Value(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayIcon", view));
    EXPECT_EQ("\"" + installDir + "uninstall.exe\"", Value(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", view));
    EXPECT_EQ("\"" + installDir + "uninstall.exe\" /S",
              Value(HKEY_LOCAL_MACHINE, kUninstallKey, "QuietUninstallString", view));
    // In kilobytes: the program alone is well over 100 KB.
    EXPECT_GT(std::stoul("0" + Value(HKEY_LOCAL_MACHINE, kUninstallKey, "EstimatedSize", view)), 100u);
}

TEST_F(Installer, ProgramStartsFromTheShortcutAndOpensTheShippedDocuments)
{
    RecordOpening(".chm");
    RecordOpening(".rtf");
    ASSERT_NO_FATAL_FAILURE(StartFromShortcut());
    EXPECT_EQ(std::string("Purgewell v") + PURGEWELL_VERSION_STR, TextOf(form));

    auto [helpFile, openEula] = HelpFileAndOpenEulaCommands();
    const struct {
        UINT command;
        const char* record;
        const char* document;
    } commands[] = {{helpFile, "record-chm.txt", "HelpFile.chm"}, {openEula, "record-rtf.txt", "Eula.rtf"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.document);
        PostMessageA(form, WM_COMMAND, MAKEWPARAM(c.command, 0), 0); // as the menu sends it
        // The recorder's rename can still hold the record for a moment after its name shows: it is
        // read once it can be.
        const std::string record = work + c.record;
        std::string target;
        ASSERT_TRUE(WaitFor([&] { return (target = ReadFile(record)).find('\n') != std::string::npos; }, 20000));
        EXPECT_EQ(installDir + c.document, target.substr(0, target.find('\n')));
    }
    CloseAndEnd();
}

TEST_F(Installer, UninstallLeavesNoTraceOfTheProgramOrItsExplorerEntry)
{
    const std::string folderShellBefore = FolderShell();
    ASSERT_NO_FATAL_FAILURE(StartFromShortcut());
    HWND explorerOption = ChildWithText(form, "Add to ex&plorer menu");
    ASSERT_NE(nullptr, explorerOption);
    // The notification a user's click on the box sends its parent.
    SendMessageTimeoutA(GetParent(explorerOption), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(explorerOption), BN_CLICKED),
                        reinterpret_cast<LPARAM>(explorerOption), SMTO_ABORTIFHUNG, 10000, nullptr);
    ASSERT_TRUE(WaitFor([&] { return KeyExists(HKEY_CLASSES_ROOT, std::string(kVerbKey) + "\\command"); }));
    EXPECT_EQ("\"" + program + "\" \"%1\"", Value(HKEY_CLASSES_ROOT, std::string(kVerbKey) + "\\command", nullptr));
    CloseAndEnd();
    ASSERT_TRUE(Exists(installDir + "Settings.ini")); // written beside the program on closing
    // The copy a save writes beside the file, as a save cut off by a crash leaves it, goes too; so does
    // the one earlier versions wrote under a fixed name.
    std::ofstream(installDir + "Settings.ini.0123456789abcdef.tmp", std::ios::binary) << "[Settings]\r\ncbRec";
    std::ofstream(installDir + "Settings.ini.new", std::ios::binary) << "[Settings]\r\ncbRec";
    ASSERT_TRUE(Exists(installDir + "Settings.ini.0123456789abcdef.tmp"));
    ASSERT_TRUE(Exists(installDir + "Settings.ini.new"));

    ASSERT_EQ(0, Uninstall());
    EXPECT_FALSE(Exists(installDir)) << "the program's folder stayed";
    EXPECT_FALSE(Exists(shortcut));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_WOW64_64KEY));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kVerbKey));
    EXPECT_EQ(folderShellBefore, FolderShell()); // the neighbour and every other verb as they were
    EXPECT_EQ("Neighbour", Value(HKEY_CLASSES_ROOT, kNeighbourKey, nullptr));
}

TEST_F(Installer, TheConsoleProgramRunsFromTheProgramFolderAndThePathIsLeftAloneUnlessAsked)
{
    // Installed as the console program, beside the window's.
    EXPECT_EQ(0, RunAndWait("\"" + installDir + "Purgewell.com\" /?"));
    // The option is unticked: a silent install leaves the system path as it was.
    EXPECT_EQ(pathBefore, SystemPath());
    EXPECT_EQ("<missing>", Value(HKEY_LOCAL_MACHINE, kUninstallKey, "AddedToPath", KEY_WOW64_64KEY));
}

TEST_F(Installer, AddToPathPutsTheFolderOnTheSystemPathAndTheUninstallTakesOnlyThatEntryAway)
{
    // Neighbours on either side, an empty entry and one that merely starts like the program's folder.
    const std::string folder = installDir.substr(0, installDir.size() - 1);
    const std::string seeded = "C:\\Neighbour;" + pathBefore.first + ";;" + folder + "Other";
    SetSystemPath(seeded);
    const auto restore = base::scope_exit([&] { SetSystemPath(pathBefore.first); });

    ASSERT_EQ(0, RunAndWait("\"" + WindowsPath(PURGEWELL_INSTALLER) + "\" /S /AddToPath"));
    EXPECT_EQ(std::make_pair(seeded + ";" + folder, static_cast<DWORD>(REG_EXPAND_SZ)), SystemPath());
    EXPECT_EQ("1", Value(HKEY_LOCAL_MACHINE, kUninstallKey, "AddedToPath", KEY_WOW64_64KEY));
    // Installing again over it adds no second entry.
    ASSERT_EQ(0, RunAndWait("\"" + WindowsPath(PURGEWELL_INSTALLER) + "\" /S /AddToPath"));
    EXPECT_EQ(seeded + ";" + folder, SystemPath().first);

    ASSERT_EQ(0, Uninstall());
    EXPECT_EQ(std::make_pair(seeded, static_cast<DWORD>(REG_EXPAND_SZ)), SystemPath());
    EXPECT_FALSE(Exists(installDir)) << "the program's folder stayed";
}

} // namespace
