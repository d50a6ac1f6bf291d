/*
 * Builds and inspects disposable folder trees for tests under Wine, and runs the erase walk on
 * them. Files and plain folders come from Win32 calls, while links and names Windows cannot make
 * come from Unix tools. Such work takes one path: a Windows path is turned into a Unix path, the
 * tool is started, and a condition seen from the Windows side is polled until it holds or time
 * runs out. Building calls throw when they fail; those that rely on a Unix tool return false with
 * a reason. The walk helpers open the root folder first and hand it to the eraser.
 */
#include "tests/support/TempTree.h"

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <stdexcept>
#include <vector>

#include "base/AnsiText.h"
#include "base/SystemMessage.h"
#include "base/UniqueHandles.h"
#include "erase/EraseTree.h"

namespace
{

// Wine starts a Unix program through CreateProcess but hands back no handle to wait on, so the caller
// polls for the program's effect.
bool StartUnix(const std::string& program, const std::vector<std::string>& args)
{
    // The program is named again at the head of the line because CreateProcess passes the line as
    // it stands, and its first word becomes the program's own name, not its first argument.
    std::string commandLine = program;
    for (const auto& a : args) {
        // Backslashes before the closing quote are doubled, or the quote would count as escaped.
        const size_t last = a.find_last_not_of('\\');
        // For `dir\` the last other character is at 2 and the size is 4, so one backslash is added
        // and the quoted text ends in two. An argument of backslashes alone finds no other
        // character, so its whole length is doubled.
        const size_t trailing = a.size() - (last == std::string::npos ? 0 : last + 1);
        commandLine += " \"" + a + std::string(trailing, '\\') + "\"";
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // Nothing waits on them: both handles go on return.
    const base::FileHandle thread(process.hThread), started(process.hProcess);
    return true;
}

// Polls about every 10 ms for roughly five seconds, plus the time `done` itself takes. `done` runs
// many times, so it must only look and change nothing.
template <typename Done> bool WaitFor(Done done)
{
    for (int i = 0; i < 500; ++i) {
        if (done())
            return true;
        Sleep(10);
    }
    // One more look, since the effect may have come during the last sleep.
    return done();
}

} // namespace

// Wine's own export gives the path (the result is on the process heap).
std::string UnixPath(const std::wstring& windowsPath)
{
    using WineGetUnixFileName = char*(CDECL*)(const wchar_t*);
    // The export exists only in Wine's kernel32; on Windows the lookup gives null and callers get
    // an empty path, which they report as a reason or a skipped step.
    const auto convert = reinterpret_cast<WineGetUnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        return {};
    char* unixPath = convert(windowsPath.c_str());
    if (!unixPath)
        return {};
    std::string result(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

// The buffer starts with one UTF-16 unit per byte, which is enough because multi-byte characters
// only need fewer; it is then cut to the count converted. Empty or failing input gives an empty
// string.
std::wstring Widen(const std::string& ansi)
{
    std::wstring wide(ansi.size(), L'\0');
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                                      static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n : 0);
    return wide;
}

// The process id keeps test programs running side by side apart, and the serial keeps trees of one
// process apart even within one clock tick.
TempTree::TempTree(Place place)
{
    static std::atomic<unsigned> serial{0};
    char temp[MAX_PATH];
    if (place == Place::QuietFolder) {
        std::snprintf(temp, sizeof temp, "C:\\pw_quiet\\");
        CreateDirectoryA(temp, nullptr); // shared by the tests that need it; it may be there already
    } else {
        GetTempPathA(MAX_PATH, temp);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = std::string(temp) + "pw_erase_" + std::to_string(GetCurrentProcessId()) + "_" +
                                std::to_string(GetTickCount64()) + "_" + std::to_string(serial++);
        // CreateDirectoryA fails on a name already taken, so success proves the folder is new and
        // belongs to this object. That matters because the destructor removes it with all its
        // content.
        if (CreateDirectoryA(candidate.c_str(), nullptr)) {
            root_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a test folder under " + std::string(temp));
}

// `rm` deletes the root after everything in it, so the root's absence shows that the whole tree is
// gone. When no Unix path is known or the tool does not start, the tree stays behind without an
// error, as a destructor should not throw.
TempTree::~TempTree()
{
    const std::wstring root = Widen(root_);
    const std::string unixRoot = UnixPath(root);
    if (!unixRoot.empty() && StartUnix("/bin/rm", {"-rf", unixRoot}))
        WaitFor([&] { return GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

// The prefix switches off path clean-up, so `rel` must use backslashes and hold no "." or ".."
// parts. An empty `rel` gives the root itself, with no backslash at its end.
std::wstring TempTree::Long(const std::wstring& rel) const
{
    return L"\\\\?\\" + Widen(root_) + (rel.empty() ? L"" : L"\\" + rel);
}

void TempTree::MakeDir(const std::wstring& rel) const
{
    if (!CreateDirectoryW(Long(rel).c_str(), nullptr))
        throw std::runtime_error("cannot create a test folder");
}

void TempTree::MakeFile(const std::wstring& rel, DWORD attributes) const
{
    // CREATE_NEW refuses an existing name, so a test cannot silently reuse a file. A read-only
    // attribute applies to later opens, so the write through this handle still works.
    const base::FileHandle h(CreateFileW(Long(rel).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        throw std::runtime_error("cannot create a test file");
    DWORD written = 0;
    WriteFile(h.get(), "data", 4, &written, nullptr);
}

bool TempTree::Exists(const std::wstring& rel) const
{
    return Attributes(rel) != INVALID_FILE_ATTRIBUTES;
}

// While the returned handle lives, other opens for writing or deleting meet a sharing violation;
// dropping it releases the file.
base::FileHandle TempTree::Hold(const std::wstring& rel) const
{
    return base::FileHandle(
        CreateFileW(Long(rel).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

std::string TempTree::Content(const std::wstring& rel) const
{
    // Full sharing lets this open succeed beside handles that write or delete. At most 256 bytes
    // are returned, and an empty file looks the same as one that cannot be read.
    const base::FileHandle h(CreateFileW(Long(rel).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         0, nullptr));
    if (!h.valid())
        return {};
    char buffer[256];
    DWORD got = 0;
    ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr);
    return std::string(buffer, got);
}

DWORD TempTree::Attributes(const std::wstring& rel) const
{
    return GetFileAttributesW(Long(rel).c_str());
}

// A missing folder gives an empty list, just as an empty one does; use Exists to tell them apart.
std::vector<std::wstring> TempTree::List(const std::wstring& rel) const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    const base::FindHandle listing(FindFirstFileW((Long(rel) + L"\\*").c_str(), &entry));
    if (!listing.valid())
        return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(listing.get(), &entry));
    return names;
}

std::string TempTree::UnixPathOf(const std::wstring& rel) const
{
    // The \\?\ form keeps trailing blanks and dots.
    return UnixPath(Long(rel));
}

// `done` must be false before the call. If it already holds, the wait ends at once and says
// nothing about the tool's work.
bool TempTree::RunUnix(const std::string& program, const std::vector<std::string>& args,
                       const std::function<bool()>& done, std::string& why)
{
    if (!StartUnix(program, args)) {
        why = "Wine cannot start " + program + " here";
        return false;
    }
    if (!WaitFor(done)) {
        why = program + " did not do its work";
        return false;
    }
    return true;
}

bool TempTree::MakeUnixEntry(const std::wstring& rel, const std::string& unixName, bool folder, std::string& why) const
{
    // Drops the four characters of the `\\?\` prefix, so `\\?\C:\t` is converted as `C:\t`.
    const std::string unixFolder = UnixPath(Long(rel).substr(4));
    if (unixFolder.empty()) {
        why = "wine_get_unix_file_name is not available";
        return false;
    }
    // Counted before the tool starts, or a quick tool's entry would be in the count already and
    // the wait would fail. A count is used because Windows may list the entry under another name
    // than `unixName`. Nothing else may add entries to this folder meanwhile.
    const size_t before = CountEntries(rel);
    if (!StartUnix(folder ? "/bin/mkdir" : "/bin/touch", {unixFolder + "/" + unixName})) {
        why = "Wine cannot start a Unix tool here";
        return false;
    }
    if (!WaitFor([&] { return CountEntries(rel) > before; })) {
        why = "the Unix tool made no entry";
        return false;
    }
    return true;
}

size_t TempTree::CountEntries(const std::wstring& rel) const
{
    return List(rel).size();
}

namespace
{

std::string Utf8(const std::wstring& text)
{
    // A length of -1 includes the closing null: "ab" needs 3 bytes, and the last is dropped
    // afterwards. Even empty text yields 1, so the pop has something to remove.
    std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

// The Unix path of `path`, whose last part need not exist.
std::string UnixPathOfNew(const std::wstring& path)
{
    // Only the folder is converted by Wine; the last part is appended by hand. `C:\t\new` becomes
    // the Unix path of `C:\t` plus "/new".
    const std::size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return {};
    const std::string folder = UnixPath(path.substr(0, slash));
    return folder.empty() ? folder : folder + "/" + Utf8(path.substr(slash + 1));
}

} // namespace

bool MakeUnixLinkAt(const std::wstring& link, const std::wstring& target, bool hard, std::string& why)
{
    const std::string unixTarget = UnixPath(target), unixLink = UnixPathOfNew(link);
    if (unixTarget.empty() || unixLink.empty()) {
        why = "wine_get_unix_file_name is not available";
        return false;
    }
    // Taken before `ln` runs, so that a rise from, say, 1 to 2 proves the new hard link. A
    // symbolic link leaves this count alone and is looked for by name, which must be free
    // beforehand.
    const DWORD names = LinkCount(target);
    std::vector<std::string> args = {unixTarget, unixLink};
    if (!hard)
        args.insert(args.begin(), "-s");
    // The target exists, so a link to it is seen through the link's name; a hard link adds a name.
    return TempTree::RunUnix(
        "/bin/ln", args,
        [&] { return hard ? LinkCount(target) > names : GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; },
        why);
}

// A path that is already gone counts as success. `-f` without `-r` does not remove a real folder,
// so that case ends in false after the full wait.
bool RemoveUnixEntry(const std::wstring& path, std::string& why)
{
    const std::string unixPath = UnixPathOfNew(path);
    if (unixPath.empty()) {
        why = "wine_get_unix_file_name is not available";
        return false;
    }
    return TempTree::RunUnix(
        "/bin/rm", {"-f", unixPath}, [&] { return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES; }, why);
}

DWORD LinkCount(const std::wstring& path)
{
    // Asking for attributes alone avoids sharing conflicts with handles that hold the file, and
    // the backup flag lets folders open too.
    const base::FileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &information))
        return 0;
    return information.nNumberOfLinks;
}

std::string AllBytes(const std::wstring& path)
{
    const base::FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    if (!file.valid())
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    // A read of 0 bytes marks the end: a file of 5000 bytes comes as 4096, then 904, then 0.
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

bool TempTree::MakeUnixLink(const std::wstring& rel, const std::string& target, std::string& why) const
{
    // The \\?\ form keeps a target's trailing blanks and dots.
    const std::string unixTarget = UnixPath(L"\\\\?\\" + Widen(target));
    const std::string unixFolder = UnixPath(Widen(root_));
    if (unixTarget.empty() || unixFolder.empty()) {
        why = "wine_get_unix_file_name is not available";
        return false;
    }
    // The link's own name in UTF-8, as Wine stores names on the Unix side.
    std::string relUtf8(WideCharToMultiByte(CP_UTF8, 0, rel.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, rel.c_str(), -1, relUtf8.data(), static_cast<int>(relUtf8.size()), nullptr,
                        nullptr);
    relUtf8.pop_back();
    // `rel` is a Windows path, so `outside\x` becomes `outside/x`; a backslash can therefore not
    // be part of the link's own name here.
    for (auto& c : relUtf8)
        if (c == '\\')
            c = '/';
    if (!StartUnix("/bin/ln", {"-s", unixTarget, unixFolder + "/" + relUtf8})) {
        why = "Wine cannot start /bin/ln here";
        return false;
    }
    const std::wstring link = Long(rel);
    // A link to an existing target is listed as soon as it exists.
    if (!WaitFor([&] { return GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; })) {
        why = "/bin/ln made no link";
        return false;
    }
    return true;
}

EraseCounts RunEraseTreeW(const std::wstring& folder, const EraseOptions& options, EraseControls callbacks,
                          std::shared_ptr<HostCare> care)
{
    // The root must be open before the walk and stay open throughout, so it lives in this
    // function. A folder that does not open throws, so a test cannot mistake it for a walk that
    // found nothing.
    RootFolder root;
    const nt::Status status = root.Open(folder, std::move(care), callbacks.ReportedAttributes);
    if (!nt::Succeeded(status))
        throw std::runtime_error("the folder to walk does not open: status " +
                                 base::NarrowUtf8(base::StatusNumber(status)));
    // The same tables run again on several workers: ctest sets PURGEWELL_TEST_WORKERS for that copy.
    // A test that brings its own pump watches the one-worker walk and keeps it.
    if (!callbacks.BetweenEntries && callbacks.Workers == 1) {
        wchar_t workers[8] = {};
        // The call returns 0 when the variable is unset, which leaves the single worker; a value
        // of "4" gives four.
        if (GetEnvironmentVariableW(L"PURGEWELL_TEST_WORKERS", workers, 8) > 0)
            callbacks.Workers = static_cast<unsigned>(std::wcstoul(workers, nullptr, 10));
    }
    return EraseTree(root, options, callbacks);
}

EraseCounts RunEraseTree(const std::string& folder, Bool32 recurse, Bool32 skipMain, Bool32 reduceMem,
                         EraseControls callbacks, std::shared_ptr<HostCare> care)
{
    EraseOptions options;
    options.Recurse = recurse;
    options.SkipMain = skipMain;
    options.ReduceMem = reduceMem;
    return RunEraseTreeW(Widen(folder), options, std::move(callbacks), std::move(care));
}

namespace
{

// Both the constructor and MarkersIntact go through this list. A new marker in "outside" or its
// "sub" also changes the entry counts that MarkersIntact expects.
const wchar_t* const kMarkers[] = {L"above.txt", L"outside\\keep.txt", L"outside\\victim.txt",
                                   L"outside\\sub\\deep.txt"};

} // namespace

MarkedTree::MarkedTree()
{
    // Folders come first, parents before children, since MakeDir makes one level and MakeFile
    // makes none. The read-only attribute on the markers reveals a run that clears attributes even
    // if it deletes nothing.
    MakeDir(L"tree");
    MakeDir(L"outside");
    MakeDir(L"outside\\sub");
    for (const wchar_t* marker : kMarkers)
        MakeFile(marker, FILE_ATTRIBUTE_READONLY);
}

bool MarkedTree::MarkersIntact(std::string& why) const
{
    for (const wchar_t* marker : kMarkers) {
        // Existence is tested first because the value for a missing file has every bit set and
        // would pass the read-only test below.
        if (!Exists(marker)) {
            why = "a marker is gone";
            return false;
        }
        if (!(Attributes(marker) & FILE_ATTRIBUTE_READONLY)) {
            why = "a marker's attributes changed";
            return false;
        }
        if (Content(marker) != "data") {
            why = "a marker's content changed";
            return false;
        }
    }
    // "outside" holds keep.txt, victim.txt and sub, which makes 3; "sub" holds deep.txt alone. As
    // the markers were just found, a different count means something was added.
    if (CountEntries(L"outside") != 3 || CountEntries(L"outside\\sub") != 1) {
        why = "the folders around the tree changed";
        return false;
    }
    return true;
}
