/*
 * Brings a handle of another process into this one as an owned copy, and sorts a handle by the
 * type name the system reports for its object.
 */
#include "holders/HandleCopy.h"

#include <string_view>

#include "base/NtApi.h"

base::FileHandle CopyOf(HANDLE process, ULONG_PTR value)
{
    HANDLE copy = nullptr;
    if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return {};
    return base::FileHandle(copy);
}

ObjectType TypeOf(HANDLE handle)
{
    // The type's name follows the block in the same buffer.
    alignas(nt::PublicObjectTypeInformation) unsigned char buffer[512] = {};
    ULONG returned = 0;
    if (!nt::Succeeded(NtQueryObject(handle, nt::kObjectTypeInformation, buffer, sizeof buffer, &returned)))
        return ObjectType::Other;
    const auto* info = reinterpret_cast<const nt::PublicObjectTypeInformation*>(buffer);
    // Length counts bytes, not characters: "File" comes with a Length of 8 and gives a view of 4.
    // The view points into the buffer, so it is compared before the function returns.
    const std::wstring_view type =
        info->TypeName.Buffer ? std::wstring_view(info->TypeName.Buffer, info->TypeName.Length / sizeof(wchar_t))
                              : std::wstring_view();
    return type == L"File" ? ObjectType::File : type == L"Device" ? ObjectType::Device : ObjectType::Other;
}
