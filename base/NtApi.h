#pragma once
// The few types and calls of the NT layer (ntdll) that the program uses (the erase engine, the new-file
// writer, the search for holders), declared here so no driver-kit header is needed. Structures carry their
// documented names (FILE_STANDARD_INFORMATION is FileStandardInformation); those only partly declared say
// up to which field.

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace nt
{

using Status = LONG;

constexpr bool Succeeded(Status status)
{
    return status >= 0;
}

struct UnicodeString {
    USHORT Length; // in bytes, without a terminator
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

struct IoStatusBlock {
    union {
        Status Status;
        PVOID Pointer;
    };
    ULONG_PTR Information;
};

constexpr ULONG kObjCaseInsensitive = 0x40;

// Open options.
constexpr ULONG kFileDirectoryFile = 0x00000001;
constexpr ULONG kFileWriteThrough = 0x00000002;
constexpr ULONG kFileSequentialOnly = 0x00000004;
constexpr ULONG kFileSynchronousIoNonAlert = 0x00000020;
constexpr ULONG kFileNonDirectoryFile = 0x00000040;
constexpr ULONG kFileDeleteOnClose = 0x00001000;
constexpr ULONG kFileOpenForBackupIntent = 0x00004000;
constexpr ULONG kFileOpenReparsePoint = 0x00200000;

// Information classes.
constexpr int kFileDirectoryInformation = 1;
constexpr int kFileBasicInformation = 4;
constexpr int kFileStandardInformation = 5;
constexpr int kFileInternalInformation = 6;
constexpr int kFileRenameInformation = 10;
// NtCreateFile's disposition that fails when any entry of the name exists, a link too.
constexpr ULONG kFileCreate = 2;
constexpr int kFileDispositionInformation = 13;
constexpr int kFileEndOfFileInformation = 20;
constexpr int kFileStreamInformation = 22;
constexpr int kFileAttributeTagInformation = 35;
constexpr int kFileDispositionInformationEx = 64;

// Flags of the extended disposition (Windows 10 1809 and later).
constexpr ULONG kDispositionDelete = 0x00000001;
constexpr ULONG kDispositionPosixSemantics = 0x00000002;
constexpr ULONG kDispositionIgnoreReadonly = 0x00000010;

// Statuses the engine tells apart.
constexpr Status kStatusNoMoreFiles = static_cast<Status>(0x80000006);
constexpr Status kStatusBufferOverflow = static_cast<Status>(0x80000005);
constexpr Status kStatusInvalidInfoClass = static_cast<Status>(0xC0000003);
constexpr Status kStatusNotImplemented = static_cast<Status>(0xC0000002);
constexpr Status kStatusInvalidParameter = static_cast<Status>(0xC000000D);
constexpr Status kStatusObjectNameCollision = static_cast<Status>(0xC0000035);
constexpr Status kStatusAccessDenied = static_cast<Status>(0xC0000022);
constexpr Status kStatusSharingViolation = static_cast<Status>(0xC0000043);
constexpr Status kStatusNotSupported = static_cast<Status>(0xC00000BB);
constexpr Status kStatusFileIsADirectory = static_cast<Status>(0xC00000BA);
constexpr Status kStatusNotADirectory = static_cast<Status>(0xC0000103);
constexpr Status kStatusDirectoryNotEmpty = static_cast<Status>(0xC0000101);
constexpr Status kStatusCannotDelete = static_cast<Status>(0xC0000121);
constexpr Status kStatusDeletePending = static_cast<Status>(0xC0000056);
constexpr Status kStatusObjectNameNotFound = static_cast<Status>(0xC0000034);
constexpr Status kStatusObjectPathNotFound = static_cast<Status>(0xC000003A);
constexpr Status kStatusNoSuchFile = static_cast<Status>(0xC000000F);
constexpr Status kStatusObjectNameInvalid = static_cast<Status>(0xC0000033);
constexpr Status kStatusFileLockConflict = static_cast<Status>(0xC0000054);
constexpr Status kStatusDataError = static_cast<Status>(0xC000003E);
constexpr Status kStatusEndOfFile = static_cast<Status>(0xC0000011);

// The file system at hand does not know the request (an information class, a control code): the
// caller takes its other way.
constexpr bool Unsupported(Status status)
{
    return status == kStatusInvalidInfoClass || status == kStatusNotImplemented || status == kStatusNotSupported ||
           status == kStatusInvalidParameter;
}

// Volume information class.
constexpr int kFileFsVolumeInformation = 1;
// Object information class.
constexpr int kObjectNameInformation = 1;

struct FileDirectoryInformation {
    ULONG NextEntryOffset;
    ULONG FileIndex;
    LARGE_INTEGER CreationTime;
    LARGE_INTEGER LastAccessTime;
    LARGE_INTEGER LastWriteTime;
    LARGE_INTEGER ChangeTime;
    LARGE_INTEGER EndOfFile;
    LARGE_INTEGER AllocationSize;
    ULONG FileAttributes;
    ULONG FileNameLength; // in bytes
    WCHAR FileName[1];
};

struct FileBasicInformation {
    LARGE_INTEGER CreationTime;
    LARGE_INTEGER LastAccessTime;
    LARGE_INTEGER LastWriteTime;
    LARGE_INTEGER ChangeTime;
    ULONG FileAttributes;
};

struct FileAttributeTagInformation {
    ULONG FileAttributes;
    ULONG ReparseTag;
};

struct FileDispositionInformation {
    BOOLEAN DeleteFile;
};

struct FileDispositionInformationEx {
    ULONG Flags;
};

struct FileEndOfFileInformation {
    LARGE_INTEGER EndOfFile;
};

// Followed by the new name's characters (FileNameLength bytes).
struct FileRenameInformation {
    BOOLEAN ReplaceIfExists;
    HANDLE RootDirectory;
    ULONG FileNameLength;
    WCHAR FileName[1];
};

struct FileStreamInformation {
    ULONG NextEntryOffset;
    ULONG StreamNameLength; // in bytes
    LARGE_INTEGER StreamSize;
    LARGE_INTEGER StreamAllocationSize;
    WCHAR StreamName[1];
};

struct FileStandardInformation {
    LARGE_INTEGER AllocationSize;
    LARGE_INTEGER EndOfFile;
    ULONG NumberOfLinks;
    BOOLEAN DeletePending;
    BOOLEAN Directory;
};

// What the search for holders asks of the system (holders/): its lists, other processes, handles' types.
constexpr Status kStatusInfoLengthMismatch = static_cast<Status>(0xC0000004);

// System information classes.
constexpr int kSystemProcessInformation = 5;
constexpr int kSystemExtendedHandleInformation = 64;
// Process information classes.
constexpr int kProcessBasicInformation = 0;
constexpr int kProcessBreakOnTermination = 29;
// Object information class (beside kObjectNameInformation).
constexpr int kObjectTypeInformation = 2;

// SYSTEM_HANDLE_TABLE_ENTRY_INFO_EX: one handle of the system's list.
struct SystemHandleTableEntryInfoEx {
    PVOID Object;
    ULONG_PTR UniqueProcessId;
    ULONG_PTR HandleValue;
    ULONG GrantedAccess;
    USHORT CreatorBackTraceIndex;
    USHORT ObjectTypeIndex;
    ULONG HandleAttributes;
    ULONG Reserved;
};

// SYSTEM_HANDLE_INFORMATION_EX: followed by the rest of its NumberOfHandles entries.
struct SystemHandleInformationEx {
    ULONG_PTR NumberOfHandles;
    ULONG_PTR Reserved;
    SystemHandleTableEntryInfoEx Handles[1];
};

// SYSTEM_PROCESS_INFORMATION up to the fields read here; the rest of an entry (the session, the
// counters, then its threads) runs to its NextEntryOffset.
struct SystemProcessInformation {
    ULONG NextEntryOffset;
    ULONG NumberOfThreads;
    LARGE_INTEGER WorkingSetPrivateSize;
    ULONG HardFaultCount;
    ULONG NumberOfThreadsHighWatermark;
    ULONGLONG CycleTime;
    LARGE_INTEGER CreateTime;
    LARGE_INTEGER UserTime;
    LARGE_INTEGER KernelTime;
    UnicodeString ImageName;
    LONG BasePriority; // KPRIORITY
    HANDLE UniqueProcessId;
    HANDLE InheritedFromUniqueProcessId;
    ULONG HandleCount;
};

// PUBLIC_OBJECT_TYPE_INFORMATION: the type's name ("File", "Device"), its characters after the block.
struct PublicObjectTypeInformation {
    UnicodeString TypeName;
    ULONG Reserved[22];
};

// PROCESS_BASIC_INFORMATION. The addresses are the other process's: read through ReadProcessMemory only.
struct ProcessBasicInformation {
    Status ExitStatus;
    PVOID PebBaseAddress; // PPEB
    ULONG_PTR AffinityMask;
    LONG BasePriority; // KPRIORITY
    ULONG_PTR UniqueProcessId;
    ULONG_PTR InheritedFromUniqueProcessId;
};

// PEB up to ProcessParameters, the one field read here.
struct Peb {
    BOOLEAN InheritedAddressSpace;
    BOOLEAN ReadImageFileExecOptions;
    BOOLEAN BeingDebugged;
    BOOLEAN BitField;
    HANDLE Mutant;
    PVOID ImageBaseAddress;
    PVOID Ldr;               // PPEB_LDR_DATA
    PVOID ProcessParameters; // PRTL_USER_PROCESS_PARAMETERS
};

// CURDIR: a process's current folder, its path and its handle.
struct CurDir {
    UnicodeString DosPath;
    HANDLE Handle;
};

// RTL_USER_PROCESS_PARAMETERS up to CurrentDirectory, the one field read here.
struct RtlUserProcessParameters {
    ULONG MaximumLength;
    ULONG Length;
    ULONG Flags;
    ULONG DebugFlags;
    HANDLE ConsoleHandle;
    ULONG ConsoleFlags;
    HANDLE StandardInput;
    HANDLE StandardOutput;
    HANDLE StandardError;
    CurDir CurrentDirectory;
};

// The places the documented layouts give, for both builds: these blocks are read out of another process,
// where a wrong place reads a wrong field without any error.
constexpr bool kPointers64 = sizeof(void*) == 8;
static_assert(offsetof(SystemHandleTableEntryInfoEx, ObjectTypeIndex) == (kPointers64 ? 0x1E : 0x12));
static_assert(sizeof(SystemHandleTableEntryInfoEx) == (kPointers64 ? 40 : 28));
static_assert(offsetof(SystemHandleInformationEx, Handles) == (kPointers64 ? 16 : 8));
static_assert(offsetof(SystemProcessInformation, ImageName) == 0x38);
static_assert(offsetof(SystemProcessInformation, UniqueProcessId) == (kPointers64 ? 0x50 : 0x44));
static_assert(offsetof(SystemProcessInformation, HandleCount) == (kPointers64 ? 0x60 : 0x4C));
static_assert(sizeof(ProcessBasicInformation) == (kPointers64 ? 48 : 24));
static_assert(offsetof(Peb, ProcessParameters) == (kPointers64 ? 0x20 : 0x10));
static_assert(offsetof(RtlUserProcessParameters, CurrentDirectory) == (kPointers64 ? 0x38 : 0x24));
static_assert(offsetof(CurDir, Handle) == (kPointers64 ? 0x10 : 0x08));

} // namespace nt

extern "C" {
// On success the native path's storage is allocated from the process heap; the caller frees it there.
__declspec(dllimport) BOOLEAN NTAPI
    RtlDosPathNameToNtPathName_U(PCWSTR dosName, nt::UnicodeString* ntName, PWSTR* filePart, PVOID relativeName);
__declspec(dllimport) nt::Status NTAPI
    NtCreateFile(PHANDLE handle, ACCESS_MASK access, nt::ObjectAttributes* attributes, nt::IoStatusBlock* io,
                 PLARGE_INTEGER allocationSize, ULONG fileAttributes, ULONG shareAccess, ULONG disposition,
                 ULONG options, PVOID eaBuffer, ULONG eaLength);
__declspec(dllimport) ULONG NTAPI RtlNtStatusToDosError(nt::Status status);
__declspec(dllimport) nt::Status NTAPI NtOpenFile(PHANDLE handle, ACCESS_MASK access, nt::ObjectAttributes* attributes,
                                                  nt::IoStatusBlock* io, ULONG shareAccess, ULONG openOptions);
__declspec(dllimport) nt::Status NTAPI
    NtQueryDirectoryFile(HANDLE handle, HANDLE event, PVOID apcRoutine, PVOID apcContext, nt::IoStatusBlock* io,
                         PVOID buffer, ULONG length, int infoClass, BOOLEAN singleEntry, nt::UnicodeString* fileName,
                         BOOLEAN restartScan);
__declspec(dllimport) nt::Status NTAPI
    NtQueryInformationFile(HANDLE handle, nt::IoStatusBlock* io, PVOID buffer, ULONG length, int infoClass);
__declspec(dllimport) nt::Status NTAPI
    NtSetInformationFile(HANDLE handle, nt::IoStatusBlock* io, PVOID buffer, ULONG length, int infoClass);
__declspec(dllimport) nt::Status NTAPI
    NtQueryVolumeInformationFile(HANDLE handle, nt::IoStatusBlock* io, PVOID buffer, ULONG length, int infoClass);
__declspec(dllimport) nt::Status NTAPI
    NtQueryObject(HANDLE handle, int infoClass, PVOID buffer, ULONG length, PULONG returned);
__declspec(dllimport) nt::Status NTAPI NtClose(HANDLE handle);
__declspec(dllimport) nt::Status NTAPI
    NtWriteFile(HANDLE handle, HANDLE event, PVOID apcRoutine, PVOID apcContext, nt::IoStatusBlock* io,
                const void* buffer, ULONG length, PLARGE_INTEGER offset, PULONG key);
__declspec(dllimport) nt::Status NTAPI
    NtReadFile(HANDLE handle, HANDLE event, PVOID apcRoutine, PVOID apcContext, nt::IoStatusBlock* io, PVOID buffer,
               ULONG length, PLARGE_INTEGER offset, PULONG key);
__declspec(dllimport) nt::Status NTAPI NtFlushBuffersFile(HANDLE handle, nt::IoStatusBlock* io);
__declspec(dllimport) nt::Status NTAPI
    NtFsControlFile(HANDLE handle, HANDLE event, PVOID apcRoutine, PVOID apcContext, nt::IoStatusBlock* io, ULONG code,
                    PVOID input, ULONG inputLength, PVOID output, ULONG outputLength);
__declspec(dllimport) nt::Status NTAPI NtDeleteFile(nt::ObjectAttributes* attributes);
__declspec(dllimport) nt::Status NTAPI
    NtQuerySystemInformation(int infoClass, PVOID buffer, ULONG length, PULONG returned);
__declspec(dllimport) nt::Status NTAPI
    NtQueryInformationProcess(HANDLE process, int infoClass, PVOID buffer, ULONG length, PULONG returned);
}
