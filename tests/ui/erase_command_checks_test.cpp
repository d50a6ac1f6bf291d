// What the erase command checks before anything goes, what it takes the chosen folder to be, and how
// the run reports what stayed: the real main window, real folders with markers around them.
#include "base/AnsiText.h"
#include "base/UniqueHandles.h"
#include "report/ChosenFolder.h"
#include "tests/ui/EraseCommandFixture.h"
#include "tests/vcl/MessageBoxCatcher.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using EraseCommandChecks = EraseCommandFixture;

// The buffer starts zeroed, so a failed call gives an empty string rather than garbage; the
// callers assert that the folder is there before using it.
std::wstring WindowsFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    return buffer;
}

// Asks for the current profile path, not the default one. As with the Windows folder, a failed
// lookup comes back as an empty string, which the caller asserts against.
std::wstring ProfileFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, buffer);
    return buffer;
}

// Cuts the path at its last backslash, so "C:\Users\ann" becomes "C:\Users". The path must contain
// a backslash: without one rfind gives npos and resize throws. The argument is a copy, so the
// caller's string stays whole.
std::wstring Parent(std::wstring path)
{
    path.resize(path.rfind(L'\\'));
    return path;
}

// Returns the folder without a trailing backslash, or an empty string when the lookup fails.
// Callers that go on to press the button check the result first.
std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    // The shell allocates the path and the caller must free it, so it is copied into the string
    // before CoTaskMemFree. Freeing a null pointer is allowed, which covers the failed lookup too.
    std::wstring folder = SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path ? path : L"";
    CoTaskMemFree(path);
    return folder;
}

