// What other programs do to the tree while a run goes on: a second run on the same tree, a folder renamed
// or moved away, and what a run leaves of a read-only folder that stays. Every case has its markers.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "erase/EraseTree.h"
#include "erase/wine/WineCare.h"
#include "tests/support/TempTree.h"

namespace
{

std::wstring Name(int i, const wchar_t* prefix)
{
    return prefix + std::to_wstring(i);
}

std::map<std::wstring, StayReason> Reasons(const StayedList& stayed)
{
    std::map<std::wstring, StayReason> reasons;
    for (const StayedEntry& entry : stayed.Entries())
        reasons[stayed.RelativeName(entry)] = entry.Reason;
    return reasons;
}

struct RunResult {
    EraseCounts counts;
    StayedList stayed;
};

RunResult RunOn(const std::wstring& path, const EraseOptions& options, EraseControls callbacks,
                std::shared_ptr<HostCare> care = ChooseHostCare())
{
    RunResult result;
    callbacks.Stayed = &result.stayed;
    RootFolder root;
    if (!nt::Succeeded(root.Open(path, std::move(care))))
        return result; // gone already: the other run took it all
    result.counts = EraseChosenFolder(root, options, callbacks, [] { return true; });
    return result;
}

} // namespace

// Two copies of the program on one tree: what one of them removed first is gone for the other, never a
// failure of its own.
TEST(DuringTheRun, TwoRunsOnOneTreeReportNothingThatIsGone)
{
    MarkedTree files;
    for (int d = 0; d < 40; ++d) {
        const std::wstring folder = L"tree\\" + Name(d, L"d");
        files.MakeDir(folder);
        for (int s = 0; s < 3; ++s) {
            const std::wstring sub = folder + L"\\" + Name(s, L"s");
            files.MakeDir(sub);
            for (int f = 0; f < 30; ++f)
                files.MakeFile(sub + L"\\" + Name(f, L"f"));
        }
    }
    EraseOptions options;
    options.Recurse = kBool32True;
    EraseControls callbacks;
    callbacks.Workers = 2;
    RunResult first, second;
    const std::wstring path = Widen(files.Walked());
    std::atomic<int> ready{0};
    const auto run = [&](RunResult& into) {
        ++ready;
        while (ready.load() < 2) {
        }
        into = RunOn(path, options, callbacks);
    };
    std::thread other([&] { run(second); });
    run(first);
    other.join();

    for (const RunResult* result : {&first, &second}) {
        EXPECT_EQ(0u, result->counts.LeftCount);
        std::wstring names;
        for (const StayedEntry& entry : result->stayed.Entries())
            names += result->stayed.RelativeName(entry) + L" (" +
                     std::to_wstring(static_cast<unsigned long>(entry.Status)) + L") ";
        EXPECT_TRUE(result->stayed.Empty()) << testing::PrintToString(names);
    }
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// A folder renamed by another program while the run is inside it: its remaining files stay, and say so.
// Where it went, inside the chosen folder or out of it, makes no difference to what is reported.
TEST(DuringTheRun, AFolderRenamedOrMovedAwayDuringTheRunKeepsItsFilesWithTheTrueReason)
{
    struct Case {
        const wchar_t* target; // where the folder goes, relative to the temp tree
    };
    for (const Case& c : {Case{L"tree\\renamed"}, Case{L"elsewhere\\moved"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.target)));
        MarkedTree files;
        files.MakeDir(L"elsewhere");
        files.MakeDir(L"tree\\sub");
        for (int f = 0; f < 6; ++f)
            files.MakeFile(L"tree\\sub\\" + Name(f, L"f"));
        const std::wstring from = Widen(files.Path("tree\\sub"));
        const std::wstring to = Widen(files.Root()) + L"\\" + c.target;
        bool moved = false;
        EraseOptions options;
        options.Recurse = kBool32True;
        EraseControls callbacks;
        // At the first of the folder's files the engine looks at, the folder is moved by its path.
        callbacks.ReportedAttributes = [&](std::wstring_view name, std::uint32_t attributes) {
            if (!moved && name.size() > 1 && name[0] == L'f') {
                moved = true;
                EXPECT_TRUE(MoveFileW(from.c_str(), to.c_str()));
            }
            return attributes;
        };
        const RunResult result = RunOn(Widen(files.Walked()), options, callbacks);

        ASSERT_TRUE(moved);
        const std::wstring movedRel = std::wstring(c.target);
        std::size_t stayedFiles = 0;
        for (int f = 0; f < 6; ++f)
            stayedFiles += files.Exists(movedRel + L"\\" + Name(f, L"f")) ? 1 : 0;
        EXPECT_GE(stayedFiles, 1u);
        for (const StayedEntry& entry : result.stayed.Entries()) {
            const std::wstring name = result.stayed.RelativeName(entry);
            EXPECT_NE(StayReason::Link, entry.Reason) << testing::PrintToString(name);
            if (name.rfind(L"sub\\", 0) == 0) {
                EXPECT_EQ(StayReason::Moved, entry.Reason) << testing::PrintToString(name);
            }
        }
        // Each file that stayed is there under its own name.
        std::size_t reported = 0;
        for (const auto& [name, reason] : Reasons(result.stayed))
            reported += name.rfind(L"sub\\", 0) == 0 ? 1 : 0;
        EXPECT_EQ(stayedFiles, reported);
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

// A read-only folder that stays, here because the options keep its files, keeps its read-only state.
TEST(DuringTheRun, AReadOnlyFolderThatStaysKeepsItsReadOnlyState)
{
    MarkedTree files;
    files.MakeDir(L"tree\\ro");
    files.MakeFile(L"tree\\ro\\kept.txt");
    files.MakeDir(L"tree\\ro\\inner");
    files.MakeFile(L"tree\\ro\\inner\\kept2.txt");
    // Wine keeps a folder's read-only state in its Unix mode and sets none through the attribute.
    std::string why;
    const std::string ro = files.UnixPathOf(L"tree\\ro"), inner = files.UnixPathOf(L"tree\\ro\\inner");
    const auto readOnly = [&](const wchar_t* rel) { return (files.Attributes(rel) & FILE_ATTRIBUTE_READONLY) != 0; };
    ASSERT_TRUE(TempTree::RunUnix(
        "/bin/chmod", {"555", inner, ro}, [&] { return readOnly(L"tree\\ro") && readOnly(L"tree\\ro\\inner"); }, why))
        << why;
    EraseOptions options; // "Recurse child directories" off: the files below the chosen folder stay
    const RunResult result = RunOn(Widen(files.Walked()), options, {});

    EXPECT_EQ(2u, result.counts.KeptCount);
    EXPECT_TRUE(files.Exists(L"tree\\ro\\inner\\kept2.txt"));
    EXPECT_TRUE(files.Attributes(L"tree\\ro") & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(files.Attributes(L"tree\\ro\\inner") & FILE_ATTRIBUTE_READONLY);
    std::string ignored;
    TempTree::RunUnix(
        "/bin/chmod", {"755", ro, inner}, [&] { return !readOnly(L"tree\\ro"); }, ignored);
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// Wine removes an entry by the path its handle was opened with, walked again when the handle closes: a
// folder swapped for a link to an outside folder after its entry was judged would lead the removal (or
// secure deletion's rename) there. The run looks at the folder's path once more before it closes what it
// marked, so a swap made before that look leads nothing outside.
TEST(DuringTheRun, AFolderSwappedForALinkAfterItsEntriesWereJudgedLeadsNothingOutside)
{
    for (const EraseMethod method : {EraseMethod::Standard, EraseMethod::Secure}) {
        SCOPED_TRACE(static_cast<int>(method));
        MarkedTree files;
        files.MakeDir(L"tree\\sub");
        files.MakeFile(L"tree\\sub\\f");
        files.MakeDir(L"tree\\sub\\inner");
        files.MakeDir(L"victims");
        files.MakeFile(L"victims\\f");
        files.MakeDir(L"victims\\inner");
        files.MakeDir(L"moved");
        std::string why;
        bool swapped = false;
        EraseOptions options;
        options.Recurse = kBool32True;
        options.Method = method;
        options.Scheme = OverwriteScheme::CustomRandomized;
        options.Passes = 1;
        EraseControls callbacks;
        // Called once the entry is open and before it is judged: the first entry of "sub" is judged
        // by a handle opened while the folder was still there.
        callbacks.ReportedAttributes = [&](std::wstring_view name, std::uint32_t attributes) {
            if (!swapped && (name == L"f" || name == L"inner")) {
                swapped = true;
                EXPECT_TRUE(MoveFileW(Widen(files.Path("tree\\sub")).c_str(), Widen(files.Path("moved\\sub")).c_str()));
                EXPECT_TRUE(files.MakeUnixLink(L"tree\\sub", files.Path("victims"), why)) << why;
            }
            return attributes;
        };
        const RunResult result = RunOn(Widen(files.Walked()), options, callbacks);

        ASSERT_TRUE(swapped);
        EXPECT_EQ("data", files.Content(L"victims\\f"));
        EXPECT_TRUE(files.Exists(L"victims\\inner"));
        EXPECT_EQ(2u, files.CountEntries(L"victims"));
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
        EXPECT_NE(0u, result.counts.LeftCount);
    }
}

// The same swap, made after some of the folder's entries were marked and before they are closed, where
// taking a mark back fails (Wine never refuses it here, so the run is given an unmark that does): an entry
// still marked goes by its old path when its handle closes, only where that path still leads to the
// entry itself. The outside folder's files of the same names stay; the entries stay where the folder was
// moved, and are listed as ones that may have gone, with the status of the refused unmark, never as ones
// that stayed only because they were moved.
TEST(DuringTheRun, AnEntryWhoseMarkCannotBeTakenBackIsListedAsOneThatMayHaveGone)
{
    if (!RunsUnderWine())
        GTEST_SKIP() << "only Wine removes a marked entry by its path";
    MarkedTree files;
    files.MakeDir(L"tree\\sub");
    files.MakeDir(L"victims");
    for (int f = 0; f < 4; ++f) {
        files.MakeFile(L"tree\\sub\\" + Name(f, L"f"));
        files.MakeFile(L"victims\\" + Name(f, L"f"));
    }
    files.MakeDir(L"moved");
    std::string why;
    std::set<std::wstring> markedBefore;
    bool swapped = false;
    int unmarks = 0;
    constexpr nt::Status kRefused = nt::kStatusAccessDenied;
    EraseOptions options;
    options.Recurse = kBool32True;
    EraseControls callbacks;
    // Called once an entry is open and before it is judged: the first two files of "sub" are judged and
    // marked while the folder is there; at the third, the folder is swapped for a link to "victims".
    callbacks.ReportedAttributes = [&](std::wstring_view name, std::uint32_t attributes) {
        if (!swapped && name.size() > 1 && name[0] == L'f') {
            if (markedBefore.size() < 2) {
                markedBefore.emplace(name);
            } else {
                swapped = true;
                EXPECT_TRUE(MoveFileW(Widen(files.Path("tree\\sub")).c_str(), Widen(files.Path("moved\\sub")).c_str()));
                EXPECT_TRUE(files.MakeUnixLink(L"tree\\sub", files.Path("victims"), why)) << why;
            }
        }
        return attributes;
    };
    const RunResult result = RunOn(Widen(files.Walked()), options, callbacks, MakeWineCare([&](HANDLE) {
                                       ++unmarks;
                                       return kRefused;
                                   }));

    ASSERT_TRUE(swapped);
    EXPECT_LE(2, unmarks);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ("data", files.Content(L"victims\\" + Name(f, L"f"))) << f;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
    std::set<std::wstring> stillMarked;
    for (const StayedEntry& entry : result.stayed.Entries()) {
        const std::wstring name = result.stayed.RelativeName(entry);
        if (entry.Reason != StayReason::StillMarked)
            continue;
        stillMarked.insert(name.substr(name.rfind(L'\\') + 1));
        EXPECT_EQ(kRefused, entry.Status) << testing::PrintToString(name);
        EXPECT_EQ(StayStep::Remove, entry.Step) << testing::PrintToString(name);
    }
    for (const std::wstring& name : markedBefore) {
        EXPECT_EQ(1u, stillMarked.count(name)) << testing::PrintToString(name);
        EXPECT_TRUE(files.Exists(L"moved\\sub\\" + name)) << testing::PrintToString(name);
    }
    EXPECT_LE(stillMarked.size(), result.counts.LeftCount);
}
