// Where Purgewell.com writes its /Report, judged by where it really is: never inside a folder it deletes
// however the path is spelled, never through a name someone planted beside it, and a report it could
// not write is said, with its own exit code.
#include <gtest/gtest.h>

#include "ConsoleDriver.h"
#include "tests/support/TempTree.h"

#include <nlohmann/json.hpp>

#include <string>

namespace
{

std::wstring Q(const std::wstring& path)
{
    return L"\"" + path + L"\"";
}

void Fill(const TempTree& files, const std::wstring& root)
{
    if (!files.Exists(root))
        files.MakeDir(root);
    files.MakeFile(root + L"\\a.txt");
    files.MakeDir(root + L"\\sub");
    files.MakeFile(root + L"\\sub\\b.log");
}

std::wstring ShortPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

} // namespace

// The same folder under other spellings: a Linux link to it, the \\?\ form, a trailing blank the file
// calls strip, its short name, and a report folder not made yet below one of them. Each is refused
// before anything is removed, as a report inside the folder as given is.
TEST(ConsoleReport, AReportInsideAFolderToDeleteIsRefusedHoweverItIsSpelled)
{
    const std::wstring longName = L"a folder with a long name";
    const struct Case {
        const char* what;
        const wchar_t* folder; // below the tree's root
        const wchar_t* report; // below the tree's root; "*" stands for the short name of the long one
        bool extended;         // the report in the \\?\ form
    } cases[] = {
        {"through a Linux link to the folder", L"tree", L"link\\r.json", false},
        {"in a folder not made yet, through the link", L"tree", L"link\\new\\deeper\\r.json", false},
        {"the folder given through the link", L"link", L"tree\\r.json", false},
        {"in the \\\\?\\ form", L"tree", L"tree\\r.json", true},
        {"with a trailing blank the file calls strip", L"tree", L"Tree \\r.json", false},
        {"by the folder's short name", L"a folder with a long name", L"*\\r.json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedTree files;
        Fill(files, L"tree");
        Fill(files, longName);
        std::string why;
        ASSERT_TRUE(files.MakeUnixLink(L"link", files.Walked(), why)) << why;
        const std::wstring root = Widen(files.Root());
        const std::wstring shortPath = ShortPath(root + L"\\" + longName);
        const std::wstring shortName = shortPath.substr(shortPath.find_last_of(L'\\') + 1);
        ASSERT_FALSE(shortName.empty());
        ASSERT_NE(longName, shortName);
        std::wstring report = c.report;
        if (report[0] == L'*')
            report.replace(0, 1, shortName);
        report = (c.extended ? L"\\\\?\\" : L"") + root + L"\\" + report;

        const Finished run = RunPiped(Q(root + L"\\" + c.folder) + L" /Y /Report:" + Q(report));
        EXPECT_EQ(5u, run.Code) << run.Err;
        EXPECT_NE(std::string::npos, run.Err.find("would be inside")) << run.Err;
        EXPECT_TRUE(files.Exists(L"tree\\sub\\b.log"));
        EXPECT_EQ(2u, files.CountEntries(L"tree"));
        EXPECT_TRUE(files.Exists(longName + L"\\sub\\b.log"));
        EXPECT_EQ(2u, files.CountEntries(longName));
        // The tree, the other folder, the link, the markers' folder and file: no report anywhere.
        EXPECT_EQ(5u, files.CountEntries(L""));
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
        ASSERT_TRUE(RemoveUnixEntry(root + L"\\link", why)) << why;
    }
}

// A name the report's temporary file once had (the report's name, ".writing-" and the process id)
// planted beside it as a Linux link, or a hard link, to a file elsewhere, with the id the program gets:
// the report is written all the same, the file elsewhere keeps its bytes and gains no name, and the
// planted entry stays.
TEST(ConsoleReport, ANamePlantedBesideTheReportIsNeverWrittenThrough)
{
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "a hard link" : "a Linux link");
        MarkedTree files;
        Fill(files, L"tree");
        files.MakeDir(L"logs");
        TempTree elsewhere;
        elsewhere.MakeFile(L"victim.txt");
        const std::wstring victim = Widen(elsewhere.Path("victim.txt"));
        const std::wstring report = Widen(files.Path("logs\\report.json"));
        std::wstring planted;
        std::string why;
        bool made = false;
        const Finished run = RunPiped(Q(Widen(files.Walked())) + L" /Y /Report:" + Q(report), "", L"",
                                      BuiltConsoleProgram(), [&](DWORD processId) {
                                          planted = report + L".writing-" + std::to_wstring(processId);
                                          made = MakeUnixLinkAt(planted, victim, hard, why);
                                      });
        ASSERT_TRUE(made) << why;
        EXPECT_EQ(0u, run.Code) << run.Err;
        EXPECT_FALSE(files.Exists(L"tree"));
        const nlohmann::json parsed = nlohmann::json::parse(ReadBytes(report), nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << ReadBytes(report);
        EXPECT_EQ(0, parsed["exitCode"]);
        EXPECT_EQ(1u, LinkCount(report));
        EXPECT_EQ("data", AllBytes(victim));
        EXPECT_EQ(hard ? 2u : 1u, LinkCount(victim));
        EXPECT_EQ("data", AllBytes(planted)) << "the planted name is still the link it was";
        // The report and what was planted: no temporary file stays.
        EXPECT_EQ(2u, files.CountEntries(L"logs"));
        ASSERT_TRUE(RemoveUnixEntry(planted, why)) << why;
        EXPECT_EQ(1u, LinkCount(victim));
        EXPECT_EQ("data", AllBytes(victim));
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

// The runs end, and the report cannot be put where it was asked (its folder does not exist): the error
// stream says so, and the exit code is 7 whatever the runs' own code was, so a script that reads the
// report knows there is none.
TEST(ConsoleReport, AReportThatCannotBeWrittenIsSaidAndIsCodeSeven)
{
    MarkedTree files;
    Fill(files, L"tree");
    Fill(files, L"held");
    const base::FileHandle held = files.Hold(L"held\\a.txt");
    ASSERT_TRUE(held.valid());
    const std::wstring report = Widen(files.Path("nowhere\\report.json"));
    const struct Case {
        const char* what;
        std::wstring folder;
        const wchar_t* entry; // what the run was to remove
        bool stays;
    } cases[] = {
        {"every folder gone", Widen(files.Walked()), L"tree", false},
        {"something stayed", Widen(files.Path("held")), L"held\\a.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Finished run = RunPiped(Q(c.folder) + L" /Y /Report:" + Q(report));
        EXPECT_EQ(7u, run.Code) << run.Err;
        EXPECT_NE(std::string::npos, run.Err.find("could not be written")) << run.Err;
        EXPECT_NE(std::string::npos, run.Err.find(files.Path("nowhere\\report.json"))) << run.Err;
        EXPECT_NE(std::string::npos, run.Out.find("Processed (")) << run.Out;
        EXPECT_EQ(c.stays, files.Exists(c.entry));
    }
    EXPECT_FALSE(files.Exists(L"nowhere"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
