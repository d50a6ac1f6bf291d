#include "erase/RestartRemoval.h"

#include <string>

#include "erase/FinalPath.h"

bool RestartRemoval::ScheduleEntry(HANDLE folder, std::wstring_view name)
{
    std::wstring path = FinalPathOf(folder);
    if (path.empty())
        return false;
    if (path.back() != L'\\')
        path += L'\\';
    path += name;
    return Schedule(path);
}

bool RestartRemoval::ScheduleFolder(HANDLE folder)
{
    const std::wstring path = FinalPathOf(folder);
    return !path.empty() && Schedule(path);
}

bool RestartRemoval::Schedule(const std::wstring& path)
{
    std::lock_guard lock(lock_);
    return MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}
