#include "erase/wine/WineGuard.h"

#include <cstring>

#include "base/UniqueHandles.h"
#include "erase/FolderListing.h"

namespace
{

std::wstring StripEachComponent(std::wstring_view path)
{
    std::wstring result;
    size_t at = 0;
    for (;;) {
        const size_t cut = path.find(L'\\', at);
        const std::wstring_view component =
            path.substr(at, cut == std::wstring_view::npos ? std::wstring_view::npos : cut - at);
        result += WithoutTrailingBlanksAndDots(component);
        if (cut == std::wstring_view::npos)
            return result;
        result += L'\\';
        at = cut + 1;
    }
}

// Mount points are written with octal escapes for blanks, tabs, line ends and backslashes.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() + 0 && field[i + 1] >= '0' && field[i + 1] <= '3') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

} // namespace

std::wstring_view WithoutTrailingBlanksAndDots(std::wstring_view name)
{
    const size_t last = name.find_last_not_of(L" .");
    return name.substr(0, last == std::wstring_view::npos ? 0 : last + 1);
}

bool IsReportedChild(std::wstring_view reported, std::wstring_view parent, std::wstring_view name)
{
    // Component by component, letter case kept. Wine leaves trailing blanks and dots out of a folder's
    // own name but not always out of the names below it, so each side is compared without them.
    const auto next = [](std::wstring_view& path) {
        const size_t cut = path.find(L'\\');
        const std::wstring_view component = path.substr(0, cut);
        path = cut == std::wstring_view::npos ? std::wstring_view() : path.substr(cut + 1);
        return component;
    };
    const auto same = [](std::wstring_view a, std::wstring_view b) {
        return a == b || WithoutTrailingBlanksAndDots(a) == WithoutTrailingBlanksAndDots(b);
    };
    // A drive's root is reported with its backslash.
    if (!parent.empty() && parent.back() == L'\\')
        parent.remove_suffix(1);
    if (WithoutTrailingBlanksAndDots(name).empty())
        return false;
    while (!parent.empty()) {
        if (reported.empty() || !same(next(reported), next(parent)))
            return false;
    }
    return !reported.empty() && same(next(reported), name) && reported.empty();
}

nt::Status QueryParentIndex(HANDLE parent, std::wstring_view name, std::uint64_t folderIndex, std::uint64_t& index)
{
    // Wine refuses ".." as a name relative to a handle, but lists it: the folder is opened a second time
    // (a listing's name filter stays with its handle), must still be the same folder, and is asked for
    // that one entry.
    NtHandle again;
    nt::Status status = nt::OpenRelative(parent, name, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                         nt::kFolderOpen | nt::kFileOpenReparsePoint, again)
                            .Status;
    if (!nt::Succeeded(status))
        return status;
    std::uint64_t againIndex = 0;
    if (!nt::Succeeded(status = nt::QueryFileIndex(again.get(), againIndex)))
        return status;
    if (againIndex != folderIndex)
        return nt::kStatusObjectNameNotFound; // swapped in between
    wchar_t dots[] = L"..";
    nt::UnicodeString mask{4, 4, dots};
    unsigned char entry[128] = {};
    nt::IoStatusBlock io{};
    status = NtQueryDirectoryFile(again.get(), nullptr, nullptr, nullptr, &io, entry, sizeof(entry),
                                  kFileIdFullDirectoryInformation, TRUE, &mask, TRUE);
    if (!nt::Succeeded(status))
        return status;
    bool found = false;
    ForEachListed(entry, kFileIdFullDirectoryInformation, [&](const ListedEntry& listed) {
        found = listed.Name == L"..";
        index = listed.Index;
        return false;
    });
    return found ? 0 : nt::kStatusObjectNameNotFound;
}

MountTable MountTable::Read()
{
    MountTable table;
    using DosName = WCHAR*(CDECL*)(const char*);
    const auto dosName = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    const base::FileHandle file(CreateFileW(L"\\\\?\\unix\\proc\\self\\mountinfo", GENERIC_READ, nt::kShareAll, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    if (!dosName || !file.valid())
        return table;
    std::string text;
    char chunk[16384];
    DWORD got = 0;
    while (ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
        text.append(chunk, got);
    // Each line: id, parent id, device, root, mount point, ...
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        size_t field = 0;
        for (int i = 0; i < 4 && field != std::string::npos; ++i) {
            field = line.find(' ', field);
            if (field != std::string::npos)
                ++field;
        }
        if (field == std::string::npos)
            continue;
        const std::string point = Unescape(line.substr(field, line.find(' ', field) - field));
        if (point == "/")
            continue;
        WCHAR* dos = dosName(point.c_str());
        if (!dos)
            continue;
        std::wstring reported = L"\\??\\" + StripEachComponent(dos);
        HeapFree(GetProcessHeap(), 0, dos);
        table.points_.insert(std::move(reported));
    }
    return table;
}

bool MountTable::Holds(std::wstring_view reportedName) const
{
    return points_.count(StripEachComponent(reportedName)) != 0;
}

nt::Status TwinIndexes::Collect(HANDLE twin)
{
    // A listing walk with an explicit stack of folders still to list: links are listed with the reparse
    // attribute and not entered.
    std::vector<NtHandle> pending;
    std::vector<unsigned char> listing(64 * 1024);
    const auto list = [&](HANDLE folder) -> nt::Status {
        std::vector<std::wstring> subfolders;
        nt::Status status = ListFolder(folder, listing, kFileIdFullDirectoryInformation, [&](const ListedEntry& entry) {
            indexes_.insert(entry.Index);
            if ((entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                subfolders.emplace_back(entry.Name);
            return true;
        });
        if (!nt::Succeeded(status))
            return status;
        for (const std::wstring& name : subfolders) {
            NtHandle child;
            status = nt::OpenRelative(folder, name, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                      nt::kFolderOpen | nt::kFileOpenReparsePoint, child)
                         .Status;
            // Gone since the listing, or a file now: its index is known, nothing below it to read.
            if (nt::Vanished(status) || status == nt::kStatusNotADirectory)
                continue;
            if (!nt::Succeeded(status))
                return status;
            pending.push_back(std::move(child));
        }
        return 0;
    };
    nt::Status status = list(twin);
    while (nt::Succeeded(status) && !pending.empty()) {
        const NtHandle folder = std::move(pending.back());
        pending.pop_back();
        status = list(folder.get());
    }
    return status;
}