// Compares the spellings, ignoring letter case and locale, without touching the disk. If the Users
// folder cannot be looked up, the empty string matches no real path and the answer is false.
bool IsUsersFolder(const std::wstring& path)
{
    return CompareStringOrdinal(path.c_str(), -1, KnownFolder(FOLDERID_UserProfiles).c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

// Each refused path must give exactly one message box and leave the window as if nothing was
// clicked: no run in progress, no message about the end of one, and the button still reading
// "&Delete" rather than changed for a run.
TEST_F(EraseCommandChecks, ARefusedClickStartsNoRunAndPostsNoEndOfOne)
{
    MarkedTree files;
    files.MakeFile(L"tree\\mine.txt");
    // One case for each way to be refused: empty, a name with characters Windows does not allow, a
    // full path with nothing there, a relative path and a root. The text is matched as a part of
    // the message, so the rest of its wording may change.
    const struct {
        std::wstring typed;
        const char* says;
    } cases[] = {
        {L"", "Directory does not exist!"},
        {L"<DIR>", "Directory does not exist!"},
        {Widen(files.Path("missing")), "Directory does not exist!"},
        {L"tree", "is not a full path"},
        {L"Q:\\", "is the root of a drive or share"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        MessageBoxCatcher catcher;
        PressDelete(c.typed);
        ASSERT_EQ(1u, catcher.boxes.size());
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find(c.says)) << catcher.boxes[0].text;
        EXPECT_FALSE(f->Erasing());
        // Looks through the whole private message range from WM_APP up to 0xBFFF, for this window
        // alone, and leaves whatever it finds in the queue. A message there would mean that the
        // refused click had announced the end of a run that was never started.
        MSG msg;
        EXPECT_FALSE(PeekMessageA(&msg, f->RunWatch->Handle(), WM_APP, 0xBFFF, PM_NOREMOVE)) << msg.message;
        EXPECT_EQ("&Delete", f->Delete->Caption());
    }
    EXPECT_TRUE(files.Exists(L"tree\\mine.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandChecks, RelativeAndDriveRelativePathsAreRefusedAndNothingGoes)
{
    // The process's current folder is the walked tree: "." or ".." resolved against it would erase it
    // or the markers around it.
    MarkedTree files;
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\mine.txt");
    // The current folder belongs to the whole process, so it is remembered here and put back after
    // the loop for the tests that follow.
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    // This must succeed for the test to mean anything: from another current folder, "sub" and ".."
    // would not lead to the marked tree.
    ASSERT_TRUE(SetCurrentDirectoryW(Widen(files.Walked()).c_str()));
    // The list mixes plain relative paths, paths with a leading backslash but no drive, and
    // drive-relative ones such as "Q:sub", which depend on that drive's current folder. The last
    // two begin like full paths but name a device path and a prefix with no drive after it.
    for (const wchar_t* typed :
         {L".", L"..", L"sub", L"\\", L"\\tree", L"Q:", L"Q:sub", L"C:sub", L"\\\\.\\C:\\x", L"\\\\?\\sub"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(typed)));
        MessageBoxCatcher catcher;
        PressDelete(std::wstring(typed));
        ASSERT_EQ(1u, catcher.boxes.size());
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find("is not a full path"));
        EXPECT_EQ("Error", catcher.boxes[0].caption);
        EXPECT_EQ(typed, f->edDir->WideText()); // kept, to be corrected
        // An empty label shows that no progress or summary text was written, so the refusal came
        // before any run.
        EXPECT_EQ("", f->Lbl->Caption());
        EXPECT_TRUE(f->Delete->Enabled());
    }
    // Put back before the files are checked. Windows also refuses to remove a folder that is some
    // process's current one, so the tree could not be cleaned up while it was.
    SetCurrentDirectoryW(before);
    EXPECT_TRUE(files.Exists(L"tree\\sub\\mine.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// Covers roots in several spellings: "Q:\sub\.." comes to "Q:\" once the dots are resolved, and
// the prefixed forms name the same kinds of root as the plain ones.
TEST_F(EraseCommandChecks, DriveAndShareRootsAreRefusedByTheirSpellingBeforeAnythingIsOpened)
{
    for (const wchar_t* typed : {L"Q:\\", L"q:/", L"Q:\\.", L"Q:\\sub\\..", L"\\\\server\\share",
                                 L"\\\\server\\share\\", L"\\\\?\\Q:\\", L"\\\\?\\UNC\\server\\share"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(typed)));
        // The folder class is asked first: it must call the path a root and hold no open folder.
        // Both are assertions, so a spelling it fails to recognise ends the test before the button
        // is pressed.
        RootFolder root;
        root.Open(typed, ChooseHostCare());
        ASSERT_TRUE(root.IsVolumeRoot());
        ASSERT_FALSE(root.Valid());
        MessageBoxCatcher catcher;
        PressDelete(std::wstring(typed));
        ASSERT_EQ(1u, catcher.boxes.size());
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find("is the root of a drive or share"));
        EXPECT_EQ(typed, f->edDir->WideText());
        EXPECT_EQ("", f->Lbl->Caption());
    }
}

TEST_F(EraseCommandChecks, TheWindowsAndProfileFoldersAndTheFoldersHoldingThemAreRefused)
{
    const std::wstring windows = WindowsFolder();
    const std::wstring profile = ProfileFolder();
    ASSERT_FALSE(windows.empty());
    ASSERT_FALSE(profile.empty());
    // The same folder in capitals and with a trailing backslash, so a check that merely compared
    // the typed text with the system's spelling would let it through.
    std::wstring upper = windows + L"\\";
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    // The reason is what the opened folder is judged to be, and the text is what the user reads
    // for it. The last case takes the profile's parent: for a profile in "C:\Users" that is the
    // Users folder, elsewhere it counts as holding the profile.
    const struct Case {
        std::wstring typed;
        ProtectedFolder reason;
        const char* says;
    } cases[] = {
        {windows, ProtectedFolder::Windows, "is the Windows folder or holds it"},
        {upper, ProtectedFolder::Windows, "is the Windows folder or holds it"},
        {profile, ProtectedFolder::Profile, "is your user profile folder or holds it"},
        // Usually the Users folder, which has its own reason.
        IsUsersFolder(Parent(profile))
            ? Case{Parent(profile), ProtectedFolder::Users, "is the Users folder or holds it"}
            : Case{Parent(profile), ProtectedFolder::Profile, "is your user profile folder or holds it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        // Judged by the opened folder first: a check that failed here must never reach the button.
        RootFolder root;
        // Open gives 0 on success. Unlike a drive root, these folders are opened and then judged,
        // so both the opening and the reason are asserted before the real button is used on a
        // system folder.
        ASSERT_EQ(0, root.Open(c.typed, ChooseHostCare()));
        ASSERT_EQ(c.reason, ProtectionOf(root));
        // Closed first, so that the command opens the folder itself without this test still
        // holding it.
        root.Close();

        MessageBoxCatcher catcher;
        PressDelete(c.typed);
        ASSERT_EQ(1u, catcher.boxes.size());
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find(c.says));
        EXPECT_EQ(c.typed, f->edDir->WideText());
        EXPECT_EQ("", f->Lbl->Caption());
    }
    // A last look at the real system: the refusals above must have left the Windows folder's
    // content in place.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((windows + L"\\system32").c_str()));
}

TEST_F(EraseCommandChecks, SystemFoldersAndEverythingInsideTheWindowsFolderAreRefused)
{
    const std::wstring windows = KnownFolder(FOLDERID_Windows);
    const std::wstring programFiles = KnownFolder(FOLDERID_ProgramFiles);
    const std::wstring programFilesX86 = KnownFolder(FOLDERID_ProgramFilesX86);
    const std::wstring programData = KnownFolder(FOLDERID_ProgramData);
    const std::wstring users = KnownFolder(FOLDERID_UserProfiles);
    // A failed lookup gives an empty string, and that has no attributes either. Stopping here
    // keeps an empty or missing folder from being joined into the paths below.
    for (const std::wstring& folder : {windows, programFiles, programFilesX86, programData, users})
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str())) << testing::PrintToString(folder);
    std::wstring upper = windows + L"\\System32\\Drivers\\";
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    // The short form of the Program Files path, such as one with "~1" in it, must be seen as the
    // same folder. On a volume without short names the call may return the long form, and a
    // failure leaves the buffer empty, which the loop asserts against.
    wchar_t shortName[MAX_PATH] = {};
    GetShortPathNameW(programFiles.c_str(), shortName, MAX_PATH);
    // Folders inside Windows have a reason of their own, whereas the other system folders are
    // refused as themselves. The spellings vary by letter case, trailing backslash, the "\\?\"
    // prefix and the short name, and none may change the verdict.
    const struct Case {
        std::wstring typed;
        ProtectedFolder reason;
        const char* says;
    } cases[] = {
        {windows + L"\\system32", ProtectedFolder::InsideWindows, "is inside the Windows folder"},
        {windows + L"\\system32\\drivers", ProtectedFolder::InsideWindows, "is inside the Windows folder"},
        {upper, ProtectedFolder::InsideWindows, "is inside the Windows folder"},
        {L"\\\\?\\" + windows + L"\\Fonts", ProtectedFolder::InsideWindows, "is inside the Windows folder"},
        {programFiles, ProtectedFolder::ProgramFiles, "is a Program Files folder or holds one"},
        {programFilesX86, ProtectedFolder::ProgramFiles, "is a Program Files folder or holds one"},
        {shortName, ProtectedFolder::ProgramFiles, "is a Program Files folder or holds one"},
        {programData, ProtectedFolder::ProgramData, "is the ProgramData folder or holds it"},
        {users, ProtectedFolder::Users, "is the Users folder or holds it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        ASSERT_FALSE(c.typed.empty());
        // Judged by the opened folder first: a check that failed here must never reach the button.
        RootFolder root;
        ASSERT_EQ(0, root.Open(c.typed, ChooseHostCare()));
        ASSERT_EQ(c.reason, ProtectionOf(root));
        root.Close();

        MessageBoxCatcher catcher;
        PressDelete(c.typed);
        ASSERT_EQ(1u, catcher.boxes.size());
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find(c.says)) << catcher.boxes[0].text;
        // The message must quote the path as it was typed, not as the program resolved it, so the
        // short and prefixed spellings are expected unchanged.
        EXPECT_NE(std::string::npos, catcher.boxes[0].text.find("\"" + base::NarrowAnsi(c.typed) + "\""));
        EXPECT_EQ("Error", catcher.boxes[0].caption);
        EXPECT_EQ(c.typed, f->edDir->WideText());
        EXPECT_EQ("", f->Lbl->Caption());
    }
    // A file and a folder from inside system32 stand for the whole: both must still be there after
    // all the refusals.
    for (const std::wstring& file : {windows + L"\\system32\\kernel32.dll", windows + L"\\system32\\drivers"})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str())) << testing::PrintToString(file);
}

