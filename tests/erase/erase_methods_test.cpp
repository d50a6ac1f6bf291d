// The Deletion and Filters pages' choices in the engine: only files with listed extensions, secure
// overwrite before removal, all on real files of the Wine drive with markers around the tree.
#include <windows.h>

#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "base/UniqueHandles.h"
#include "erase/ExtensionFilter.h"
#include "erase/SecureOverwrite.h"
#include "tests/support/FileWriter.h"
#include "tests/support/TempTree.h"

namespace
{

// Builds small folder trees on disk, runs the erase engine on them, and compares its counts and
// its list of stayed entries with what is really left. The helpers above the tests write files,
// read them back through handles the test holds, and append to them from the Linux side. In most
// overwrite tests a fully shared read handle is opened before the run, and the PassDone callback
// reads through it what each pass left, because afterwards the file is gone. That handle is closed
// before the tree is listed wherever the file is expected to have gone. The extension filter is
// also tested alone, without touching the disk.
std::wstring Long(const TempTree& tree, const std::string& rel)
{
    // The prefix switches off Win32 path parsing and the MAX_PATH limit, so the tree has to supply
    // an absolute path with backslashes.
    return L"\\\\?\\" + Widen(tree.Path(rel));
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper: the
// calling test goes on, with the failure recorded.
void WriteFile(const TempTree& tree, const std::string& rel, const std::string& content, DWORD attributes = 0)
{
    // Attributes are given at creation, so a read-only file can still be written through this
    // handle. Share mode 0 keeps others out until the handle closes on return, so a test can open
    // the file only after this call.
    const base::FileHandle h(CreateFileW(Long(tree, rel).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(h.valid());
    DWORD written = 0;
    // The leading :: is needed because the helper's own name hides the Win32 function here. Empty
    // content writes zero bytes and succeeds, which is how an empty file is made.
    ASSERT_TRUE(::WriteFile(h.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
}

// A file of the tree opened for reading with every sharing right, as a program that only watches it would.
base::FileHandle OpenShared(const TempTree& tree, const std::string& rel)
{
    // Share rights must cover what the engine asks for later: without write sharing its open for
    // overwriting would be refused, and without delete sharing its removal would be. A file that
    // cannot be opened gives a handle for which valid() is false.
    return base::FileHandle(CreateFileW(Long(tree, rel).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
}

// Works on its own copy. Folder listings come in no promised order, so both sides of a comparison
// need a fixed one.
std::vector<std::wstring> Sorted(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// A map makes the comparison independent of the order in which workers report entries. Two entries
// with one name would collapse into the later one, so tests that care about the number also check
// the counts or Entries().size().
std::map<std::wstring, StayReason> StayedByName(const StayedList& stayed)
{
    std::map<std::wstring, StayReason> byName;
    for (const StayedEntry& entry : stayed.Entries())
        byName[stayed.RelativeName(entry)] = entry.Reason;
    return byName;
}

// Reads `size` bytes at `offset` through a handle the test holds.
std::string ReadAt(HANDLE file, std::uint64_t offset, DWORD size)
{
    std::string data(size, '\0');
    OVERLAPPED at{};
    // The 64-bit offset is split into two halves: 0x100000010 becomes Offset 0x10 and OffsetHigh
    // 1. The read starts there whatever the handle's current file position is.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    // A read starting at or past the end fails and gives an empty string. One that reaches the end
    // midway succeeds with fewer bytes, so the buffer is then cut to what arrived.
    if (!ReadFile(file, data.data(), size, &read, &at))
        return {};
    data.resize(read);
    return data;
}

std::uint64_t SizeOf(HANDLE file)
{
    // A failed query gives 0, the same as an empty file.
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Everything the file holds, read through a handle the test holds.
std::string WholeOf(HANDLE file)
{
    // Size and data are fetched in two steps, so bytes appended in between are not included. The
    // cast limits this to files below 4 GiB.
    return ReadAt(file, 0, static_cast<DWORD>(SizeOf(file)));
}

// Everything a file of the tree holds, read by the test afterwards.
std::string WholeFile(const TempTree& tree, const std::string& rel)
{
    const base::FileHandle h = OpenShared(tree, rel);
    // A missing file and an empty one both give an empty string, so this suits comparisons with
    // content that is not empty.
    return h.valid() ? WholeOf(h.get()) : std::string();
}

// Appends `text` to a file of the tree from the Linux side, where no Windows sharing rule binds the
// writer (as none binds a program writing through a file server that does not keep them), and waits
// until `held` sees it.
bool AppendFromLinux(const TempTree& tree, const std::string& rel, const std::string& text, HANDLE held,
                     std::string& why)
{
    const std::string unixPath = tree.UnixPathOf(Widen(rel));
    if (unixPath.empty()) {
        why = "no Unix path here";
        return false;
    }
    // Taken before the command starts, so the wait measures growth: with 100000 bytes before and
    // 17 appended, it ends once the held handle reports at least 100017.
    const std::uint64_t before = SizeOf(held);
    // Path and text stand between single quotes in the shell command, so neither may contain one.
    // With printf %s the text is written as it is, with no line end added and no percent sign or
    // backslash interpreted.
    return TempTree::RunUnix(
        "/bin/sh", {"-c", "printf %s '" + text + "' >> '" + unixPath + "'"},
        [&] { return SizeOf(held) >= before + text.size(); }, why);
}

std::uint64_t AllocationOf(HANDLE file)
{
    // Allocation is the space reserved on disk. It can exceed the file's length, because space is
    // given in whole units, and it can be far below it for a sparse file. A failed query gives 0.
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof(standard)))
        return 0;
    return static_cast<std::uint64_t>(standard.AllocationSize.QuadPart);
}

} // namespace

TEST(ExtensionFilter, AnEntryStandsForItsTextFromTheLastDotComparedWithoutCase)
{
    // Expected reading of the list: "*.tmp" counts as .tmp, "a.b.txt" as .txt, and the lone dot as
    // "no extension". "nodot" and the empty entry add nothing. The names readme, nodot and tmp
    // therefore match only through the lone dot, while x.tmp.bak fails because its text from the
    // last dot is .bak.
    const ExtensionFilter filter({L"*.tmp", L".LOG", L"a.b.txt", L".", L"nodot", L""});
    const struct {
        const wchar_t* name;
        bool matches;
    } cases[] = {
        {L"x.tmp", true},      {L"X.TMP", true},  {L"x.Tmp", true},   {L".tmp", true},
        {L"x.tmp.bak", false}, {L"x.tm", false},  {L"x.tmpx", false}, {L"x.log", true},
        {L"x.txt", true},      {L"b.txt", true},  {L"readme", true},  {L"nodot", true},
        {L"x.", true},         {L"x.dat", false}, {L"tmp", true},     {L"x.b.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(c.matches, filter.Matches(c.name));
    }
    EXPECT_EQ(L".tmp", ExtensionFilter::EntryExtension(L"tmp.tmp"));
    EXPECT_EQ(L".", ExtensionFilter::EntryExtension(L"."));
    EXPECT_EQ(L"", ExtensionFilter::EntryExtension(L"tmp"));
    // Entries without a dot are dropped, so a list made only of them is as empty as no list at
    // all.
    EXPECT_TRUE(ExtensionFilter({L"tmp", L""}).Empty());

    // Without the lone dot, names without an extension are not matched.
    const ExtensionFilter tmpOnly({L"*.tmp"});
    EXPECT_FALSE(tmpOnly.Matches(L"readme"));
    EXPECT_FALSE(tmpOnly.Matches(L"tmp"));
}

TEST(EraseMethods, OnlyFilesWithListedExtensionsGoAndEmptiedFoldersWithThem)
{
    // One worker and four must give the same result, since the order in which folders are finished
    // may differ but the outcome may not.
    for (const unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        MarkedTree files;
        for (const wchar_t* folder : {L"tree\\sub", L"tree\\only", L"tree\\only\\deeper"})
            files.MakeDir(folder);
        for (const wchar_t* name : {L"tree\\a.tmp", L"tree\\b.TMP", L"tree\\c.txt", L"tree\\noext", L"tree\\sub\\d.tmp",
                                    L"tree\\sub\\e.log", L"tree\\only\\f.Tmp", L"tree\\only\\deeper\\g.tmp"})
            files.MakeFile(name);
        EraseOptions options;
        options.Recurse = kBool32True;
        options.OnlyExtensions = true;
        // The lone dot is what lets "noext" go.
        options.Extensions = {L"*.tmp", L"."};
        StayedList stayed;
        EraseControls callbacks;
        callbacks.Workers = workers;
        callbacks.Stayed = &stayed;
        const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options, callbacks);

        // Emptied folders count as well: six files (a.tmp, b.TMP, noext, d.tmp, f.Tmp, g.tmp) plus
        // the folders only\deeper and only make 8.
        EXPECT_EQ(8u, counts.FileCount);
        EXPECT_EQ(2u, counts.KeptCount);
        // Folders that stay because they hold kept files, here sub and the chosen one, are not
        // counted as left.
        EXPECT_EQ(0u, counts.LeftCount);
        const std::map<std::wstring, StayReason> expected = {{L"c.txt", StayReason::KeptExtension},
                                                             {L"sub\\e.log", StayReason::KeptExtension}};
        EXPECT_EQ(expected, StayedByName(stayed));
        EXPECT_EQ(std::vector<std::wstring>({L"c.txt", L"sub"}), Sorted(files.List(L"tree")));
        EXPECT_EQ(std::vector<std::wstring>({L"e.log"}), Sorted(files.List(L"tree\\sub")));
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

TEST(EraseMethods, TheFilterWorksWithRecurseAndSkipMainAndAnEmptyListRemovesNoFile)
{
    // The kept number counts files only, whichever rule holds them back. With recurse off it is
    // b.txt, c.tmp and d.txt; with skip main it is a.tmp, b.txt and d.txt; with an empty list it
    // is all four.
    const struct {
        Bool32 recurse, skipMain;
        std::vector<std::wstring> extensions;
        std::vector<std::wstring> left, leftInSub;
        std::uint32_t kept;
    } cases[] = {
        // Recurse off: files in subfolders stay whatever their extension.
        {kBool32False, kBool32False, {L".tmp"}, {L"b.txt", L"sub"}, {L"c.tmp", L"d.txt"}, 3},
        // Skip main: the chosen folder's own files stay.
        {kBool32True, kBool32True, {L".tmp"}, {L"a.tmp", L"b.txt", L"sub"}, {L"d.txt"}, 3},
        // An empty list removes no file; the folders holding files stay.
        {kBool32True, kBool32False, {}, {L"a.tmp", L"b.txt", L"sub"}, {L"c.tmp", L"d.txt"}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.left));
        MarkedTree files;
        files.MakeFile(L"tree\\a.tmp");
        files.MakeFile(L"tree\\b.txt");
        files.MakeDir(L"tree\\sub");
        files.MakeFile(L"tree\\sub\\c.tmp");
        files.MakeFile(L"tree\\sub\\d.txt");
        EraseOptions options;
        options.Recurse = c.recurse;
        options.SkipMain = c.skipMain;
        // Stays on even for the empty list: the filter is then active and matches nothing, which
        // differs from having no filter.
        options.OnlyExtensions = true;
        options.Extensions = c.extensions;
        const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options);
        EXPECT_EQ(c.kept, counts.KeptCount);
        EXPECT_EQ(c.left, Sorted(files.List(L"tree")));
        EXPECT_EQ(c.leftInSub, Sorted(files.List(L"tree\\sub")));
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

TEST(EraseMethods, DoDPassesWriteTheirPatternsOverTheWholeFileThenItGoes)
{
    MarkedTree files;
    // Longer than the overwrite's buffer and not a multiple of it; one read-only, one hidden.
    const std::string content(3 * 1024 * 1024 + 1000, 'S');
    WriteFile(files, "tree\\secret.bin", content);
    WriteFile(files, "tree\\readonly.bin", "read-only secret", FILE_ATTRIBUTE_READONLY);
    // Has no content to overwrite, yet it must still be removed and counted, which makes it the
    // third file below.
    WriteFile(files, "tree\\empty.bin", "");
    // Held by the test with every sharing right: it sees what each pass leaves on the file.
    base::FileHandle held = OpenShared(files, "tree\\secret.bin");
    ASSERT_TRUE(held.valid());
    // Read before the run, because each pass is expected to report the allocated size and not the
    // shorter file length: the space after the last byte is overwritten too.
    const std::uint64_t allocation = AllocationOf(held.get());
    ASSERT_GE(allocation, content.size());

    struct Seen {
        std::wstring name;
        unsigned pass, passes;
        std::uint64_t bytes;
        std::string head, tail;
    };
    std::vector<Seen> seen;
    EraseOptions options;
    options.Method = EraseMethod::Secure;
    options.Scheme = OverwriteScheme::DoD7Pass;
    EraseControls callbacks;
    // Called after each pass while the file still exists. The other files report here as well, so
    // the name check keeps them out of seen, which has no lock of its own. The tail is read at
    // 3146728 - 4096 = 3142632, so it covers the last, partly filled stretch of the content.
    callbacks.PassDone = [&](std::wstring_view name, unsigned pass, unsigned passes, std::uint64_t bytes) {
        if (name == L"secret.bin")
            seen.push_back({std::wstring(name), pass, passes, bytes, ReadAt(held.get(), 0, 4096),
                            ReadAt(held.get(), content.size() - 4096, 4096)});
    };
    const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options, callbacks);
    // A deleted file's name can remain until its last handle closes, so the handle has to go
    // before the tree is listed.
    held.reset();

    EXPECT_EQ(3u, counts.FileCount);
    EXPECT_EQ(0u, counts.LeftCount);
    EXPECT_TRUE(Sorted(files.List(L"tree")).empty());
    ASSERT_EQ(7u, seen.size());
    // The length check matters: an empty string from a failed read contains no other byte and
    // would otherwise pass.
    const auto all = [](const std::string& data, char byte) {
        return data.size() == 4096 && data.find_first_not_of(byte) == std::string::npos;
    };
    // In 4096 random bytes nearly all 256 values are expected to turn up, so the limit of 200
    // leaves ample room for chance.
    const auto random = [](const std::string& data) {
        // Random data holds many different bytes; none of the fixed patterns or the old content does.
        return data.size() == 4096 && std::set<char>(data.begin(), data.end()).size() > 200;
    };
    // The index starts at 0 and the pass numbers at 1: passes 1 and 5 leave zeros, 2 and 6 leave
    // 0xFF, and 3, 4 and 7 leave random data.
    for (unsigned i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(i + 1, seen[i].pass);
        EXPECT_EQ(7u, seen[i].passes);
        EXPECT_EQ(allocation, seen[i].bytes);
        for (const std::string* part : {&seen[i].head, &seen[i].tail}) {
            switch (i) {
            case 0:
            case 4:
                EXPECT_TRUE(all(*part, '\0'));
                break;
            case 1:
            case 5:
                EXPECT_TRUE(all(*part, '\xFF'));
                break;
            default:
                EXPECT_TRUE(random(*part));
            }
        }
    }
    // Random passes must not repeat one block: pass 3 is compared with pass 4, and pass 4 with
    // pass 7.
    EXPECT_NE(seen[2].head, seen[3].head);
    EXPECT_NE(seen[3].head, seen[6].head);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseMethods, CustomRandomizedWritesFreshRandomDataTheGivenNumberOfTimes)
{
    // The number asked for is brought into the range 1 to 35: 0 still gives one pass, and 99 gives
    // 35.
    const struct {
        unsigned asked, done;
    } cases[] = {{2, 2}, {0, 1}, {99, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        MarkedTree files;
        WriteFile(files, "tree\\secret.bin", std::string(100000, 'S'));
        base::FileHandle held = OpenShared(files, "tree\\secret.bin");
        ASSERT_TRUE(held.valid());
        std::vector<std::string> heads;
        EraseOptions options;
        options.Method = EraseMethod::Secure;
        options.Scheme = OverwriteScheme::CustomRandomized;
        options.Passes = c.asked;
        EraseControls callbacks;
        callbacks.Workers = 2;
        // The size of heads before the push gives the expected pass number, so a skipped, repeated
        // or reordered pass fails here. The tree holds a single file, so the two workers do not
        // mix passes of different files in heads.
        callbacks.PassDone = [&](std::wstring_view, unsigned pass, unsigned passes, std::uint64_t) {
            EXPECT_EQ(c.done, passes);
            EXPECT_EQ(heads.size() + 1, pass);
            heads.push_back(ReadAt(held.get(), 0, 4096));
        };
        RunEraseTreeW(Widen(files.Walked()), options, callbacks);
        held.reset();
        ASSERT_EQ(c.done, heads.size());
        // A set drops duplicates, so equal sizes mean that no two passes left the same first 4096
        // bytes.
        std::set<std::string> different(heads.begin(), heads.end());
        EXPECT_EQ(heads.size(), different.size());
        for (const std::string& head : heads)
            EXPECT_GT(std::set<char>(head.begin(), head.end()).size(), 200u);
        EXPECT_TRUE(Sorted(files.List(L"tree")).empty());
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

TEST(EraseMethods, AHardLinkedFileIsNotOverwrittenAndItsOtherNameKeepsItsData)
{
    MarkedTree files;
    files.MakeDir(L"elsewhere");
    WriteFile(files, "elsewhere\\shared.bin", "precious data", FILE_ATTRIBUTE_READONLY);
    // Both names lead to the same data, so overwriting through the name in the tree would destroy
    // what the name outside it shows.
    ASSERT_TRUE(CreateHardLinkW(Long(files, "tree\\linked.bin").c_str(), Long(files, "elsewhere\\shared.bin").c_str(),
                                nullptr));
    files.MakeFile(L"tree\\plain.bin");
    EraseOptions options;
    // The scheme is left at its default, which the seven passes expected below show to be a
    // seven-pass one.
    options.Method = EraseMethod::Secure;
    StayedList stayed;
    EraseControls callbacks;
    callbacks.Stayed = &stayed;
    unsigned passes = 0;
    callbacks.PassDone = [&](std::wstring_view name, unsigned, unsigned, std::uint64_t) {
        // Any pass reported for linked.bin fails at once, even if the outside content happened to
        // survive.
        EXPECT_EQ(L"plain.bin", name);
        ++passes;
    };
    const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options, callbacks);

    EXPECT_EQ(7u, passes);
    EXPECT_EQ(1u, counts.LeftCount);
    const std::map<std::wstring, StayReason> expected = {{L"linked.bin", StayReason::HardLinked}};
    EXPECT_EQ(expected, StayedByName(stayed));
    EXPECT_EQ(std::vector<std::wstring>({L"linked.bin"}), Sorted(files.List(L"tree")));
    EXPECT_EQ("precious data", files.Content(L"elsewhere\\shared.bin").substr(0, 13));
    // Attributes belong to the file and not to one name, so clearing read-only through the tree's
    // name would show here.
    EXPECT_NE(0u, files.Attributes(L"elsewhere\\shared.bin") & FILE_ATTRIBUTE_READONLY);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseMethods, ASparseFileIsOverwrittenOnlyWhereItHasDataOrNotAtAll)
{
    MarkedTree files;
    constexpr LONGLONG kLength = 256LL * 1024 * 1024;
    {
        // Opened without sharing, so the inner block must end and close it before OpenShared can
        // succeed.
        const base::FileHandle h(CreateFileW(Long(files, "tree\\sparse.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(h.valid());
        DWORD returned = 0;
        // The result is not checked here; the comparison of allocation with length further down
        // decides whether the file is really sparse.
        DeviceIoControl(h.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(h.get(), "head", 4, &written, nullptr));
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = kLength;
        // Moves the end from 4 bytes to 256 MiB without writing anything between, which leaves a
        // hole after "head".
        ASSERT_TRUE(SetFileInformationByHandle(h.get(), FileEndOfFileInfo, &end, sizeof(end)));
    }
    base::FileHandle held = OpenShared(files, "tree\\sparse.bin");
    ASSERT_TRUE(held.valid());
    const std::uint64_t allocation = AllocationOf(held.get());
    ASSERT_LT(allocation, static_cast<std::uint64_t>(kLength)); // the file system keeps it sparse

    EraseOptions options;
    options.Method = EraseMethod::Secure;
    StayedList stayed;
    EraseControls callbacks;
    callbacks.Stayed = &stayed;
    // Keeps the largest byte count any pass reported. It stays 0 when no pass ran, which the two
    // outcomes below rely on.
    std::uint64_t most = 0;
    callbacks.PassDone = [&](std::wstring_view, unsigned, unsigned, std::uint64_t bytes) {
        most = std::max(most, bytes);
    };
    const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options, callbacks);

    // Never more than what it had allocated: the holes are not filled.
    EXPECT_LE(most, allocation);
    // Both outcomes are accepted, depending on whether the file system can list the allocated
    // ranges. Either the file stays with its data and allocation unchanged, or it goes after
    // passes that wrote something.
    if (counts.LeftCount == 1) {
        // Where the allocated ranges cannot be listed, the file stays as it was.
        const std::map<std::wstring, StayReason> expected = {{L"sparse.bin", StayReason::Unallocated}};
        EXPECT_EQ(expected, StayedByName(stayed));
        EXPECT_EQ(0u, most);
        EXPECT_EQ(allocation, AllocationOf(held.get()));
        EXPECT_EQ("head", ReadAt(held.get(), 0, 4));
    } else {
        EXPECT_EQ(0u, counts.LeftCount);
        EXPECT_GT(most, 0u);
    }
    held.reset();
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseMethods, AFileAnotherProgramWritesToIsInUseForSecureDeletionAndKeepsItsContent)
{
    // The two secure cases must leave the log alone, because they need to write to a file another
    // program is writing. The other two methods write no data, so the same open writer does not
    // stop them.
    const struct {
        EraseMethod method;
        OverwriteScheme scheme;
        unsigned passes;
        bool stays;
    } cases[] = {
        {EraseMethod::Secure, OverwriteScheme::DoD7Pass, 0, true},
        {EraseMethod::Secure, OverwriteScheme::CustomRandomized, 1, true},
        // Nothing changes where no data is written: the writer shares deletion, so the file goes.
        {EraseMethod::Standard, OverwriteScheme::DoD7Pass, 0, false},
        {EraseMethod::Restart, OverwriteScheme::DoD7Pass, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + static_cast<int>(c.scheme));
        MarkedTree files;
        std::string content;
        // Numbered lines differ from each other, so the comparison at the end notices moved or
        // missing text as well as overwritten text.
        for (int line = 0; content.size() < 100000; ++line)
            content += "log line " + std::to_string(line) + "\r\n";
        WriteFile(files, "tree\\app.log", content);
        files.MakeFile(L"tree\\plain.bin");
        // Another program holds the log open for appending, sharing every right, and goes on writing.
        FileWriter writer(Long(files, "tree\\app.log"), L"appended line\r\n");
        ASSERT_TRUE(writer.Holding()) << writer.OpenError();
        EraseOptions options;
        options.Method = c.method;
        options.Scheme = c.scheme;
        options.Passes = c.passes;
        StayedList stayed;
        EraseControls callbacks;
        callbacks.Stayed = &stayed;
        unsigned logPasses = 0;
        callbacks.PassDone = [&](std::wstring_view name, unsigned, unsigned, std::uint64_t) {
            if (name == L"app.log") {
                ++logPasses;
                // Reached only if a pass ran on the log. In the cases where it must stay,
                // logPasses has to remain 0, so this append adds nothing to the expected content.
                EXPECT_TRUE(writer.Append());
            }
        };
        const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options, callbacks);

        if (c.stays) {
            EXPECT_EQ(0u, logPasses);
            EXPECT_EQ(1u, counts.LeftCount);
            // An assertion that stops the test, because the next lines index the first entry.
            ASSERT_EQ(1u, stayed.Entries().size());
            EXPECT_EQ(L"app.log", stayed.RelativeName(stayed.Entries()[0]));
            EXPECT_EQ(StayReason::InUse, stayed.Entries()[0].Reason);
            EXPECT_EQ(nt::kStatusSharingViolation, stayed.Entries()[0].Status);
            // The writer goes on where it was; nothing of the file was written over or cut.
            EXPECT_TRUE(writer.Append());
            // The writer closes before the file is read back. Exactly one appended line is
            // expected, from the Append just above.
            writer.Quit();
            EXPECT_EQ(std::vector<std::wstring>({L"app.log"}), Sorted(files.List(L"tree")));
            EXPECT_EQ(content + "appended line\r\n", WholeFile(files, "tree\\app.log"));
        } else {
            // Both files go. Wine lets the name go only once the writer closes the file, so the chosen
            // folder may still be reported as not empty; nothing else is.
            for (const StayedEntry& entry : stayed.Entries())
                EXPECT_EQ(L"", stayed.RelativeName(entry)) << static_cast<int>(entry.Reason);
            // Must come before the listing, or the log's name could still be there.
            writer.Quit();
            EXPECT_TRUE(Sorted(files.List(L"tree")).empty());
        }
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

TEST(EraseMethods, AWriterComingDuringTheOverwriteIsRefusedAndAReaderIsNot)
{
    MarkedTree files;
    WriteFile(files, "tree\\secret.bin", std::string(100000, 'S'));
    EraseOptions options;
    options.Method = EraseMethod::Secure;
    options.Scheme = OverwriteScheme::CustomRandomized;
    options.Passes = 2;
    StayedList stayed;
    EraseControls callbacks;
    callbacks.Stayed = &stayed;
    unsigned tries = 0;
    // Starting values are the opposite of what is expected, so the checks fail if the callback
    // never runs or the writer is never tried.
    bool started = false, held = true, readerOpened = false;
    DWORD writerError = 0;
    callbacks.PassDone = [&](std::wstring_view, unsigned pass, unsigned, std::uint64_t) {
        // Two passes are made and only the first is used, so the attempt falls while the overwrite
        // still has a pass to do.
        if (pass != 1)
            return;
        ++tries;
        // Another program opens the file for appending, sharing every right, while it is overwritten.
        FileWriter writer(Long(files, "tree\\secret.bin"), L"late text");
        // Results are copied out because the writer ends with the callback. The reader closes
        // there too, so neither is open during the second pass.
        started = writer.Started();
        held = writer.Holding();
        writerError = writer.OpenError();
        const base::FileHandle reader = OpenShared(files, "tree\\secret.bin");
        readerOpened = reader.valid();
    };
    const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options, callbacks);

    EXPECT_EQ(1u, tries);
    EXPECT_TRUE(started);
    EXPECT_FALSE(held);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), writerError);
    EXPECT_TRUE(readerOpened);
    EXPECT_EQ(1u, counts.FileCount);
    EXPECT_EQ(0u, counts.LeftCount);
    EXPECT_TRUE(stayed.Empty());
    EXPECT_TRUE(Sorted(files.List(L"tree")).empty());
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST(EraseMethods, WhatAFileGrowsByDuringTheOverwriteIsOverwrittenToo)
{
    // These 17 bytes do not occur in the original content, so finding them tells the grown part
    // from the old one.
    const std::string kTail = "GROWN-SECRET-TAIL";
    const struct {
        OverwriteScheme scheme;
        unsigned passes;
        unsigned growAfter; // the pass after which the file grows
    } cases[] = {
        {OverwriteScheme::DoD7Pass, 0, 3},
        {OverwriteScheme::DoD7Pass, 0, 7}, // after the last pass
        {OverwriteScheme::CustomRandomized, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.growAfter);
        MarkedTree files;
        WriteFile(files, "tree\\grow.log", std::string(100000, 'S'));
        base::FileHandle held = OpenShared(files, "tree\\grow.log");
        ASSERT_TRUE(held.valid());
        // The skip leaves the whole test, not just this case.
        if (files.UnixPathOf(L"tree\\grow.log").empty()) {
            GTEST_SKIP() << "a writer beyond the sharing rules comes from the Linux side, which is not here";
        }
        EraseOptions options;
        options.Method = EraseMethod::Secure;
        options.Scheme = c.scheme;
        options.Passes = c.passes;
        StayedList stayed;
        EraseControls callbacks;
        callbacks.Stayed = &stayed;
        struct Seen {
            unsigned pass;
            std::uint64_t bytes;
            std::string data;
        };
        std::vector<Seen> seen;
        // The starting text fails the later comparison if the growth was never triggered. Once
        // triggered it is cleared, and AppendFromLinux fills it only with a reason for failure.
        std::string grew = "not asked";
        callbacks.PassDone = [&](std::wstring_view, unsigned pass, unsigned, std::uint64_t bytes) {
            // Counts calls over all rounds, not the pass number, which starts again at 1. With
            // growAfter 3 the file grows at call 3 and not again at call 10, which is pass 3 of
            // the second round.
            if (seen.size() + 1 == c.growAfter) {
                grew.clear();
                AppendFromLinux(files, "tree\\grow.log", kTail, held.get(), grew);
            }
            // Recorded after the append, so the entry for that call already shows the new tail.
            seen.push_back({pass, bytes, WholeOf(held.get())});
        };
        const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options, callbacks);
        held.reset();

        EXPECT_EQ("", grew);
        ASSERT_FALSE(seen.empty());
        // What the last pass left: no byte of the file as it was, none of what it grew by.
        const std::string& last = seen.back().data;
        EXPECT_GE(last.size(), 100000 + kTail.size());
        EXPECT_EQ(std::string::npos, last.find(kTail));
        // Random data may contain single S bytes, but a run of 64 would not arise by chance, so
        // finding one would mean old content survived.
        EXPECT_EQ(std::string::npos, last.find(std::string(64, 'S')));
        const unsigned passes = c.scheme == OverwriteScheme::DoD7Pass ? 7 : c.passes;
        // A second round of every pass over what the file grew by, and over nothing else.
        ASSERT_EQ(2 * passes, seen.size());
        for (unsigned i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            // Pass numbers restart with the second round: call index 9 of the seven-pass scheme is
            // 9 % 7 + 1 = 3.
            EXPECT_EQ(i % passes + 1, seen[i].pass);
            // Each round writes one fixed amount in all its passes, so every entry is compared
            // with the first of its own round.
            EXPECT_EQ(i < passes ? seen[0].bytes : seen[passes].bytes, seen[i].bytes);
            // The tail shows from the pass it came after until the first pass of its own round.
            EXPECT_EQ(i + 1 >= c.growAfter && i + 1 <= passes, seen[i].data.find(kTail) != std::string::npos);
        }
        EXPECT_GE(seen[passes].bytes, kTail.size());
        // The second round must cover at least the 17 new bytes but less than the first round did,
        // which shows that it does not start over on the whole file.
        EXPECT_LT(seen[passes].bytes, seen[0].bytes);
        EXPECT_EQ(0u, counts.LeftCount);
        EXPECT_TRUE(stayed.Empty());
        EXPECT_TRUE(Sorted(files.List(L"tree")).empty());
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}

TEST(EraseMethods, AFileThatGrowsThroughEveryRoundStaysWithThatReason)
{
    MarkedTree files;
    WriteFile(files, "tree\\grow.log", std::string(100000, 'S'));
    base::FileHandle held = OpenShared(files, "tree\\grow.log");
    ASSERT_TRUE(held.valid());
    if (files.UnixPathOf(L"tree\\grow.log").empty()) {
        GTEST_SKIP() << "a writer beyond the sharing rules comes from the Linux side, which is not here";
    }
    EraseOptions options;
    options.Method = EraseMethod::Secure;
    options.Scheme = OverwriteScheme::CustomRandomized;
    // With one pass per round, each callback stands for one round, so the counter below counts
    // rounds.
    options.Passes = 1;
    StayedList stayed;
    EraseControls callbacks;
    callbacks.Stayed = &stayed;
    unsigned rounds = 0;
    std::string why;
    callbacks.PassDone = [&](std::wstring_view, unsigned, unsigned, std::uint64_t) {
        ++rounds;
        // Grows the file by 4 bytes after every round, so each check for growth finds some until
        // the rounds run out.
        EXPECT_TRUE(AppendFromLinux(files, "tree\\grow.log", "more", held.get(), why)) << why;
    };
    const EraseCounts counts = RunEraseTreeW(Widen(files.Walked()), options, callbacks);

    EXPECT_EQ(SecureOverwrite::kRounds, rounds);
    EXPECT_EQ(1u, counts.LeftCount);
    ASSERT_EQ(1u, stayed.Entries().size());
    EXPECT_EQ(L"grow.log", stayed.RelativeName(stayed.Entries()[0]));
    EXPECT_EQ(StayReason::Grew, stayed.Entries()[0].Reason);
    EXPECT_EQ(StayStep::Overwrite, stayed.Entries()[0].Step);
    // It keeps its name and its length: what the last round did not reach is still there.
    EXPECT_EQ(std::vector<std::wstring>({L"grow.log"}), Sorted(files.List(L"tree")));
    // Read through the held handle before it is released. The file is expected to have stayed, so
    // the order against the listing above does not matter here.
    const std::string data = WholeOf(held.get());
    held.reset();
    // Every round added 4 bytes and nothing was cut, so the length is at least 100000 plus 4 for
    // each round.
    EXPECT_GE(data.size(), 100000u + 4 * rounds);
    EXPECT_EQ(std::string::npos, data.find(std::string(64, 'S')));
    // The last append came after the last pass, so its text is still readable, while the check
    // above shows the original content is gone.
    EXPECT_EQ("more", data.substr(data.size() - 4));
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
