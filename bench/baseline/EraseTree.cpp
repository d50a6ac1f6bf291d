#include "EraseTree.h"

#include <windows.h>

#include "base/UniqueHandles.h"

#include "FileLinkRemoval.h"
#include "NativeDeleteFile.h"
#include "RunState.h"
#include "base/SysUtils.h"
#include "vcl/Pump.h"

namespace baseline
{
namespace
{

ListedAttributesFilter listedAttributesFilter = nullptr;

// A listed name is at most MAX_PATH UTF-16 units; four bytes per unit covers every ANSI code page.
constexpr int kNameBufferSize = 4 * MAX_PATH + 4;

// Buffers shared by every level of one walk. Each is used only between two listing results, never
// across a descent, so one set serves the whole tree and the hot path allocates nothing.
struct Scratch {
    std::wstring pattern;
    std::string listedName;
    char converted[kNameBufferSize];
};

// Letters A to Z compared without regard to case, every other character exactly.
bool SameFolderPath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

bool ToWide(const std::string& text, std::wstring& out)
{
    const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    out.resize(size > 0 ? size : 0);
    return size > 0 &&
           MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size) == size;
}

// The 8-bit path built from a listed name can address another entry than the listed one: the trimmed
// blanks, a character the code page lacks (turned into "?"), a trailing dot that path parsing drops.
// Then the walk acts only after checking what the path really addresses.
bool MayAddressAnotherEntry(const std::string& name, size_t listedLength, bool lossy)
{
    return lossy || name.size() != listedLength || name.back() == '.';
}

void Walk(const std::string& folder, Scratch& scratch)
{
    const std::string path = AddTrailingBackslash(folder);
    if (!ToWide(path, scratch.pattern))
        return;
    scratch.pattern += L"*.*";
    WIN32_FIND_DATAW entry;
    const base::FindHandle listing(FindFirstFileW(scratch.pattern.c_str(), &entry));
    if (!listing.valid())
        return;

    // The flags and RootDir do not change during a run, so the file rule is fixed for this folder.
    const bool removeFiles = SameFolderPath(path, RootDir) ? SkipMain == kBool32False : Recurse != kBool32False;
    std::string child;
    do {
        if (ReduceMem != kBool32False)
            Sleep(10);
        if (FileCount % 10 == 0)
            vcl::ProcessMessages();

        DWORD attributes = entry.dwFileAttributes;
        if (listedAttributesFilter)
            attributes = listedAttributesFilter(entry.cFileName, attributes);
        BOOL lossy = FALSE;
        const int length = WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, entry.cFileName, -1,
                                               scratch.converted, kNameBufferSize, nullptr, &lossy);
        scratch.listedName.assign(scratch.converted, length > 0 ? length - 1 : 0);
        const std::string name = base::Trim(scratch.listedName);
        if (name.empty() || name == "." || name == "..")
            continue;
        const bool check = MayAddressAnotherEntry(name, scratch.listedName.size(), lossy != FALSE);
        child.assign(path).append(name);

        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            bool enter = !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
            if (enter && check) {
                const DWORD addressed = GetFileAttributesA(child.c_str());
                enter = addressed != INVALID_FILE_ATTRIBUTES && (addressed & FILE_ATTRIBUTE_DIRECTORY) &&
                        !(addressed & FILE_ATTRIBUTE_REPARSE_POINT);
            }
            if (enter)
                Walk(child, scratch);
            RemoveDirectoryA(child.c_str());
            ++DirCount;
        } else {
            if (removeFiles) {
                const DWORD addressed = check ? GetFileAttributesA(child.c_str()) : attributes;
                if (addressed == INVALID_FILE_ATTRIBUTES || (addressed & FILE_ATTRIBUTE_DIRECTORY)) {
                    // Nothing, or a folder: the file step removes files only.
                } else if (addressed & FILE_ATTRIBUTE_REPARSE_POINT) {
                    RemoveFileLink(child);
                } else {
                    NativeDeleteFileBool32(child);
                }
            }
            ++FileCount;
        }
    } while (FindNextFileW(listing.get(), &entry));
}

} // namespace

std::string AddTrailingBackslash(const std::string& path)
{
    if (path.empty() || path.back() == '\\')
        return path;
    return path + '\\';
}

void EraseTree(const std::string& folder)
{
    Scratch scratch;
    Walk(folder, scratch);
}

void SetListedAttributesFilter(ListedAttributesFilter filter)
{
    listedAttributesFilter = filter;
}

} // namespace baseline