// Protection covers the Program Files and ProgramData folders themselves, not what lies in them.
// This test really erases a folder there, so it makes its own and watches a neighbour.
TEST_F(EraseCommandChecks, FoldersInsideProgramFilesAndProgramDataAreNotRefused)
{
    for (const std::wstring& holder : {KnownFolder(FOLDERID_ProgramFiles), KnownFolder(FOLDERID_ProgramData)}) {
        // The process number in the name keeps test processes that run at once apart: process 1234
        // gets "PurgewellTest1234App" and "PurgewellTest1234Neighbour". The shared start would
        // also expose an erase that matched by prefix.
        SCOPED_TRACE(testing::PrintToString(holder));
        // A program's folder with a neighbour beside it that must stay as it is.
        const std::wstring stem = holder + L"\\PurgewellTest" + std::to_wstring(GetCurrentProcessId());
        const std::wstring chosen = stem + L"App";
        const std::wstring neighbour = stem + L"Neighbour";
        ASSERT_TRUE(CreateDirectoryW(chosen.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(neighbour.c_str(), nullptr));
        for (const std::wstring& file : {chosen + L"\\app.exe", neighbour + L"\\marker.txt"}) {
            // CREATE_NEW fails if the file is already there, so a leftover is not taken for this
            // test's own. The temporary handle closes at the end of the statement, so the file is
            // not held open when the command comes to it.
            ASSERT_TRUE(
                base::FileHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)).valid());
        }
        RootFolder root;
        ASSERT_EQ(0, root.Open(chosen, ChooseHostCare()));
        EXPECT_EQ(ProtectedFolder::None, ProtectionOf(root));
        root.Close();

        MessageBoxCatcher catcher;
        PressDelete(chosen);
        EXPECT_TRUE(catcher.boxes.empty());
        // One file and one directory: the chosen folder counts itself, though it has no
        // subfolders.
        EXPECT_EQ("Processed (1) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(chosen.c_str()));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((neighbour + L"\\marker.txt").c_str()));
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(holder.c_str()));
        DeleteFileW((neighbour + L"\\marker.txt").c_str());
        RemoveDirectoryW(neighbour.c_str());
        // Needed when the erase did not work; after a successful one both calls merely fail. The
        // file goes first because RemoveDirectoryW takes empty folders only.
        DeleteFileW((chosen + L"\\app.exe").c_str());
        RemoveDirectoryW(chosen.c_str());
    }
}

