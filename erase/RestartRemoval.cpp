#include "erase/RestartRemoval.h"

#include <string>
#include <vector>

#include "erase/NtHandle.h"
#include "erase/RootFolder.h"

namespace
{

nt::Status OpenStep(HANDLE parent, std::wstring_view name, NtHandle& step)
{
    return nt::OpenRelative(parent, name, FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            nt::kFolderOpen | (parent ? nt::kFileOpenReparsePoint : 0), step)
        .Status;
}

// The names of `path` after its volume root.
std::vector<std::wstring_view> StepsOf(std::wstring_view path, size_t root)
{
    std::vector<std::wstring_view> steps;
    for (size_t at = root; at < path.size();) {
        size_t end = path.find(L'\\', at);
        if (end == std::wstring_view::npos)
            end = path.size();
        steps.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return steps;
}

} // namespace

RestartRemoval::RestartRemoval(std::wstring chosen, const HostCare& care) : chosen_(std::move(chosen)), care_(care) {}

RestartRemoval::Result RestartRemoval::Schedule(std::wstring_view relative, bool isFolder, HANDLE holder)
{
    std::wstring path = chosen_;
    if (!relative.empty())
        (path += L'\\') += relative;
    const size_t root = VolumeRootLength(path);
    const std::vector<std::wstring_view> steps = StepsOf(path, root);
    if (path.compare(0, 4, L"\\??\\") != 0 || steps.empty() || !care_.CarriesExactly(path, steps))
        return Result::NotCarried;
    if (!WayIsPlain(std::wstring_view(path).substr(0, root), steps, isFolder ? steps.size() : steps.size() - 1, holder))
        return Result::NotCarried;
    // The "\\?\" form keeps every name as spelled; the system stores it as "\??\" and the same names.
    const std::wstring given = L"\\\\?\\" + path.substr(4);
    std::lock_guard lock(lock_);
    return MoveFileExW(given.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? Result::Scheduled : Result::Failed;
}

bool RestartRemoval::WayIsPlain(std::wstring_view volumeRoot, const std::vector<std::wstring_view>& names, size_t steps,
                                HANDLE holder) const
{
    // Walked again from the volume's root by the same names, each step a plain folder (and, as the care
    // judges it, the one its parent lists), to the folder at its end.
    NtHandle current;
    if (!nt::Succeeded(OpenStep(nullptr, volumeRoot, current)))
        return false;
    for (size_t i = 0; i < steps && i < names.size(); ++i) {
        NtHandle next;
        nt::IoStatusBlock io{};
        nt::FileAttributeTagInformation tag{};
        if (!nt::Succeeded(OpenStep(current.get(), names[i], next)) ||
            !nt::Succeeded(
                NtQueryInformationFile(next.get(), &io, &tag, sizeof(tag), nt::kFileAttributeTagInformation)) ||
            (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return false;
        if (!care_.PlainStep(current.get(), next.get(), names[i]))
            return false;
        current = std::move(next);
    }
    return nt::SameFile(current.get(), holder);
}
