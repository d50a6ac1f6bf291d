// How far a run has come and what a stop leaves: the count ahead of the walk and its totals, the bytes
// secure deletion writes as it writes them, and the account of a stopped run (only real refusals, and a
// file left partly overwritten said to be so).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "erase/CountAhead.h"
#include "erase/EraseRun.h"
#include "tests/support/TempTree.h"

namespace
{

constexpr UINT kRunOver = WM_APP + 1;

class EndWindow
{
  public:
    EndWindow() : hwnd_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~EndWindow() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }
    void WaitForEnd()
    {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.hwnd == hwnd_ && msg.message == kRunOver)
                return;
            DispatchMessageW(&msg);
        }
    }

  private:
    HWND hwnd_;
};

// A file of `size` bytes of `fill`.
void MakeSizedFile(const TempTree& tree, const std::wstring& rel, std::size_t size, char fill = 'A')
{
    const std::wstring path = Widen(tree.Root()) + L"\\" + rel;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << "cannot make " << tree.Path("") << " ... " << rel.size();
    const std::string chunk(64 * 1024, fill);
    for (std::size_t left = size; left > 0;) {
        const DWORD part = static_cast<DWORD>(std::min(left, chunk.size()));
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, chunk.data(), part, &written, nullptr) && written == part);
        left -= part;
    }
    CloseHandle(file);
}

std::string FirstBytes(const TempTree& tree, const std::wstring& rel, DWORD count)
{
    const std::wstring path = Widen(tree.Root()) + L"\\" + rel;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(count, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), count, &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

TreeTotals CountOf(const std::wstring& folder, const EraseOptions& options)
{
    RootFolder root;
    EXPECT_TRUE(nt::Succeeded(root.Open(folder, ChooseHostCare())));
    AheadTotals totals;
    CountAhead::Run(root, options, totals);
    TreeTotals seen;
    seen.Known = totals.Done;
    seen.Files = totals.Files;
    seen.Dirs = totals.Dirs;
    seen.Bytes = totals.Bytes;
    return seen;
}

} // namespace

