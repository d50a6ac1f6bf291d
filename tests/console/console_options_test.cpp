// Each option through Purgewell.com gives what the window's run gives with the same option: the same
// entries left, the same summary, the same list of what stayed.
#include <gtest/gtest.h>

#include "ConsoleDriver.h"
#include "base/AnsiText.h"
#include "erase/EraseRun.h"
#include "report/RunSummary.h"
#include "tests/support/OptionCases.h"
#include "tests/support/TempTree.h"

#include <set>
#include <string>

namespace
{

// Files of every kind the options tell apart, on the top level and below; one held open.
void Fill(const TempTree& files)
{
    for (const wchar_t* name : {L"tree\\a.log", L"tree\\b.tmp", L"tree\\c.txt", L"tree\\sub\\d.log",
                                L"tree\\sub\\e.txt", L"tree\\sub\\deeper\\f.TMP", L"tree\\sub\\held.log"}) {
        const std::wstring rel = name;
        const std::wstring folder = rel.substr(0, rel.find_last_of(L'\\'));
        if (!files.Exists(folder)) {
            files.MakeDir(L"tree\\sub");
            files.MakeDir(L"tree\\sub\\deeper");
        }
        files.MakeFile(rel, rel.find(L"c.txt") != std::wstring::npos ? FILE_ATTRIBUTE_READONLY : 0);
    }
}

// What is left below the tree, by relative name.
void Left(const TempTree& files, const std::wstring& rel, std::set<std::wstring>& into)
{
    for (const std::wstring& name : files.List(rel)) {
        const std::wstring child = rel + L"\\" + name;
        into.insert(child);
        if (files.Attributes(child) & FILE_ATTRIBUTE_DIRECTORY)
            Left(files, child, into);
    }
}

std::set<std::wstring> Left(const TempTree& files)
{
    std::set<std::wstring> left;
    if (files.Exists(L"tree")) {
        left.insert(L"tree");
        Left(files, L"tree", left);
    }
    return left;
}

// The window's way: the folder judged, then the run on the engine's workers with the pages' options.
EraseOutcome WindowRun(const std::wstring& folder, const OptionCase& c)
{
    EraseRun run;
    EXPECT_TRUE(run.Start(EraseRun::Prepare(folder), c.options, c.removeRoot, nullptr, 0));
    while (!run.WaitForEnd(1000)) {
    }
    return run.Take();
}

} // namespace

TEST(ConsoleOptions, EachOptionGivesWhatTheWindowsRunGivesWithTheSameOption)
{
    for (const OptionCase& c : OptionCases()) {
        SCOPED_TRACE(c.what);
        MarkedTree console, window;
        Fill(console);
        Fill(window);
        const base::FileHandle heldHere = console.Hold(L"tree\\sub\\held.log");
        const base::FileHandle heldThere = window.Hold(L"tree\\sub\\held.log");
        ASSERT_TRUE(heldHere.valid() && heldThere.valid());

        const std::wstring consoleTree = Widen(console.Walked()), windowTree = Widen(window.Walked());
        const Finished run = RunPiped(L"\"" + consoleTree + L"\" /Y" + c.switches);
        const EraseOutcome outcome = WindowRun(windowTree, c);
        ASSERT_EQ(RunEnd::Done, outcome.End);

        EXPECT_EQ(Left(window), Left(console));
        EXPECT_EQ(outcome.Counts.LeftCount > 0 ? 1u : 0u, run.Code) << run.Err;
        // The summary in the window's words, then the same entries with the same reasons and steps.
        const std::string firstLine = run.Out.substr(0, run.Out.find("\r\n"));
        std::string summary(1, '"');
        summary += base::NarrowUtf8(consoleTree) + "\": " + base::NarrowUtf8(base::WidenAnsi(SummaryText(outcome)));
        EXPECT_EQ(summary, firstLine);
        std::size_t lines = 0;
        for (const StayedEntry& entry : outcome.Stayed.Entries()) {
            const std::wstring name = outcome.Stayed.RelativeName(entry);
            const std::string path = base::NarrowUtf8(name.empty() ? consoleTree : consoleTree + L"\\" + name);
            EXPECT_NE(std::string::npos, run.Out.find("\r\n  " + path + "\t")) << path << "\n" << run.Out;
            ++lines;
        }
        std::size_t printed = 0;
        for (std::size_t at = run.Out.find("\r\n  "); at != std::string::npos; at = run.Out.find("\r\n  ", at + 1))
            ++printed;
        EXPECT_EQ(lines, printed) << run.Out;
        std::string why;
        EXPECT_TRUE(console.MarkersIntact(why)) << why;
        EXPECT_TRUE(window.MarkersIntact(why)) << why;
    }
}
