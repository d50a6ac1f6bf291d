// Settings.ini on a full disk: Purgewell runs from a small file system of its own, filled to the last
// byte. Closing the window tries to save; the old file stays exactly as it was, nothing is left beside
// it, and the user is told once that the settings could not be saved, where and why. Mounting needs the
// host's administrator, as CI runs; the test holds the desktop, where the program shows its window.
#include "base/ScopeExit.h"
#include "base/UniqueHandles.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/SystemSentence.h"
#include "tests/support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{

std::optional<std::string> Bytes(const std::wstring& path)
{
    const base::FileHandle h(CreateFileW(path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         0, nullptr));
    if (!h.valid())
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    const base::FileHandle h(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return ok && written == bytes.size();
}

// Writes into `path` until not one more byte fits; the error of the write that found no room.
DWORD FillUp(const std::wstring& path)
{
    const base::FileHandle h(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        return GetLastError();
    const std::string chunk(64 * 1024, 'x');
    DWORD error = ERROR_SUCCESS;
    for (size_t size = chunk.size(); size > 0 && error == ERROR_SUCCESS;) {
        DWORD written = 0;
        if (!WriteFile(h.get(), chunk.data(), static_cast<DWORD>(size), &written, nullptr)) {
            if (size == 1)
                error = GetLastError();
            size /= 2; // what is left may take a smaller piece
        } else if (written < size) {
            size = std::max<size_t>(1, written);
        }
    }
    return error;
}

std::vector<std::wstring> Names(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    const base::FindHandle find(FindFirstFileW((folder + L"*").c_str(), &entry));
    if (!find.valid())
        return names;
    do {
        if (entry.cFileName != std::wstring(L".") && entry.cFileName != std::wstring(L".."))
            names.push_back(entry.cFileName);
    } while (FindNextFileW(find.get(), &entry));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FullDisk, ASaveThatFindsNoRoomLeavesTheOldFileAndSaysSoOnce)
{
    ProgramCopy program;
    ASSERT_TRUE(program.Copied());
    const std::string unixFolder = UnixPath(program.WideFolder());
    if (unixFolder.empty())
        GTEST_SKIP() << "no Unix side to mount on";
    // Nothing may stay mounted when the copy's folder is removed: the mount goes (at once, even while
    // busy) before the copy's own clean-up, once the folder beneath it shows again, holding the copy alone.
    const auto unmount = base::scope_exit([&] {
        std::string ignored;
        TempTree::RunUnix(
            "/bin/umount", {"-l", unixFolder},
            [&] { return Names(program.WideFolder()) == std::vector<std::wstring>{L"Purgewell.exe"}; }, ignored);
    });
    std::string why;
    if (!TempTree::RunUnix(
            "/bin/mount", {"-t", "tmpfs", "-o", "size=4m", "none", unixFolder},
            [&] { return GetFileAttributesW(program.WideExe().c_str()) == INVALID_FILE_ATTRIBUTES; }, why))
        GTEST_SKIP() << "no tmpfs mount here: " << why;

    // The program and its old settings on the small file system, then the rest of it filled.
    ASSERT_TRUE(CopyFileW(Widen(BuiltProgram()).c_str(), program.WideExe().c_str(), FALSE));
    const std::wstring settings = program.WideFolder() + L"Settings.ini";
    const std::string old = "; mine\r\n[Settings]\r\ncbRecurse=-1\r\ncbBeep=0\r\n[Other]\r\nkept = yes\r\n";
    ASSERT_TRUE(WriteBytes(settings, old));
    ASSERT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), FillUp(program.WideFolder() + L"filler"));
    const std::vector<std::wstring> files = {L"Purgewell.exe", L"Settings.ini", L"filler"};
    ASSERT_EQ(files, Names(program.WideFolder()));

    ASSERT_TRUE(program.Start());
    // The window shows before all its pages' controls may be found from outside.
    HWND beep = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (beep = program.Control("Button", "&Beep when finished")) != nullptr; }));
    SendMessageA(beep, BM_CLICK, 0, 0); // a change for the save to write
    PostMessageA(program.Form(), WM_CLOSE, 0, 0);

    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = program.Find("#32770", true)) != nullptr; }))
        << "no message about the failed save";
    EXPECT_EQ(L"The settings could not be saved to " + settings + L": " + SystemSentenceForError(ERROR_DISK_FULL),
              WideTextOf(GetDlgItem(box, 0xFFFF)));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // Once the message is answered the window goes to the tray, as after any close.
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(program.Form()); }));

    EXPECT_EQ(old, Bytes(settings).value_or("(missing)"));
    EXPECT_EQ(files, Names(program.WideFolder())); // nothing half written stays beside it
    program.PostQuit();
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program.Process(), 20000));
}

} // namespace
