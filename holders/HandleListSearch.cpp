#include "holders/HandleListSearch.h"

#include <iterator>

#include "holders/HandleCopy.h"
#include "holders/SystemLists.h"

namespace
{

// The type index the system gives handles on files, found through a handle of this process's own; 0 when
// it is not in the list.
USHORT FileTypeIndex(const SystemHandleList& list, HANDLE own)
{
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const nt::SystemHandleTableEntryInfoEx& entry = list[i];
        if (entry.UniqueProcessId == GetCurrentProcessId() && entry.HandleValue == reinterpret_cast<ULONG_PTR>(own))
            return entry.ObjectTypeIndex;
    }
    return 0;
}

} // namespace

void SearchTheHandleList(HandleSearch& search)
{
    // A handle of this process on a file, so its entry in the list gives the type of file handles.
    wchar_t self[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    const base::FileHandle own(CreateFileW(self, FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    const SystemHandleList list = SystemHandleList::Read();
    if (list.Failed()) {
        search.CutShort();
        return;
    }
    const USHORT fileType = own.valid() ? FileTypeIndex(list, own.get()) : 0;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const nt::SystemHandleTableEntryInfoEx& entry = list[i];
        if (entry.UniqueProcessId == GetCurrentProcessId() || (fileType != 0 && entry.ObjectTypeIndex != fileType))
            continue;
        if (search.TimeIsUp())
            return;
        const HANDLE process = search.ProcessOf(entry.UniqueProcessId);
        base::FileHandle copy = process ? CopyOf(process, entry.HandleValue) : base::FileHandle();
        if (!copy.valid())
            continue;
        // Without the file type's index each copy is asked its type: any other is closed here.
        if (fileType == 0 && TypeOf(copy.get()) != ObjectType::File)
            continue;
        search.Consider(entry.UniqueProcessId, entry.HandleValue, std::move(copy));
    }
}
