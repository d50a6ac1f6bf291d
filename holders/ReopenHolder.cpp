#include "holders/ReopenHolder.h"

#include "holders/ProcessFacts.h"

HolderNow ReopenHolder(const Holder& holder, DWORD access, base::FileHandle& process)
{
    process.reset();
    if (holder.Started == 0 || holder.Image.empty())
        return HolderNow::NotOpened; // the search could not tell which process it was
    process.reset(OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, holder.ProcessId));
    if (!process.valid())
        return GetLastError() == ERROR_INVALID_PARAMETER ? HolderNow::Ended : HolderNow::NotOpened;
    // An ended process keeps its id while anyone holds it open: it counts as ended as well.
    const std::uint64_t started = StartOf(process.get());
    if (started == 0 || started != holder.Started ||
        CompareStringOrdinal(ImageOf(process.get()).c_str(), -1, holder.Image.c_str(), -1, TRUE) != CSTR_EQUAL ||
        WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) {
        process.reset();
        return HolderNow::Ended;
    }
    return HolderNow::Running;
}
