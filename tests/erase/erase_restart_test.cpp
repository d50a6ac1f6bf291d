// "Delete files after reboot" across a real restart of a private Wine prefix: the first test runs the
// erase while files are held open and checks what was scheduled, in which order; run_restart.sh then
// restarts the prefix, and the second test checks that everything scheduled is gone and nothing else.
// Not discovered: the second test only means something after the first and the restart.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/UniqueHandles.h"
#include "erase/EraseRun.h"
#include "tests/support/HolderProgram.h"
#include "tests/support/PendingRemovals.h"
#include "tests/support/TempTree.h"

namespace
{

constexpr wchar_t kBase[] = L"C:\\pw-restart";
constexpr UINT kRunOver = WM_APP + 1;
constexpr char kMarker[] = "marker data";

std::wstring At(const std::wstring& rel)
{
    return std::wstring(kBase) + L"\\" + rel;
}

// The \\?\ form: names with trailing blanks and dots are reached as they are spelled.
std::wstring Long(const std::wstring& rel)
{
    return L"\\\\?\\" + At(rel);
}

void Write(const std::wstring& rel, const std::string& content, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
{
    const base::FileHandle h(
        CreateFileW(Long(rel).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
    ASSERT_TRUE(h.valid());
    DWORD written = 0;
    WriteFile(h.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
}

// Opened without delete sharing, as a program that has the file in use holds it.
base::FileHandle Hold(const std::wstring& rel)
{
    return base::FileHandle(
        CreateFileW(Long(rel).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

std::string Read(const std::wstring& rel)
{
    const base::FileHandle h = Hold(rel);
    if (!h.valid())
        return {};
    std::string data(64, '\0');
    DWORD read = 0;
    ReadFile(h.get(), data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    data.resize(read);
    return data;
}

bool Exists(const std::wstring& rel)
{
    return GetFileAttributesW(Long(rel).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs "Delete files after reboot" on `path` to its end, the way the program does.
EraseOutcome RunAtRestart(const std::wstring& path, EraseOptions options = {})
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    options.Recurse = kBool32True;
    options.Method = EraseMethod::Restart;
    EraseRun run;
    if (!run.Start(EraseRun::Prepare(path), options, true, window, kRunOver)) {
        ADD_FAILURE() << "refused";
        DestroyWindow(window);
        return {};
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0 && !(msg.hwnd == window && msg.message == kRunOver))
        DispatchMessageW(&msg);
    EraseOutcome outcome = run.Take();
    DestroyWindow(window);
    return outcome;
}

// The pending removals whose path starts with the native form of `rel`, compared without letter case.
std::vector<std::wstring> PendingBelow(const std::wstring& rel)
{
    const std::wstring start = L"\\??\\" + std::wstring(kBase) + L"\\" + rel;
    std::vector<std::wstring> found;
    for (const std::wstring& source : PendingRemovals())
        if (source.size() >= start.size() &&
            CompareStringOrdinal(source.c_str(), static_cast<int>(start.size()), start.c_str(), -1, TRUE) == CSTR_EQUAL)
            found.push_back(source);
    return found;
}

} // namespace

TEST(RestartRemoval, WhatIsInUseIsScheduledFilesBeforeTheirFoldersTheChosenFolderLast)
{
    ASSERT_TRUE(CreateDirectoryW(kBase, nullptr));
    for (const wchar_t* folder : {L"tree", L"tree\\sub", L"tree\\sub\\deeper", L"outside"})
        ASSERT_TRUE(CreateDirectoryW(At(folder).c_str(), nullptr));
    for (const wchar_t* file :
         {L"tree\\top.txt", L"tree\\sub\\held.txt", L"tree\\sub\\gone.txt", L"tree\\sub\\deeper\\held2.txt"})
        Write(file, "data");
    Write(L"outside\\marker.txt", kMarker, FILE_ATTRIBUTE_READONLY);
    // Held open without delete sharing: in use by another program.
    std::vector<base::FileHandle> held;
    for (const wchar_t* file : {L"tree\\sub\\held.txt", L"tree\\sub\\deeper\\held2.txt"}) {
        held.push_back(Hold(file));
        ASSERT_TRUE(held.back().valid());
    }

    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    EraseOptions options;
    options.Recurse = kBool32True;
    options.Method = EraseMethod::Restart;
    EraseRun run;
    ASSERT_TRUE(run.Start(EraseRun::Prepare(At(L"tree")), options, true, window, kRunOver));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0 && !(msg.hwnd == window && msg.message == kRunOver))
        DispatchMessageW(&msg);
    const EraseOutcome outcome = run.Take();
    DestroyWindow(window);

    EXPECT_EQ(RunEnd::Done, outcome.End);
    EXPECT_EQ(0u, outcome.Counts.LeftCount);
    EXPECT_EQ(5u, outcome.Counts.RestartCount);
    std::map<std::wstring, StayReason> stayed;
    for (const StayedEntry& entry : outcome.Stayed.Entries())
        stayed[outcome.Stayed.RelativeName(entry)] = entry.Reason;
    const std::map<std::wstring, StayReason> expected = {
        {L"", StayReason::AtRestart},
        {L"sub", StayReason::AtRestart},
        {L"sub\\deeper", StayReason::AtRestart},
        {L"sub\\deeper\\held2.txt", StayReason::AtRestart},
        {L"sub\\held.txt", StayReason::AtRestart},
    };
    EXPECT_EQ(expected, stayed);
    EXPECT_FALSE(Exists(L"tree\\top.txt"));
    EXPECT_FALSE(Exists(L"tree\\sub\\gone.txt"));
    EXPECT_TRUE(Exists(L"tree\\sub\\held.txt"));

    const std::vector<std::wstring> pending = PendingRemovals();
    const auto position = [&pending](const std::wstring& rel) {
        const std::wstring path = L"\\??\\" + At(rel);
        const auto found = std::find_if(pending.begin(), pending.end(), [&path](const std::wstring& source) {
            return CompareStringOrdinal(source.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
        });
        return found == pending.end() ? -1 : static_cast<int>(found - pending.begin());
    };
    ASSERT_EQ(5u, pending.size()) << testing::PrintToString(pending);
    const int file = position(L"tree\\sub\\held.txt"), file2 = position(L"tree\\sub\\deeper\\held2.txt");
    const int deeper = position(L"tree\\sub\\deeper"), sub = position(L"tree\\sub"), root = position(L"tree");
    for (const int at : {file, file2, deeper, sub, root})
        EXPECT_GE(at, 0) << testing::PrintToString(pending);
    EXPECT_LT(file2, deeper);
    EXPECT_LT(deeper, sub);
    EXPECT_LT(file, sub);
    EXPECT_EQ(4, root);

    held.clear();
    EXPECT_EQ(kMarker, Read(L"outside\\marker.txt"));
}

TEST(RestartRemoval, EverythingScheduledIsGoneAfterTheRestartAndNothingElse)
{
    EXPECT_FALSE(Exists(L"tree"));
    EXPECT_TRUE(PendingRemovals().empty());
    EXPECT_EQ(kMarker, Read(L"outside\\marker.txt"));
    EXPECT_NE(0u, GetFileAttributesW(At(L"outside\\marker.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
}

// Under Wine the restart removes what it was handed through the plain path calls, which drop every
// name's trailing blanks and dots: "Tree.\\sub\\held.txt" would go as "Tree\\sub\\held.txt", the file of
// another folder. A path that cannot be handed over exactly is not handed over; its entry stays and says so.
TEST(RestartRemoval, WhatIsInUseUnderANameTheRestartWouldChangeIsNotScheduled)
{
    for (const wchar_t* folder :
         {L"twins", L"twins\\Tree", L"twins\\Tree\\sub", L"twins\\Tree.", L"twins\\Tree.\\sub", L"filter"})
        ASSERT_TRUE(CreateDirectoryW(Long(folder).c_str(), nullptr));
    Write(L"twins\\Tree\\sub\\held.txt", kMarker);
    Write(L"twins\\Tree.\\sub\\held.txt", "data");
    Write(L"filter\\report.txt", kMarker);
    Write(L"filter\\report.txt.", "data");
    Write(L"filter\\notes", "data");
    base::FileHandle held[] = {Hold(L"twins\\Tree.\\sub\\held.txt"), Hold(L"filter\\report.txt.")};
    for (const base::FileHandle& h : held)
        ASSERT_TRUE(h.valid());

    const EraseOutcome twin = RunAtRestart(std::wstring(kBase) + L"\\twins\\Tree.");
    EraseOptions onlyBare; // names without an extension
    onlyBare.OnlyExtensions = true;
    onlyBare.Extensions = {L"."};
    const EraseOutcome filter = RunAtRestart(std::wstring(kBase) + L"\\filter", onlyBare);
    for (base::FileHandle& h : held)
        h.reset();

    EXPECT_EQ(0u, twin.Counts.RestartCount);
    EXPECT_EQ(1u, twin.Counts.LeftCount);
    std::map<std::wstring, StayReason> stayed;
    for (const StayedEntry& entry : twin.Stayed.Entries())
        stayed[twin.Stayed.RelativeName(entry)] = entry.Reason;
    EXPECT_EQ((std::map<std::wstring, StayReason>{{L"sub\\held.txt", StayReason::NotScheduled}}), stayed);
    stayed.clear();
    for (const StayedEntry& entry : filter.Stayed.Entries())
        stayed[filter.Stayed.RelativeName(entry)] = entry.Reason;
    EXPECT_EQ((std::map<std::wstring, StayReason>{{L"report.txt", StayReason::KeptExtension},
                                                  {L"report.txt.", StayReason::NotScheduled}}),
              stayed);
    EXPECT_EQ(0u, filter.Counts.RestartCount);
    EXPECT_FALSE(Exists(L"filter\\notes"));
    EXPECT_TRUE(PendingBelow(L"twins").empty()) << testing::PrintToString(PendingBelow(L"twins"));
    EXPECT_TRUE(PendingBelow(L"filter").empty()) << testing::PrintToString(PendingBelow(L"filter"));
}

// The restart goes by path: a chosen folder reached through a link is not scheduled, nor is anything in it.
TEST(RestartRemoval, WhatIsInUseBehindALinkOnThePathIsNotScheduled)
{
    MarkedTree files;
    files.MakeDir(L"real");
    files.MakeDir(L"real\\tree");
    files.MakeFile(L"real\\tree\\held.txt");
    std::string why;
    ASSERT_TRUE(files.MakeUnixLink(L"via", files.Path("real"), why)) << why;
    const std::wstring held = Widen(files.Path("real\\tree\\held.txt"));
    base::FileHandle h(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h.valid());
    const size_t before = PendingRemovals().size();

    const EraseOutcome outcome = RunAtRestart(Widen(files.Path("via\\tree")));
    h.reset();

    EXPECT_EQ(0u, outcome.Counts.RestartCount);
    EXPECT_EQ(before, PendingRemovals().size()) << testing::PrintToString(PendingRemovals());
    ASSERT_FALSE(outcome.Stayed.Empty());
    EXPECT_EQ(L"held.txt", outcome.Stayed.RelativeName(outcome.Stayed.Entries().front()));
    EXPECT_EQ(StayReason::NotScheduled, outcome.Stayed.Entries().front().Reason);
    EXPECT_TRUE(files.Exists(L"real\\tree\\held.txt"));
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(RestartRemoval, EverythingScheduledLeftTheTwinAndTheFilteredFileAlone)
{
    EXPECT_EQ(kMarker, Read(L"twins\\Tree\\sub\\held.txt"));
    EXPECT_EQ("data", Read(L"twins\\Tree.\\sub\\held.txt"));
    EXPECT_EQ(kMarker, Read(L"filter\\report.txt"));
    EXPECT_EQ("data", Read(L"filter\\report.txt."));
}

// A program that holds a file and would not close: what is still in use goes at the restart instead,
// and the restart takes it (the window's "Remove at restart" runs this way).
TEST(RestartRemoval, WhatIsInUseByAProgramThatWouldNotCloseIsScheduled)
{
    for (const wchar_t* folder : {L"stubborn", L"stubborn\\tree", L"stubborn\\outside"})
        ASSERT_TRUE(CreateDirectoryW(At(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    Write(L"stubborn\\tree\\held.txt", "data");
    Write(L"stubborn\\tree\\free.txt", "data");
    Write(L"stubborn\\outside\\marker.txt", kMarker, FILE_ATTRIBUTE_READONLY);
    HolderProgram::Options refusing;
    refusing.refuseClose = true;
    const HolderProgram holder(HolderProgram::Hold::File, At(L"stubborn\\tree\\held.txt"), refusing);
    ASSERT_TRUE(holder.Holding());

    const EraseOutcome outcome = RunAtRestart(At(L"stubborn\\tree"));
    EXPECT_EQ(RunEnd::Done, outcome.End);
    EXPECT_EQ(0u, outcome.Counts.LeftCount);
    EXPECT_FALSE(Exists(L"stubborn\\tree\\free.txt"));
    EXPECT_TRUE(Exists(L"stubborn\\tree\\held.txt"));
    EXPECT_FALSE(PendingBelow(L"stubborn\\tree\\held.txt").empty());
    // The holder ends with this half of the test; the restart comes after it.
}

TEST(RestartRemoval, EverythingScheduledOfTheStubbornProgramsFolderIsGone)
{
    EXPECT_FALSE(Exists(L"stubborn\\tree"));
    EXPECT_EQ(kMarker, Read(L"stubborn\\outside\\marker.txt"));
}
