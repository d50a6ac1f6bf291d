// A chosen folder that is there but that this user may not open: the refusal says so and names the
// path, the field keeps it, nothing goes; a missing folder still gets "Directory does not exist!".
// Run as an unprivileged user by run_unprivileged.sh (root ignores permissions, under Wine too).
#include "base/AnsiText.h"
#include "tests/ui/EraseCommandFixture.h"
#include "tests/vcl/MessageBoxCatcher.h"

#include <string>
#include <vector>

namespace
{

// Wine's own export: the Unix path of a Windows path (the result is on the process heap).
std::string UnixPath(const std::wstring& windowsPath)
{
    using WineGetUnixFileName = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<WineGetUnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    char* unixPath = convert ? convert(windowsPath.c_str()) : nullptr;
    if (!unixPath)
        return {};
    std::string result(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

bool Listable(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return true;
}

// Sets the Unix mode of a folder this user owns with /bin/chmod, and waits until listing it works or
// fails as the mode says (Wine hands back no handle of a Unix program to wait on).
bool SetMode(const std::wstring& folder, const char* mode, bool listable)
{
    const std::string unixFolder = UnixPath(folder);
    if (unixFolder.empty())
        return false;
    std::string commandLine = "/bin/chmod ";
    commandLine += mode;
    commandLine += " \"" + unixFolder + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA("/bin/chmod", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess)
        CloseHandle(process.hProcess);
    for (int i = 0; i < 500 && Listable(folder) != listable; ++i)
        Sleep(10);
    return Listable(folder) == listable;
}

using UnreadableFolder = EraseCommandFixture;

TEST_F(UnreadableFolder, IsRefusedAsAccessDeniedAndKeepsThePath)
{
    const struct Case {
        const wchar_t* locked; // made unreadable for the press
        const wchar_t* chosen;
    } cases[] = {
        {L"tree", L"tree"},                 // the folder itself
        {L"tree", L"tree\\sub"},            // a folder inside one that may not be opened
        {L"tree\\sub", L"tree\\sub"},       // the same one level down
        {L"tree\\sub", L"tree\\sub\\deep"}, // and below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.chosen)));
        MarkedTree files;
        files.MakeFile(L"tree\\a.txt");
        files.MakeDir(L"tree\\sub");
        files.MakeFile(L"tree\\sub\\b.txt");
        files.MakeDir(L"tree\\sub\\deep");
        files.MakeFile(L"tree\\sub\\deep\\c.txt");
        const std::wstring root = Widen(files.Root());
        const std::wstring locked = root + L"\\" + c.locked;
        const std::wstring chosen = root + L"\\" + c.chosen;
        ASSERT_TRUE(SetMode(locked, "000", false))
            << "the folder can still be listed: run this through run_unprivileged.sh, as a user other than root";

        MessageBoxCatcher catcher;
        PressDelete(chosen);
        ASSERT_TRUE(SetMode(locked, "755", true));

        ASSERT_EQ(1u, catcher.boxes.size());
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find("access denied")) << catcher.boxes[0].text;
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find("\"" + base::NarrowAnsi(chosen) + "\""))
            << catcher.boxes[0].text;
        EXPECT_EQ("Error", catcher.boxes[0].caption);
        EXPECT_EQ(chosen, f->edDir->WideText()); // kept, to be tried again
        EXPECT_EQ("", f->Lbl->Caption());
        EXPECT_TRUE(f->Delete->Enabled());
        for (const wchar_t* file : {L"tree\\a.txt", L"tree\\sub\\b.txt", L"tree\\sub\\deep\\c.txt"})
            EXPECT_TRUE(files.Exists(file)) << testing::PrintToString(std::wstring(file));
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

TEST_F(UnreadableFolder, AMissingFolderIsStillMissing)
{
    MarkedTree files;
    files.MakeFile(L"tree\\a.txt");
    const std::wstring missing = Widen(files.Walked()) + L"\\missing";
    MessageBoxCatcher catcher;
    PressDelete(missing);
    ASSERT_EQ(1u, catcher.boxes.size());
    EXPECT_EQ("Directory does not exist!", catcher.boxes[0].text);
    EXPECT_EQ(L"", f->edDir->WideText());
    EXPECT_TRUE(files.Exists(L"tree\\a.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

} // namespace
