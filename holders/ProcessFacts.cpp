/*
 * Asks the system about a process through a handle the caller has opened. Each fact is read by
 * itself, and one that cannot be read comes back as "" or 0, so FactsOf still fills in the others.
 */
#include "holders/ProcessFacts.h"

#include <iterator>

#include "base/NtApi.h"

namespace
{

// Reads a whole block of another process at `address`.
template <typename Block> bool ReadBlock(HANDLE process, const void* address, Block& block)
{
    // A null address or a partly read block counts as a failure.
    SIZE_T read = 0;
    return address && ReadProcessMemory(process, address, &block, sizeof block, &read) && read == sizeof block;
}

} // namespace

std::wstring ImageOf(HANDLE process)
{
    wchar_t path[MAX_PATH * 4] = {};
    // Goes in as the room in characters and comes back as the path's length without the closing
    // null.
    DWORD size = static_cast<DWORD>(std::size(path));
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return {};
    return std::wstring(path, size);
}

std::wstring FileNameOf(const std::wstring& image)
{
    const size_t slash = image.find_last_of(L"\\/");
    return slash == std::wstring::npos ? image : image.substr(slash + 1);
}

std::uint64_t StartOf(HANDLE process)
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    // The high half counts units of 2^32: high 1 and low 5 give 4294967301.
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

ULONG_PTR CurrentFolderHandle(HANDLE process)
{
    // The blocks are declared as this build's pointers lay them out: another kind's are not read.
    BOOL selfWow = FALSE, otherWow = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &selfWow) || !IsWow64Process(process, &otherWow) || selfWow != otherWow)
        return 0;
    nt::ProcessBasicInformation basic{};
    if (!nt::Succeeded(NtQueryInformationProcess(process, nt::kProcessBasicInformation, &basic, sizeof basic, nullptr)))
        return 0;
    nt::Peb peb{};
    nt::RtlUserProcessParameters parameters{};
    // The order matters: the first block holds the address of the second, and || stops before that
    // address is used if the first read failed.
    if (!ReadBlock(process, basic.PebBaseAddress, peb) || !ReadBlock(process, peb.ProcessParameters, parameters))
        return 0;
    return reinterpret_cast<ULONG_PTR>(parameters.CurrentDirectory.Handle);
}

ProcessFacts FactsOf(HANDLE process, ProcessMemory memory)
{
    ProcessFacts facts;
    facts.image = ImageOf(process);
    facts.started = StartOf(process);
    if (memory == ProcessMemory::Read)
        facts.currentFolder = CurrentFolderHandle(process);
    return facts;
}
