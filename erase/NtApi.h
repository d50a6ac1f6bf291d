#pragma once
// The few types and calls of the NT layer (ntdll) that the program uses, declared here so no driver-kit
// header is needed.

#include <windows.h>

namespace nt
{

struct UnicodeString {
    USHORT Length;
    USHORT MaximumLength;
    PWSTR Buffer;
};

struct ObjectAttributes {
    ULONG Length;
    HANDLE RootDirectory;
    UnicodeString* ObjectName;
    ULONG Attributes;
    PVOID SecurityDescriptor;
    PVOID SecurityQualityOfService;
};

static_assert(sizeof(void*) != 4 || sizeof(ObjectAttributes) == 24, "OBJECT_ATTRIBUTES is 24 bytes in a 32-bit build");
static_assert(sizeof(void*) != 8 || sizeof(ObjectAttributes) == 48, "OBJECT_ATTRIBUTES is 48 bytes in a 64-bit build");

constexpr ULONG kObjCaseInsensitive = 0x40;

} // namespace nt

extern "C" {
// On success the native path's storage is allocated from the process heap; the caller frees it there.
__declspec(dllimport) BOOLEAN NTAPI
    RtlDosPathNameToNtPathName_U(PCWSTR dosName, nt::UnicodeString* ntName, PWSTR* filePart, PVOID relativeName);
__declspec(dllimport) LONG NTAPI NtDeleteFile(nt::ObjectAttributes* objectAttributes);
}
