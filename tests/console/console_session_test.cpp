// Purgewell.com in a console of its own, as a person runs it: the question, Ctrl+C, and names outside
// the ANSI code page on the screen.
#include <gtest/gtest.h>

#include "ConsoleDriver.h"
#include "base/AnsiText.h"
#include "tests/support/BidiCharacters.h"
#include "tests/support/TempTree.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <string>

namespace
{

// Cyrillic and CJK: outside code page 1252, so only UTF-16 output shows them.
const std::wstring kForeign = L"\u0444\u0430\u0439\u043B-\u4E2D\u6587";

std::wstring Q(const std::wstring& path)
{
    return L"\"" + path + L"\"";
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    const base::FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                written == bytes.size());
}

nlohmann::json ReadJson(const std::wstring& path)
{
    return nlohmann::json::parse(ReadBytes(path), nullptr, false);
}

} // namespace

TEST(ConsoleSession, OnlyYRemovesAndTheQuestionNamesTheFolderInAnyScript)
{
    const struct Case {
        const char* what;
        std::wstring keys;
        bool removed;
    } cases[] = {
        {"n", L"n\r", false},
        {"an empty line", L"\r", false},
        {"a closed input", L"\x1a\r", false},
        {"yes spelled out", L"yes\r", false},
        {"y", L"y\r", true},
        {"Y", L"Y\r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedTree files;
        const std::wstring folder = L"tree\\" + kForeign;
        files.MakeDir(folder);
        files.MakeFile(folder + L"\\a.txt");
        const std::wstring path = Widen(files.Root()) + L"\\" + folder;
        ConsoleSession session(Q(path));
        ASSERT_TRUE(session.Started());
        const std::wstring question = L"Delete \"" + path + L"\" and everything in it? This cannot be undone. [y/N]";
        ASSERT_TRUE(session.WaitForScreen(question)) << base::NarrowUtf8(session.Screen());
        // Nothing goes while the question waits, and the program has made no window.
        EXPECT_TRUE(files.Exists(folder + L"\\a.txt"));
        EXPECT_EQ(0u, session.Windows());
        ASSERT_TRUE(session.Type(c.keys));
        EXPECT_EQ(0u, session.Wait());
        EXPECT_EQ(!c.removed, files.Exists(folder));
        EXPECT_EQ(!c.removed, files.Exists(folder + L"\\a.txt"));
        if (c.removed) {
            EXPECT_TRUE(session.WaitForScreen(L"\"" + path + L"\": Processed (1) Files in (1) Directories"))
                << base::NarrowUtf8(session.Screen());
        }
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

// Characters that reorder what follows them on the screen are written out in the question, so the name
// confirmed reads as the folder that goes; "n" leaves it.
TEST(ConsoleSession, TheQuestionWritesOutCharactersThatReorderTheName)
{
    MarkedTree files;
    std::wstring name = L"tree\\gpj", shown = L"gpj";
    for (const BidiCharacter& c : kBidiCharacters) {
        name += c.ch + std::wstring(L"x");
        shown += c.shown + std::wstring(L"x");
    }
    files.MakeDir(name);
    files.MakeFile(name + L"\\a.txt");
    const std::wstring path = Widen(files.Root()) + L"\\" + name;
    ConsoleSession session(Q(path));
    ASSERT_TRUE(session.Started());
    const std::wstring question =
        L"Delete \"" + Widen(files.Walked()) + L"\\" + shown + L"\" and everything in it? This cannot be undone. [y/N]";
    ASSERT_TRUE(session.WaitForScreen(question)) << base::NarrowUtf8(session.Screen());
    for (const BidiCharacter& c : kBidiCharacters)
        EXPECT_EQ(std::wstring::npos, session.Screen().find(c.ch)) << base::NarrowUtf8(c.shown);
    ASSERT_TRUE(session.Type(L"n\r"));
    EXPECT_EQ(0u, session.Wait());
    EXPECT_TRUE(files.Exists(name + L"\\a.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// Ctrl+C or Ctrl+Break (`event`) while the question waits ends the program as stopped: nothing goes,
// the folder after it is not touched, and the report is written. False when the event could not be sent.
bool StopAtTheQuestion(DWORD event)
{
    MarkedTree files;
    files.MakeFile(L"tree\\a.txt");
    files.MakeDir(L"tree\\next");
    files.MakeFile(L"tree\\next\\b.txt");
    const std::wstring first = Widen(files.Walked()) + L"\\next", second = Widen(files.Walked());
    const std::wstring report = Widen(files.Path("report.json"));
    ConsoleSession session(Q(first) + L" " + Q(second) + L" /Report:" + Q(report));
    EXPECT_TRUE(session.Started());
    EXPECT_TRUE(session.WaitForScreen(L"Delete \"" + first + L"\" and everything in it? This cannot be undone. [y/N]"))
        << base::NarrowUtf8(session.Screen());
    if (!session.Interrupt(event))
        return false;
    EXPECT_EQ(2u, session.Wait());
    EXPECT_FALSE(session.Shows(L"Delete \"" + second + L"\"")) << base::NarrowUtf8(session.Screen());
    EXPECT_TRUE(files.Exists(L"tree\\next\\b.txt"));
    EXPECT_TRUE(files.Exists(L"tree\\a.txt"));
    const nlohmann::json parsed = ReadJson(report);
    EXPECT_FALSE(parsed.is_discarded());
    if (!parsed.is_discarded()) {
        EXPECT_EQ(2, parsed["exitCode"]);
        EXPECT_EQ(2u, parsed["folders"].size());
        EXPECT_EQ("stopped", parsed["folders"][0]["end"]);
        EXPECT_EQ("not started", parsed["folders"][1]["end"]);
    }
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
    return true;
}

TEST(ConsoleSession, CtrlCAtTheQuestionStopsWithNothingRemoved)
{
    EXPECT_TRUE(StopAtTheQuestion(CTRL_C_EVENT)) << "Ctrl+C could not be sent";
}

TEST(ConsoleSession, CtrlBreakAtTheQuestionStopsWithNothingRemoved)
{
    // Wine 8 sends only Ctrl+C to a console's processes (GenerateConsoleCtrlEvent fails for Ctrl+Break);
    // the handler takes both alike.
    if (!StopAtTheQuestion(CTRL_BREAK_EVENT))
        GTEST_SKIP() << "Ctrl+Break cannot be sent to a console here";
}

TEST(ConsoleSession, CtrlCStopsTheRunNothingGoesAfterItAndTheReportIsWhole)
{
    MarkedTree files;
    constexpr int kFiles = 300;
    const std::string block(2 << 20, 'x');
    for (int i = 0; i < kFiles; ++i)
        WriteBytes(Widen(files.Path("tree\\f" + std::to_string(i))), block);
    // One worker overwriting 2 MB files seven times each: the run is still going when the progress line
    // shows and the stop comes.
    const std::wstring report = Widen(files.Path("report.json"));
    ConsoleSession session(Q(Widen(files.Walked())) + L" /Y /Secure /Workers:1 /Report:" + Q(report));
    ASSERT_TRUE(session.Started());
    // The progress line says the passes have written something.
    ASSERT_TRUE(session.WaitForScreen(L"overwritten")) << base::NarrowUtf8(session.Screen());
    ASSERT_TRUE(session.Interrupt());
    EXPECT_EQ(2u, session.Wait());

    const std::wstring screen = Squeezed(session.Screen());
    std::wsmatch counted;
    ASSERT_TRUE(std::regex_search(screen, counted, std::wregex(L"Stopped:Processed\\((\\d+)\\)Files")))
        << base::NarrowUtf8(screen);
    const std::size_t removed = std::stoul(counted[1].str());
    const std::size_t remaining = files.CountEntries(L"tree");
    EXPECT_GT(remaining, 0u);

    const nlohmann::json parsed = ReadJson(report);
    ASSERT_FALSE(parsed.is_discarded());
    // What the run counted is what is gone, but for a file the stop caught in its passes, which stays
    // listed as partly overwritten: nothing went after the stop.
    std::size_t partly = 0;
    for (const auto& entry : parsed["folders"][0]["stayed"])
        if (entry["reason"].get<std::string>().find("partly overwritten") != std::string::npos)
            ++partly;
    EXPECT_LE(partly, 1u); // one worker
    EXPECT_EQ(static_cast<std::size_t>(kFiles) - removed + partly, remaining);
    EXPECT_EQ(2, parsed["exitCode"]);
    ASSERT_EQ(1u, parsed["folders"].size());
    EXPECT_EQ("stopped", parsed["folders"][0]["end"]);
    EXPECT_EQ(removed, parsed["folders"][0]["files"].get<std::size_t>());
    EXPECT_GT(parsed["folders"][0]["bytesOverwritten"].get<std::uint64_t>(), 0u);
    // Only the report itself beside the tree: its temporary name is gone.
    EXPECT_EQ(4u, files.CountEntries(L""));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(ConsoleSession, ANameOutsideTheCodePageShowsUnchangedOnTheConsoleRedirectedAndInTheReport)
{
    MarkedTree files;
    const std::wstring name = kForeign + L".txt";
    files.MakeFile(L"tree\\" + name);
    files.MakeFile(L"tree\\plain.txt");
    const base::FileHandle held = files.Hold(L"tree\\" + name);
    ASSERT_TRUE(held.valid());
    const std::wstring heldPath = Widen(files.Walked()) + L"\\" + name;

    {
        ConsoleSession session(Q(Widen(files.Walked())) + L" /Y");
        ASSERT_TRUE(session.Started());
        // The tab shows as blanks. Waited for on the screen, not read once after the end. The holder
        // (this test, which shares the console) is found after the run: the line after that search
        // still reaches the console.
        EXPECT_TRUE(session.WaitForScreen(heldPath + L"\tin use by another program\topen"))
            << base::NarrowUtf8(session.Screen());
        EXPECT_TRUE(
            session.WaitForScreen(L"test_console_session.exe (" + std::to_wstring(GetCurrentProcessId()) + L")"))
            << base::NarrowUtf8(session.Screen());
        EXPECT_EQ(1u, session.Wait());
    }
    const std::wstring report = Widen(files.Path("report.json"));
    const Finished run = RunPiped(Q(Widen(files.Walked())) + L" /Y /Report:" + Q(report));
    EXPECT_EQ(1u, run.Code);
    // Redirected: UTF-8, byte for byte.
    EXPECT_NE(std::string::npos, run.Out.find("  " + base::NarrowUtf8(heldPath) + "\tin use by another program\topen"))
        << run.Out;

    const nlohmann::json parsed = ReadJson(report);
    ASSERT_FALSE(parsed.is_discarded());
    EXPECT_EQ(1, parsed["exitCode"]);
    const nlohmann::json& folder = parsed["folders"][0];
    EXPECT_EQ(base::NarrowUtf8(Widen(files.Walked())), folder["path"]);
    EXPECT_EQ("done", folder["end"]);
    EXPECT_EQ(1, folder["couldNotBeRemoved"]);
    ASSERT_EQ(1u, folder["stayed"].size());
    const nlohmann::json& entry = folder["stayed"][0];
    EXPECT_EQ(base::NarrowUtf8(heldPath), entry["path"]);
    EXPECT_EQ(base::NarrowUtf8(name), entry["relativePath"]);
    EXPECT_EQ("in use by another program", entry["reason"]);
    EXPECT_EQ("open", entry["step"]);
    EXPECT_EQ("0xC0000043", entry["status"]); // a sharing violation
    EXPECT_FALSE(entry["statusText"].get<std::string>().empty());
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
