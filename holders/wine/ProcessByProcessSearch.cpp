#include "holders/wine/ProcessByProcessSearch.h"

#include "holders/HandleCopy.h"
#include "holders/SystemLists.h"
#include "holders/wine/ConsoleConnections.h"

namespace
{

// Handle numbers tried beyond twice a process's handle count: Wine's are dense (a closed one is the next
// one given out), so a process's are found below twice its handle count plus some room.
constexpr ULONG_PTR kHandleRoom = 1024;

// Tries the handle numbers of process `id`; false once the search's time is up.
bool SearchProcess(HandleSearch& search, ULONG_PTR id, ULONG handleCount)
{
    const HANDLE process = search.ProcessOf(id);
    const ULONG_PTR bound = 2 * static_cast<ULONG_PTR>(handleCount) + kHandleRoom;
    for (ULONG_PTR slot = 1, seen = 0; process && seen < handleCount && slot <= bound; ++slot) {
        if (search.TimeIsUp())
            return false;
        const ULONG_PTR value = slot * 4;
        base::FileHandle copy = CopyOf(process, value);
        if (!copy.valid())
            continue;
        ++seen;
        const ObjectType type = TypeOf(copy.get());
        if (type == ObjectType::Device && HasConsole()) {
            KeepConsoleConnection(std::move(copy)); // perhaps a console connection: see ConsoleConnections.h
            continue;
        }
        if (type != ObjectType::File)
            continue; // the copy is closed here
        search.Consider(id, value, std::move(copy));
    }
    return true;
}

} // namespace

void SearchProcessByProcess(HandleSearch& search)
{
    const bool read = ForEachProcess([&](const nt::SystemProcessInformation& info) {
        const auto id = reinterpret_cast<ULONG_PTR>(info.UniqueProcessId);
        if (id == 0 || id == GetCurrentProcessId())
            return true;
        return SearchProcess(search, id, info.HandleCount);
    });
    if (!read)
        search.CutShort();
}