TEST_F(EraseCommandChecks, AFolderInsideTheProfileIsNotRefused)
{
    MarkedTree files; // under the temp folder, inside the profile
    files.MakeFile(L"tree\\a.txt");
    PressDelete(Widen(files.Walked()));
    EXPECT_EQ("Processed (1) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandChecks, WhatStayedIsAddedToTheSummaryAndTheFolderStays)
{
    MarkedTree files;
    files.MakeFile(L"tree\\held.txt");
    files.MakeFile(L"tree\\free.txt");
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\held2.txt");
    // The handles stay open until the button press has returned, so these two files cannot be
    // removed for the whole run.
    base::FileHandle held = files.Hold(L"tree\\held.txt");
    base::FileHandle held2 = files.Hold(L"tree\\sub\\held2.txt");
    ASSERT_TRUE(held.valid());
    ASSERT_TRUE(held2.valid());
    // Without this the file held in "sub" would not be part of the run, and the counts below
    // depend on it.
    f->cbRecurse->SetChecked(true);

    PressDelete(Widen(files.Walked()));
    held.reset();
    held2.reset();

    // Two files stayed; their folders stay because of them and are not reported again.
    EXPECT_EQ("Processed (3) Files in (2) Directories \x97 2 could not be removed", SummaryPart(f->Lbl->Caption()));
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    EXPECT_TRUE(files.Exists(L"tree\\held.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandChecks, TheBalloonAtTheEndOfABackgroundRunSaysWhatStayed)
{
    MarkedTree files;
    files.MakeFile(L"tree\\held.txt");
    base::FileHandle held = files.Hold(L"tree\\held.txt");
    ASSERT_TRUE(held.valid());
    f->cbWorkBackg->SetChecked(true);
    f->cbBalloons->SetChecked(true);
    // The list of balloons may already hold some from earlier, so its length is noted and just the
    // later entries are looked at.
    const size_t before = Balloons().size();

    PressDelete(Widen(files.Walked()));
    held.reset();

    const std::vector<std::string> all = Balloons();
    // Makes sure there is something new, and with it that the start of the search lies within the
    // list.
    ASSERT_LT(before, all.size());
    EXPECT_NE(all.end(), std::find(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(),
                                   "Finished! \x97 1 could not be removed"));
    // The held file counts as processed as well as not removed, so both numbers are 1. \x97 is the
    // long dash in code page 1252, and the space after it ends the hex escape before the digit.
    EXPECT_EQ("Processed (1) Files in (1) Directories \x97 1 could not be removed", SummaryPart(f->Lbl->Caption()));
    // A background run may leave the window hidden; it is shown again so that the next test finds
    // it as usual.
    if (!f->Visible())
        f->ShowWindow1->Click();
}

// A stopped background run's balloon says "Stopped" and what the summary says, never "Finished!".
TEST_F(EraseCommandChecks, TheBalloonOfAStoppedBackgroundRunSaysStoppedAsTheSummaryDoes)
{
    MarkedTree files;
    // Enough files that many are left when the stop arrives after the fifth removal.
    for (int i = 0; i < 200; ++i)
        files.MakeFile(L"tree\\" + std::to_wstring(i) + L".txt");
    f->cbWorkBackg->SetChecked(true);
    f->cbBalloons->SetChecked(true);
    f->cbReduceMem->SetChecked(true); // a pause before every entry: time to stop it
    const size_t before = Balloons().size();
    // "Stop" on every progress text once some files went; the window is in the tray meanwhile.
    DuringWalk user([] {},
                    [](const std::string& label) {
                        // Posted, not sent: the callback returns first and the click is taken
                        // later from the message queue, as a user's would be.
                        if (RemovedFiles(label) >= 5)
                            PostMessageA(Form1->Delete->Handle(), BM_CLICK, 0, 0);
                        return false;
                    });
    PressDelete(Widen(files.Walked()));

    const std::string summary = SummaryPart(f->Lbl->Caption());
    // Asserted, because the rest compares balloons with this text: a run that finished before the
    // stop would prove nothing.
    ASSERT_TRUE(StartsWith(summary, "Stopped: Processed (")) << summary;
    const std::vector<std::string> all = Balloons();
    ASSERT_LT(before, all.size());
    // Just the balloons of this run, in order. The assertion above makes the list non-empty, which
    // front and back need.
    const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_EQ("Erasing folders in background...", shown.front());
    EXPECT_EQ(summary, shown.back());
    for (const std::string& text : shown)
        EXPECT_EQ(std::string::npos, text.find("Finished!")) << text;
    EXPECT_TRUE(files.Exists(L"tree"));
    if (!f->Visible())
        f->ShowWindow1->Click();
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// Real mouse input on "Delete": the system tells a double click by its own time and area. The second press
// of the double click that started the run is the rest of that click, not a stop, and starts nothing
// either; two presses farther apart than the double-click area are a start and a stop, however soon.
TEST_F(EraseCommandChecks, OnlyTheSecondPressOfTheDoubleClickThatStartedTheRunIsNotAStop)
{
    // Both cases send the same input at the same pace; the distance alone decides. With a
    // double-click width of 4 pixels the second case presses 44 pixels apart, too far to be a
    // double click.
    const struct Case {
        const char* name;
        int apart; // pixels between the two presses, left to right across the button
        bool stopped;
    } cases[] = {
        {"double click", 0, false},
        {"two clicks", GetSystemMetrics(SM_CXDOUBLECLK) + 40, true},
    };
    // The first press is 5 pixels in from the left edge, so this keeps the second at least as far
    // from the right edge and still on the button.
    ASSERT_LT(cases[1].apart, f->Delete->Width() - 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkedTree files;
        for (int i = 0; i < 2000; ++i) // a run that lasts while the second press is taken
            files.MakeFile(L"tree\\f" + std::to_wstring(i) + L".txt");
        f->edDir->SetWideText(Widen(files.Walked()));
        RECT button{};
        GetWindowRect(f->Delete->Handle(), &button);
        const int y = (button.top + button.bottom) / 2;
        const int first = button.left + 5;
        // Simulated input goes to whatever window lies under the cursor, so another window
        // covering the button would take the presses.
        ASSERT_EQ(f->Delete->Handle(), WindowFromPoint(POINT{first, y}));
        MessageBoxCatcher boxes; // a second run would say the folder does not exist
        const LabelTexts shown;  // a run started and stopped within one pass of the loop below shows here only
        for (int x : {first, first + c.apart}) {
            // The input below carries no position of its own, so the cursor has to be in place
            // before each press. No messages are handled between the two rounds, which leaves both
            // presses queued close together.
            SetCursorPos(x, y);
            INPUT presses[2] = {};
            presses[0].type = presses[1].type = INPUT_MOUSE;
            presses[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            presses[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
            ASSERT_EQ(2u, SendInput(2, presses, sizeof(INPUT)));
        }
        // The first press's click starts the run; the loop takes the rest while it goes.
        const auto started = [&shown] {
            return std::any_of(shown.texts.begin(), shown.texts.end(),
                               [](const std::string& text) { return StartsWith(text, kDeleting); });
        };
        // A click that got lost fails the test after 30 seconds instead of hanging it.
        const ULONGLONG limit = GetTickCount64() + 30000;
        while (!started() && GetTickCount64() < limit) {
            // Sleeps until input arrives but for 100 ms at most, so the time limit is still looked
            // at when nothing comes.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            vcl::Application.ProcessMessages();
        }
        ASSERT_TRUE(started());
        WaitForTheEnd();
        vcl::Application.ProcessMessages(); // anything the input left
        EXPECT_FALSE(f->Erasing());
        EXPECT_TRUE(boxes.boxes.empty());
        const std::string summary = SummaryPart(f->Lbl->Caption());
        EXPECT_EQ(c.stopped, StartsWith(summary, "Stopped: ")) << summary;
        // The tree must be gone exactly when the run was not stopped: a double click erases
        // everything, while the later stop leaves part of it.
        EXPECT_EQ(!c.stopped, !files.Exists(L"tree")) << summary;
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
        if (files.Exists(L"tree"))
            PressDelete(Widen(files.Walked())); // clean up
    }
}

TEST_F(EraseCommandChecks, PathsOutsideTheCodePageAndLongPathsArriveExactly)
{
    // Each chosen folder has a twin that an 8-bit step with best fit would turn it into.
    ASSERT_EQ(1252u, GetACP());
    // The first name is split after \x0119 because the "c" that follows is a hex digit and would
    // be read as part of the escape.
    const struct Case {
        const wchar_t* chosen;
        const wchar_t* twin;
    } cases[] = {
        {L"Zdj\x0119"
         L"cia",
         L"Zdjecia"},                           // Polish
        {L"\xFF56", L"v"},                      // full-width v
        {L"\x0444\x043E\x0442\x043E", L"????"}, // Cyrillic
        {L"\x5199\x771F", L"??"},               // CJK
        {L"\xD83D\xDCF7 photos", L"? photos"},  // emoji (surrogate pair)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.chosen)));
        MarkedTree files;
        files.MakeDir(std::wstring(L"tree\\") + c.chosen);
        files.MakeFile(std::wstring(L"tree\\") + c.chosen + L"\\a.txt");
        // A question mark is not allowed in a Windows file name, so such twins cannot be made; for
        // them it is enough that the chosen folder goes.
        if (std::wstring(c.twin).find(L'?') == std::wstring::npos) {
            files.MakeDir(std::wstring(L"tree\\") + c.twin);
            files.MakeFile(std::wstring(L"tree\\") + c.twin + L"\\twin.txt");
        }
        PressDelete(Widen(files.Walked()) + L"\\" + c.chosen);
        EXPECT_EQ("Processed (1) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
        EXPECT_FALSE(files.Exists(std::wstring(L"tree\\") + c.chosen));
        if (std::wstring(c.twin).find(L'?') == std::wstring::npos) {
            // If the path had passed through 8-bit text on its way, this folder would have been
            // erased in place of the chosen one.
            EXPECT_TRUE(files.Exists(std::wstring(L"tree\\") + c.twin + L"\\twin.txt"));
        }
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }

    // Both lengths are beyond the classic limit of 260 characters (MAX_PATH), one just past it and
    // one far past it.
    for (const size_t length : {303u, 1000u}) {
        SCOPED_TRACE(length);
        MarkedTree files;
        std::wstring path = Widen(files.Walked());
        std::wstring rel = L"tree";
        while (path.size() < length) {
            const size_t remaining = length - path.size();
            // Adds folders until the path has exactly the wanted length. From 60 characters to
            // 303, the names are 100, 100 and 40 long, each with a backslash. The limit is 102
            // because taking 100 from a remainder of 102 would leave 1, room for the backslash but
            // not for a name.
            const std::wstring name(remaining > 102 ? 100 : remaining - 1, L'x');
            rel += L"\\" + name;
            path += L"\\" + name;
            files.MakeDir(rel);
        }
        ASSERT_EQ(length, path.size());
        files.MakeFile(rel + L"\\deep.txt");
        PressDelete(path);
        EXPECT_EQ("Processed (1) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
        // The deepest folder was chosen, so it goes with its file, while the folders above it
        // stay.
        EXPECT_FALSE(files.Exists(rel));
        EXPECT_TRUE(files.Exists(L"tree"));
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

TEST_F(EraseCommandChecks, AFolderWithATwinInLetterCaseIsRefusedAndKeepsThePath)
{
    // "TREE" beside "tree" can only be made on the Linux side; the path could mean either.
    if (!RunsUnderWine())
        GTEST_SKIP() << "a twin in letter case is made on the Linux side";
    MarkedTree files;
    std::string why;
    // Asserted because without the twin the path would be clear, and the press below would erase
    // "tree".
    ASSERT_TRUE(files.MakeUnixEntry(L"", "TREE", true, why)) << why;
    files.MakeFile(L"TREE\\theirs.txt");
    files.MakeFile(L"tree\\mine.txt");
    const std::wstring typed = Widen(files.Walked());
    MessageBoxCatcher catcher;
    PressDelete(typed);
    ASSERT_EQ(1u, catcher.boxes.size());
    EXPECT_NE(std::string::npos, catcher.boxes[0].text.find("cannot be told apart"));
    EXPECT_EQ(typed, f->edDir->WideText());
    EXPECT_EQ("", f->Lbl->Caption());
    // Both files are checked, since taking either folder for the other would lose one of them.
    EXPECT_TRUE(files.Exists(L"tree\\mine.txt"));
    EXPECT_TRUE(files.Exists(L"TREE\\theirs.txt"));
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
