// Purgewell.com run as a script runs it: each exit code with the state it promises, beside marker
// folders that no run may touch.
#include <gtest/gtest.h>

#include "ConsoleDriver.h"
#include "tests/support/HolderProgram.h"
#include "tests/support/TempTree.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// The quotes keep a path with blanks one argument. Under the usual argument rules a backslash
// before the closing quote would escape it, so paths come here without one at the end.
std::wstring Q(const std::string& path)
{
    return L"\"" + Widen(path) + L"\"";
}

// A tree of files and folders to delete, with a read-only file and a nested folder.
void Fill(const TempTree& files, const std::wstring& root)
{
    // The root ends up with three entries of its own: a.txt, readonly.txt and sub. Tests compare
    // CountEntries with that 3, so an entry added here changes their number too.
    if (!files.Exists(root))
        files.MakeDir(root);
    files.MakeFile(root + L"\\a.txt");
    files.MakeFile(root + L"\\readonly.txt", FILE_ATTRIBUTE_READONLY);
    files.MakeDir(root + L"\\sub");
    files.MakeDir(root + L"\\sub\\deeper");
    files.MakeFile(root + L"\\sub\\deeper\\b.log");
}

std::size_t CountUtf8(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search goes on one byte after a match began, so overlapping ones count: "aa" is found
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(ConsoleExitCodes, EveryFolderGoneIsZeroAndTheRunSaysWhatItMet)
{
    MarkedTree files;
    files.MakeFile(L"tree\\a.txt");
    files.MakeFile(L"tree\\readonly.txt", FILE_ATTRIBUTE_READONLY);
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\b.log");

    const Finished run = RunPiped(Q(files.Walked()) + L" /Y");
    EXPECT_EQ(0u, run.Code) << run.Err;
    EXPECT_FALSE(files.Exists(L"tree"));
    // The whole output is compared, so one more line or a bare \n would fail. The files are a.txt,
    // readonly.txt and b.log, the directories sub and tree itself.
    std::string summary = files.Walked(); // the folder quoted as given, then the window's summary
    summary.insert(summary.begin(), '"');
    summary += "\": Processed (3) Files in (2) Directories\r\n";
    EXPECT_EQ(summary, run.Out);
    // The error stream is a pipe: no progress line, no refusal.
    EXPECT_EQ("", run.Err);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(ConsoleExitCodes, AHeldFileStaysListedWithItsReasonAndTheCodeIsOne)
{
    MarkedTree files;
    files.MakeFile(L"tree\\free.txt");
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\held.txt");
    // The handle must live to the end of the test, since both runs below rely on the file staying
    // in use.
    const base::FileHandle held = files.Hold(L"tree\\sub\\held.txt");
    ASSERT_TRUE(held.valid());

    const Finished run = RunPiped(Q(files.Walked()) + L" /Y");
    EXPECT_EQ(1u, run.Code) << run.Err;
    EXPECT_TRUE(files.Exists(L"tree\\sub\\held.txt"));
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    EXPECT_NE(std::string::npos, run.Out.find("could not be removed")) << run.Out;
    // Its line: the full path, then the reason and the step as "What stayed" words them.
    EXPECT_NE(std::string::npos,
              run.Out.find("  " + files.Path("tree\\sub\\held.txt") + "\tin use by another program\topen"))
        << run.Out;

    // The second run meets what the first one left, still with held.txt in use, so the code is 1
    // again; /Quiet takes away the listing and leaves a single line, counted by its \r\n.
    const Finished quiet = RunPiped(Q(files.Walked()) + L" /Y /Quiet");
    EXPECT_EQ(1u, quiet.Code);
    EXPECT_EQ(std::string::npos, quiet.Out.find("held.txt")) << quiet.Out;
    EXPECT_EQ(1u, CountUtf8(quiet.Out, "\r\n"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// Another program's open file and another's current folder: each line that stayed names its holder,
// as the window's "Held by" column does, and so does the report, by program and process id.
TEST(ConsoleExitCodes, WhatHoldsAnEntryInUseIsNamedOnItsLineAndInTheReport)
{
    MarkedTree files;
    files.MakeFile(L"tree\\free.txt");
    files.MakeFile(L"tree\\held.txt");
    files.MakeDir(L"tree\\shell");
    TempTree elsewhere; // the same name held outside: not a holder of the tree's file
    elsewhere.MakeFile(L"held.txt");
    const HolderProgram editor(HolderProgram::Hold::File, Widen(files.Walked()) + L"\\held.txt");
    const HolderProgram shell(HolderProgram::Hold::CurrentFolder, Widen(files.Walked()) + L"\\shell");
    const HolderProgram other(HolderProgram::Hold::File, Widen(elsewhere.Path("held.txt")));
    // Without this check a holder that failed to start would let its entry be deleted, and the
    // lookups below would fail for a reason hard to see.
    ASSERT_TRUE(editor.Holding() && shell.Holding() && other.Holding());
    // Beside the tree, not in it: a report path inside a folder to delete is refused with code 5.
    const std::wstring report = Widen(files.Path("report.json"));

    const Finished run = RunPiped(Q(files.Walked()) + L" /Y /Report:\"" + report + L"\"");
    EXPECT_EQ(1u, run.Code) << run.Err;
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    const std::string program = "file_holder.exe";
    const auto held = [&](const HolderProgram& holder) {
        return "\t" + program + " (" + std::to_string(holder.Id()) + ")";
    };
    // Cuts one listing line out of the output, from its two leading blanks to the line end. The
    // tab after the name keeps "shell" from matching a longer name that starts the same; with no
    // such line the result is empty and the search in it fails the test.
    const auto line = [&](const std::string& name) {
        const std::size_t at = run.Out.find("  " + files.Path("tree\\" + name) + "\t");
        return at == std::string::npos ? std::string() : run.Out.substr(at, run.Out.find("\r\n", at) - at);
    };
    EXPECT_NE(std::string::npos, line("held.txt").find(held(editor))) << run.Out;
    EXPECT_NE(std::string::npos, line("shell").find(held(shell))) << run.Out;
    EXPECT_EQ(std::string::npos, run.Out.find(" (" + std::to_string(other.Id()) + ")")) << run.Out;

    // With exceptions switched off, bad JSON or an empty file gives a discarded value, which the
    // assertion turns into a plain failure.
    const nlohmann::json parsed = nlohmann::json::parse(ReadBytes(report), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    // Keyed by relative path, so the order of entries in the report does not matter. The counts
    // are asserted before the lookups because operator[] would add an empty entry for a missing
    // key.
    std::map<std::string, nlohmann::json> stayed;
    for (const nlohmann::json& entry : parsed["folders"][0]["stayed"])
        stayed[entry["relativePath"].get<std::string>()] = entry;
    ASSERT_EQ(1u, stayed.count("held.txt")) << parsed.dump();
    ASSERT_EQ(1u, stayed.count("shell")) << parsed.dump();
    const nlohmann::json& file = stayed["held.txt"]["holders"];
    ASSERT_EQ(1u, file.size()) << parsed.dump();
    EXPECT_EQ(program, file[0]["program"]);
    EXPECT_EQ(editor.Id(), file[0]["processId"].get<DWORD>());
    EXPECT_EQ("open file", file[0]["holds"]);
    const nlohmann::json& folder = stayed["shell"]["holders"];
    ASSERT_EQ(1u, folder.size()) << parsed.dump();
    EXPECT_EQ(shell.Id(), folder[0]["processId"].get<DWORD>());
    // heldBy is one string, so the id is searched for in it, while holders carries it as a number.
    EXPECT_NE(std::string::npos, stayed["shell"]["heldBy"].get<std::string>().find(std::to_string(shell.Id())));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
    EXPECT_TRUE(elsewhere.Exists(L"held.txt"));
}

TEST(ConsoleExitCodes, RefusedAndMissingFoldersKeepEverything)
{
    MarkedTree files;
    Fill(files, L"tree");
    // Codes 3 and 4 tell a folder that is refused from one that is not there. The commands carry
    // /Y, so nothing but the program's own check stands between them and the folder named.
    const struct Case {
        const char* what;
        std::wstring arguments;
        DWORD code;
        std::string error; // a part of the sentence on the error stream
    } cases[] = {
        {"the Windows folder", L"C:\\Windows /Y", 3, "is the Windows folder or holds it"},
        // Started in the folder holding the tree: a relative name would name it.
        {"a relative path", L"tree /Y", 3, "is not a full path"},
        {"a drive root", L"C:\\ /Y", 3, "is the root of a drive or share"},
        {"no such folder", Q(files.Path("nothere")) + L" /Y", 4, "Directory does not exist!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Finished run = RunPiped(c.arguments, "", Widen(files.Root()));
        EXPECT_EQ(c.code, run.Code);
        EXPECT_NE(std::string::npos, run.Err.find(c.error)) << run.Err;
        EXPECT_EQ("", run.Out);
        EXPECT_TRUE(files.Exists(L"tree\\sub\\deeper\\b.log"));
        EXPECT_EQ(3u, files.CountEntries(L"tree"));
    }
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(ConsoleExitCodes, EachUsageErrorIsFiveWithNothingTouched)
{
    MarkedTree files;
    Fill(files, L"tree");
    Fill(files, L"second");
    const std::wstring tree = Q(files.Walked()), second = Q(files.Path("second"));
    // The rows with the second folder in front show that the whole command line is checked before
    // the first deletion: that folder is a good one and comes first, yet must still be there. 0
    // and 65 lie just outside the range 1 to 64 of /Workers. The last row sends a y through the
    // pipe, and that must not count as consent.
    const struct Case {
        const char* what;
        std::wstring arguments;
        std::string input;
        std::string error;
    } cases[] = {
        {"an unknown switch", tree + L" /Y /Fast", "", "Unknown switch: /Fast"},
        {"an unknown switch after a good folder", second + L" " + tree + L" /Y -Bogus", "", "Unknown switch"},
        {"no folder", L"/Y", "", "No folder given."},
        {"secure with at restart", tree + L" /Y /Secure /AtRestart", "", "cannot go together"},
        {"a report inside the folder", tree + L" /Y /Report:" + Q(files.Path("tree\\sub\\r.json")), "",
         "would be inside"},
        {"a report inside the second folder", second + L" " + tree + L" /Y /Report:" + Q(files.Path("tree\\r.json")),
         "", "would be inside"},
        {"no workers", tree + L" /Y /Workers:0", "", "/Workers takes a number from 1 to 64"},
        {"too many workers", tree + L" /Y /Workers:65", "", "/Workers takes a number from 1 to 64"},
        {"too many random passes", tree + L" /Y /Secure:Random:36", "", "/Secure takes"},
        {"an empty extension list", tree + L" /Y /Only:", "", "/Only needs the extensions"},
        {"a value where none goes", tree + L" /Y:yes", "", "takes no value"},
        // The input is a pipe: nobody can be asked.
        {"no /Y and no console to ask", tree, "y\r\n", "Add /Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Finished run = RunPiped(c.arguments, c.input);
        EXPECT_EQ(5u, run.Code);
        EXPECT_NE(std::string::npos, run.Err.find(c.error)) << run.Err;
        // Both trees are looked at after each run, so the first row to do harm is the one
        // SCOPED_TRACE names.
        for (const wchar_t* root : {L"tree", L"second"}) {
            EXPECT_TRUE(files.Exists(std::wstring(root) + L"\\sub\\deeper\\b.log"));
            EXPECT_EQ(3u, files.CountEntries(root));
        }
    }
    EXPECT_FALSE(files.Exists(L"tree\\sub\\r.json"));
    EXPECT_FALSE(files.Exists(L"tree\\r.json"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(ConsoleExitCodes, SeveralFoldersGiveTheHighestCodeAndEachGoesAsItsOwnCase)
{
    MarkedTree files;
    Fill(files, L"tree");
    Fill(files, L"second");
    files.MakeDir(L"held");
    files.MakeFile(L"held\\in-use.txt");
    const base::FileHandle held = files.Hold(L"held\\in-use.txt");
    ASSERT_TRUE(held.valid());
    // /y in lower case gives the same consent as /Y elsewhere. The folders that fail stand between
    // two that succeed, so a run that stopped at the first failure would leave the second tree
    // behind.
    const Finished run = RunPiped(Q(files.Walked()) + L" " + Q(files.Path("held")) + L" " + Q(files.Path("nothere")) +
                                  L" C:\\Windows " + Q(files.Path("second")) + L" /y");
    // 1 (held), 4 (missing), 3 (protected), 0, 0: the highest.
    EXPECT_EQ(4u, run.Code);
    EXPECT_FALSE(files.Exists(L"tree"));
    EXPECT_FALSE(files.Exists(L"second"));
    EXPECT_TRUE(files.Exists(L"held\\in-use.txt"));
    // One summary per folder that ran, in the order given.
    const std::size_t first = run.Out.find(files.Walked() + "\":"), third = run.Out.find(files.Path("second") + "\":");
    EXPECT_NE(std::string::npos, first) << run.Out;
    EXPECT_NE(std::string::npos, third) << run.Out;
    EXPECT_LT(first, third);
    // tree, held and second ran, held with a file left over; the missing folder and the Windows
    // folder print no summary, which makes 3 out of five.
    EXPECT_EQ(3u, CountUtf8(run.Out, "Processed ("));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(ConsoleExitCodes, ASettingsFileBesideTheProgramChangesNothing)
{
    MarkedTree files;
    files.MakeFile(L"tree\\a.txt");
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\b.txt");
    // A copy of the program with the window's options beside it, every one of which would keep files.
    TempTree beside;
    // The copy stands in a temp folder of its own, so the settings file is not put beside the
    // built program that other tests run.
    const std::wstring program = Widen(beside.Root()) + L"\\Purgewell.com";
    ASSERT_TRUE(CopyFileW(BuiltConsoleProgram().c_str(), program.c_str(), TRUE));
    const std::string settings = "[Settings]\r\ncbRecurse=0\r\ncbSkipMain=-1\r\ncbConfirm=-1\r\n"
                                 "[Settings2]\r\nRadioButton5=-1\r\nLb=.none\r\n";
    {
        // The block closes the file before the run: it is opened with share mode 0, so while the
        // handle lived the program could not read it, and the test would prove nothing.
        const base::FileHandle ini(CreateFileW((Widen(beside.Root()) + L"\\Settings.ini").c_str(), GENERIC_WRITE, 0,
                                               nullptr, CREATE_NEW, 0, nullptr));
        DWORD written = 0;
        ASSERT_TRUE(ini &&
                    WriteFile(ini.get(), settings.data(), static_cast<DWORD>(settings.size()), &written, nullptr));
    }
    const Finished run = RunPiped(Q(files.Walked()) + L" /Y", "", L"", program);
    EXPECT_EQ(0u, run.Code) << run.Err;
    EXPECT_FALSE(files.Exists(L"tree"));
    // Nor does it write one.
    EXPECT_EQ(settings, beside.Content(L"Settings.ini").substr(0, settings.size()));
    // The program and Settings.ini, so the run put no other file beside itself.
    EXPECT_EQ(2u, beside.CountEntries(L""));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