// The count lists what the walk will meet, and adds up the bytes of the files the options let go; a
// linked folder is counted as the entry it is, never entered (what it leads to, the markers' folder, has
// files of its own).
TEST(CountAhead, ItsTotalsAreWhatTheWalkThenMeetsWithTheBytesOfWhatGoes)
{
    const struct {
        const char* what;
        Bool32 recurse, skipMain;
        bool onlyTxt;
        std::uint64_t bytes; // of the files that go
    } cases[] = {
        {"everything", kBool32True, kBool32False, false, 100 + 50 + 1000 + 7 + 3},
        {"Recurse off: the chosen folder's files only", kBool32False, kBool32False, false, 100 + 50},
        {"Skip main directory: the files below it", kBool32True, kBool32True, false, 1000 + 7 + 3},
        {"only .txt files", kBool32True, kBool32False, true, 100 + 1000 + 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedTree files;
        files.MakeDir(L"tree\\sub");
        files.MakeDir(L"tree\\sub\\deep");
        files.MakeDir(L"tree\\empty");
        MakeSizedFile(files, L"tree\\a.txt", 100);
        MakeSizedFile(files, L"tree\\b.dat", 50);
        MakeSizedFile(files, L"tree\\sub\\c.txt", 1000);
        MakeSizedFile(files, L"tree\\sub\\deep\\d.txt", 7);
        MakeSizedFile(files, L"tree\\sub\\deep\\e.dat", 3);
        std::string why;
        const bool linked = files.MakeUnixLink(L"tree\\link", files.Path("outside"), why);
        if (!linked)
            std::printf("no Linux link here (%s): the case runs without one\n", why.c_str());

        EraseOptions options;
        options.Recurse = c.recurse;
        options.SkipMain = c.skipMain;
        options.OnlyExtensions = c.onlyTxt;
        options.Extensions = {L".txt"};
        const TreeTotals totals = CountOf(Widen(files.Walked()), options);
        EXPECT_TRUE(totals.Known);
        EXPECT_EQ(5u, totals.Files);
        EXPECT_EQ(linked ? 5u : 4u, totals.Dirs); // the chosen folder, sub, deep, empty (and the link)
        EXPECT_EQ(c.bytes, totals.Bytes);

        const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options);
        EXPECT_EQ(totals.Files, counts.FileCount);
        EXPECT_EQ(totals.Dirs, counts.DirCount);
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

// Beside the workers of a real run the count ends with the whole tree, the same the run met, and it
// does not keep the chosen folder from going.
TEST(CountAhead, BesideTheWorkersItCountsTheWholeTreeAndTheChosenFolderStillGoes)
{
    MarkedTree files;
    for (int d = 0; d < 30; ++d) {
        files.MakeDir(L"tree\\d" + std::to_wstring(d));
        files.MakeDir(L"tree\\d" + std::to_wstring(d) + L"\\inner");
        for (int f = 0; f < 20; ++f)
            files.MakeFile(L"tree\\d" + std::to_wstring(d) + (f % 2 ? L"\\inner\\f" : L"\\f") + std::to_wstring(f));
    }
    EndWindow window;
    EraseRun run;
    EraseOptions options;
    options.Recurse = kBool32True;
    ASSERT_TRUE(run.Start(EraseRun::Prepare(Widen(files.Walked())), options, true, window.Handle(), kRunOver));
    window.WaitForEnd();
    const EraseOutcome outcome = run.Take();
    EXPECT_EQ(RunEnd::Done, outcome.End);
    EXPECT_EQ(600u, outcome.Counts.FileCount);
    EXPECT_EQ(61u, outcome.Counts.DirCount);
    // The walk can catch the count up on a tree this small, or remove files or folders before the count
    // lists where they were: the count then falls short, and no one can tell by how much; it never counts
    // more than the run met. Its exact totals, with no walk racing it, are the table test's.
    EXPECT_LE(outcome.Totals.Files, 600u);
    EXPECT_LE(outcome.Totals.Dirs, 61u);
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// After a stop, what the run did not reach is not a failure: only the refusal met before the stop is
// counted and listed.
TEST(EraseRun, AfterAStopOnlyTheRefusalsMetBeforeItCountAndNothingUnreachedIsListed)
{
    MarkedTree files;
    files.MakeFile(L"tree\\held.txt");
    for (int d = 0; d < 20; ++d) {
        files.MakeDir(L"tree\\d" + std::to_wstring(d));
        for (int f = 0; f < 50; ++f)
            files.MakeFile(L"tree\\d" + std::to_wstring(d) + L"\\f" + std::to_wstring(f));
    }
    const base::FileHandle held = files.Hold(L"tree\\held.txt");
    EndWindow window;
    EraseRun run;
    EraseOptions options;
    options.Recurse = kBool32True;
    options.ReduceMem = kBool32True; // 10 ms an entry: the run is still going when the stop comes
    ASSERT_TRUE(run.Start(EraseRun::Prepare(Widen(files.Walked())), options, true, window.Handle(), kRunOver));
    // The chosen folder's own entries come first; the stop comes inside the subfolders, once the count
    // has the whole tree.
    for (EraseProgress progress = run.Progress(); progress.FileCount < 30 || !progress.Totals.Known;
         progress = run.Progress())
        Sleep(1);
    run.Stop();
    window.WaitForEnd();
    const EraseOutcome stopped = run.Take();

    EXPECT_EQ(RunEnd::Stopped, stopped.End);
    EXPECT_EQ(1u, stopped.Counts.LeftCount);
    ASSERT_EQ(1u, stopped.Stayed.Entries().size());
    EXPECT_EQ(L"held.txt", stopped.Stayed.RelativeName(stopped.Stayed.Entries()[0]));
    EXPECT_EQ(StayReason::InUse, stopped.Stayed.Entries()[0].Reason);
    EXPECT_TRUE(stopped.Totals.Known);
    EXPECT_EQ(0u, stopped.Totals.Lost); // one worker, slowed down: the count is far ahead of it
    EXPECT_EQ(1001u, stopped.Totals.Files);
    EXPECT_EQ(21u, stopped.Totals.Dirs);
    // What was not reached is the totals less what the run met.
    size_t remaining = 0;
    for (int d = 0; d < 20; ++d)
        remaining += files.CountEntries(L"tree\\d" + std::to_wstring(d));
    EXPECT_EQ(stopped.Totals.Files - stopped.Counts.FileCount, remaining);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// Secure deletion reports every write, not only every pass; a stop between two writes ends the passes at
// once and the file stays under its name, listed as partly overwritten (not as a refusal).
TEST(EraseRun, AStopDuringTheOverwriteLeavesTheFileListedAsPartlyOverwritten)
{
    constexpr std::size_t kSize = 8 * 1024 * 1024;
    const struct {
        const char* what;
        int stopAtWrite; // 0: no stop
    } cases[] = {{"no stop: every write of every pass is reported", 0}, {"a stop after the third write", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedTree files;
        MakeSizedFile(files, L"tree\\big.bin", kSize);
        std::atomic<bool> stop{false};
        StayedList stayed;
        std::vector<std::uint64_t> perPass(8, 0);
        int writes = 0;
        EraseControls controls;
        controls.Stop = &stop;
        controls.Stayed = &stayed;
        controls.WriteDone = [&](unsigned pass, unsigned passes, std::uint64_t bytes) {
            EXPECT_EQ(7u, passes);
            if (pass < perPass.size())
                perPass[pass] += bytes;
            if (++writes == c.stopAtWrite)
                stop = true;
        };
        EraseOptions options;
        options.Method = EraseMethod::Secure;
        const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options, controls);
        if (c.stopAtWrite == 0) {
            for (unsigned pass = 1; pass <= 7; ++pass)
                EXPECT_EQ(kSize, perPass[pass]) << "pass " << pass;
            EXPECT_GE(writes, 7 * 4); // the file is written in pieces, each reported
            EXPECT_FALSE(files.Exists(L"tree\\big.bin"));
            EXPECT_TRUE(stayed.Empty());
            continue;
        }
        EXPECT_EQ(c.stopAtWrite, writes);
        EXPECT_TRUE(counts.Stopped);
        EXPECT_EQ(0u, counts.LeftCount);
        EXPECT_EQ(1u, counts.PartlyOverwrittenCount);
        ASSERT_EQ(1u, stayed.Entries().size());
        EXPECT_EQ(L"big.bin", stayed.RelativeName(stayed.Entries()[0]));
        EXPECT_EQ(StayReason::PartlyOverwritten, stayed.Entries()[0].Reason);
        EXPECT_EQ(StayStep::Overwrite, stayed.Entries()[0].Step);
        ASSERT_TRUE(files.Exists(L"tree\\big.bin"));
        EXPECT_NE(std::string(64, 'A'), FirstBytes(files, L"tree\\big.bin", 64)); // its start is overwritten
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}
