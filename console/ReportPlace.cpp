#include "console/ReportPlace.h"

#include "base/SysUtils.h"
#include "base/UniqueHandles.h"
#include "erase/FinalPath.h"

#include <windows.h>

#include <string_view>

namespace
{

bool SameText(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring FullPath(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

// `path` is `folder` or below it, the two compared as the file system compares names.
bool Below(const std::wstring& path, const std::wstring& folder)
{
    if (folder.empty() || path.size() < folder.size() ||
        !SameText(std::wstring_view(path).substr(0, folder.size()), folder))
        return false;
    return path.size() == folder.size() || folder.back() == L'\\' || path[folder.size()] == L'\\';
}

// The path the system gives for the folder at `path`, links on the way followed; empty when it does not
// open as a folder.
std::wstring FolderFinalPath(const std::wstring& path)
{
    const base::FileHandle folder(CreateFileW(base::ExtendedLengthPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!folder || !GetFileInformationByHandle(folder.get(), &information) ||
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return FinalPathOf(folder.get());
}

// The final path of the report's folder, or of the nearest of its ancestors that exists: where the
// report, or the folders a later run might make for it, would really be.
std::wstring ReportFolderFinalPath(const std::wstring& report)
{
    std::wstring rest = FullPath(report);
    for (;;) {
        const std::size_t slash = rest.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash == 0)
            return {};
        rest.resize(slash);
        // A drive is opened as its root folder; what is before "\\?\" is no folder.
        const std::wstring folder = !rest.empty() && rest.back() == L':' ? rest + L'\\' : rest;
        if (folder == L"\\\\?" || folder == L"\\\\.")
            return {};
        std::wstring final = FolderFinalPath(folder);
        if (!final.empty())
            return final;
    }
}

} // namespace

bool ReportInside(const std::wstring& report, const std::wstring& folder)
{
    // As given: a folder that does not exist yet is judged by its spelling.
    const std::wstring reportFull = FullPath(report), folderFull = FullPath(folder);
    if (reportFull.size() > folderFull.size() && Below(reportFull, folderFull))
        return true;
    const std::wstring folderFinal = FolderFinalPath(folder);
    if (folderFinal.empty())
        return false;
    const std::wstring reportFolder = ReportFolderFinalPath(report);
    return !reportFolder.empty() && Below(reportFolder, folderFinal);
}
