// /Preview: the tree stays exactly as it was, and what it counts is what the run after it removes.
#include <gtest/gtest.h>

#include "ConsoleDriver.h"
#include "tests/support/TempTree.h"

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Two snapshots are equal only if each name has the same attributes, size and both times. Last
// access time is not kept, so a mere read does not count as a change.
struct Seen {
    DWORD attributes;
    std::uint64_t size;
    std::uint64_t written, created;
    bool operator==(const Seen&) const = default;
};
using Snapshot = std::map<std::wstring, Seen>;

// Every entry below `folder` with what a listing says of it; links are listed, never entered.
void Take(const std::wstring& folder, const std::wstring& rel, Snapshot& into)
{
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &found);
    // A folder that cannot be listed adds nothing, so it looks the same as an empty one.
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const auto join = [](const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
        // `rel` is empty or ends in a backslash, which gives keys such as sub\inner.log that do
        // not depend on where the tree lies.
        into[rel + name] = {found.dwFileAttributes, (std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow,
                            join(found.ftLastWriteTime), join(found.ftCreationTime)};
        // A link to a folder can carry the directory bit too; without the second test the walk
        // could leave the tree or go round in a loop.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            Take(folder + L"\\" + name, rel + name + L"\\", into);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

Snapshot Take(const std::wstring& folder)
{
    Snapshot snapshot;
    Take(folder, L"", snapshot);
    return snapshot;
}

// `found` speaks for the file and folder counts alone; `bytes` stays 0 when no byte phrase is
// recognised.
struct Counted {
    unsigned files = 0, dirs = 0;
    std::uint64_t bytes = 0;
    bool found = false;
};

Counted CountsIn(const std::string& out)
{
    Counted counted;
    std::smatch match;
    if (std::regex_search(out, match, std::regex(R"(Processed \((\d+)\) Files in \((\d+)\) Directories)"))) {
        counted.files = std::stoul(match[1].str());
        counted.dirs = std::stoul(match[2].str());
        counted.found = true;
    }
    // Only one alternative matches: "(5096 bytes)" fills group 1, "; 5096 bytes in" fills group 2.
    // The unmatched group is an empty string, on which stoull would throw.
    if (std::regex_search(out, match, std::regex(R"(\((\d+) bytes\)|; (\d+) bytes in)")))
        counted.bytes = std::stoull(match[1].matched ? match[1].str() : match[2].str());
    return counted;
}

void WriteBytes(const std::wstring& path, std::size_t size)
{
    const base::FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    const std::string bytes(size, 'p');
    DWORD written = 0;
    // A failed ASSERT leaves only this helper; the test is marked failed but goes on.
    ASSERT_TRUE(file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

} // namespace

TEST(ConsolePreview, LeavesTheTreeAsItWasAndCountsWhatTheRunAfterItRemoves)
{
    const struct Case {
        const char* what;
        std::wstring options;
    } cases[] = {
        {"everything", L""},
        {"an extension filter", L" /Only:.log;.TMP"},
        {"top only", L" /TopOnly"},
        {"keep the folder", L" /KeepFolder"},
        {"secure", L" /Secure:Random:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The real run removes entries, so each case needs a fresh tree.
        MarkedTree files;
        const std::wstring tree = Widen(files.Walked());
        // The sizes differ so that a wrong choice of files shows in the sum: top.log with
        // inner.log makes 5096, top.log with top.txt 1333.
        WriteBytes(tree + L"\\top.log", 1000);
        WriteBytes(tree + L"\\top.txt", 333);
        files.MakeFile(L"tree\\readonly.tmp", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
        files.MakeDir(L"tree\\sub");
        WriteBytes(tree + L"\\sub\\inner.log", 4096);
        files.MakeDir(L"tree\\sub\\empty");
        files.MakeFile(L"tree\\sub\\held.txt");
        std::string why;
        const bool linked = files.MakeUnixLink(L"tree\\sub\\to-outside", files.Path("outside"), why);
        // Held across both runs, so preview and run meet the same file in use. Declared after
        // `files`, it is destroyed before the tree is.
        const base::FileHandle held = files.Hold(L"tree\\sub\\held.txt");
        ASSERT_TRUE(held.valid());

        const Snapshot before = Take(tree);
        const Finished preview = RunPiped(L"\"" + tree + L"\" /Preview" + c.options);
        // The preview ends with 0 although an entry would stay; the run below ends with 1 for the
        // same tree.
        EXPECT_EQ(0u, preview.Code) << preview.Err;
        EXPECT_TRUE(Take(tree) == before) << "the preview changed the tree";
        EXPECT_NE(std::string::npos, preview.Out.find("Preview, nothing removed: ")) << preview.Out;
        // In use, or kept by the options before anyone tries it.
        EXPECT_NE(std::string::npos, preview.Out.find("held.txt\t")) << preview.Out;
        if (linked) {
            EXPECT_NE(std::string::npos, preview.Out.find("to-outside\ta link, left in place")) << preview.Out;
        }

        const Finished run = RunPiped(L"\"" + tree + L"\" /Y" + c.options);
        EXPECT_EQ(1u, run.Code) << run.Err; // the held file stays
        const Counted previewed = CountsIn(preview.Out), removed = CountsIn(run.Out);
        // Without this, two outputs that matched nothing would compare as equal zeros.
        ASSERT_TRUE(previewed.found && removed.found) << preview.Out << run.Out;
        EXPECT_EQ(removed.files, previewed.files);
        EXPECT_EQ(removed.dirs, previewed.dirs);
        // What stayed is what the preview said would stay, line for line (the workers meet them in any order).
        const auto stayedLines = [](const std::string& out) {
            std::vector<std::string> lines;
            // Starts at the first line break, so the summary line is left out, and stops at a
            // final one: "A\r\nb\r\nc\r\n" gives b and c.
            for (size_t at = out.find("\r\n"); at != std::string::npos && at + 2 < out.size();) {
                const size_t end = out.find("\r\n", at + 2);
                // A last line without a line break is taken to the end of the text; `at` then
                // becomes npos and ends the loop.
                lines.push_back(out.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2));
                at = end;
            }
            std::sort(lines.begin(), lines.end());
            return lines;
        };
        EXPECT_EQ(stayedLines(run.Out), stayedLines(preview.Out));
        // The bytes are those of the files the run removed.
        const Snapshot after = Take(tree);
        // Summed from the two snapshots, so the preview's figure is checked against the disk and
        // not against what the run printed.
        std::uint64_t gone = 0;
        for (const auto& [name, seen] : before)
            if (!after.count(name) && !(seen.attributes & FILE_ATTRIBUTE_DIRECTORY))
                gone += seen.size;
        EXPECT_EQ(gone, previewed.bytes) << preview.Out;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}
