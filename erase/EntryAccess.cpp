#include "erase/EntryAccess.h"

#include <cstring>

namespace
{

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ULONG kOpenOptions =
    nt::kFileOpenReparsePoint | nt::kFileSynchronousIoNonAlert | nt::kFileOpenForBackupIntent;
constexpr std::uint32_t kRhs = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
// FILE_ALL_INFORMATION with room for a name of 32,767 UTF-16 units.
constexpr size_t kInfoSize = sizeof(nt::FileAllInformationHead) + sizeof(ULONG) + 32768 * sizeof(WCHAR);

// A counted string over the name's own characters; nothing is copied, trimmed or converted.
nt::UnicodeString Counted(std::wstring_view name)
{
    const auto bytes = static_cast<USHORT>(name.size() * sizeof(WCHAR));
    return {bytes, bytes, const_cast<PWSTR>(name.data())};
}

nt::Status OpenRelative(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG options, HANDLE* handle)
{
    nt::UnicodeString counted = Counted(name);
    nt::ObjectAttributes attributes{sizeof(attributes), parent, &counted, 0, nullptr, nullptr};
    nt::IoStatusBlock io{};
    return NtOpenFile(handle, access, &attributes, &io, kShareAll, options);
}

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && (a.empty() || CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                                      static_cast<int>(b.size()), TRUE) == CSTR_EQUAL);
}

std::wstring_view WithoutTrailingBlanksAndDots(std::wstring_view name)
{
    const size_t last = name.find_last_not_of(L" .");
    return name.substr(0, last == std::wstring_view::npos ? 0 : last + 1);
}

bool Unsupported(nt::Status status)
{
    return status == nt::kStatusInvalidInfoClass || status == nt::kStatusNotImplemented ||
           status == nt::kStatusNotSupported || status == nt::kStatusInvalidParameter;
}

} // namespace

bool RunsUnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool IsOneComponent(std::wstring_view name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/") == std::wstring_view::npos;
}

bool IsReportedChild(std::wstring_view reported, std::wstring_view parent, std::wstring_view name)
{
    // Component by component; Wine reports a name without its trailing blanks and dots, in its own
    // entry and in the paths of what lies below it.
    const auto next = [](std::wstring_view& path) {
        const size_t cut = path.find(L'\\');
        const std::wstring_view component = path.substr(0, cut);
        path = cut == std::wstring_view::npos ? std::wstring_view() : path.substr(cut + 1);
        return component;
    };
    const auto same = [](std::wstring_view a, std::wstring_view b) {
        return SameIgnoringCase(a, b) ||
               SameIgnoringCase(WithoutTrailingBlanksAndDots(a), WithoutTrailingBlanksAndDots(b));
    };
    while (!parent.empty()) {
        if (reported.empty() || !same(next(reported), next(parent)))
            return false;
    }
    return !reported.empty() && same(next(reported), name) && reported.empty();
}

nt::Status QueryReportedName(HANDLE handle, std::wstring& name)
{
    std::vector<unsigned char> buffer(sizeof(ULONG) + 32768 * sizeof(WCHAR));
    nt::IoStatusBlock io{};
    const nt::Status status =
        NtQueryInformationFile(handle, &io, buffer.data(), static_cast<ULONG>(buffer.size()), nt::kFileNameInformation);
    if (status != 0)
        return status;
    ULONG length = 0;
    std::memcpy(&length, buffer.data(), sizeof(length));
    name.assign(reinterpret_cast<const wchar_t*>(buffer.data() + sizeof(ULONG)), length / sizeof(WCHAR));
    return status;
}

EntryAccess::EntryAccess(bool guardByName, ReportedAttributesFilter filter)
    : guardByName_(guardByName), filter_(std::move(filter))
{
    if (guardByName_)
        info_.resize(kInfoSize);
}

nt::Status EntryAccess::Open(HANDLE parent, std::wstring_view name, bool list, NtHandle& entry, bool& canDelete) const
{
    const ACCESS_MASK look = FILE_READ_ATTRIBUTES | SYNCHRONIZE | (list ? FILE_LIST_DIRECTORY : 0);
    nt::Status status = OpenRelative(parent, name, look | DELETE | FILE_WRITE_ATTRIBUTES, kOpenOptions, entry.put());
    if (status == nt::kStatusAccessDenied)
        status = OpenRelative(parent, name, look | DELETE, kOpenOptions, entry.put());
    canDelete = nt::Succeeded(status);
    if (list && (status == nt::kStatusAccessDenied || status == nt::kStatusSharingViolation))
        status = OpenRelative(parent, name, look, kOpenOptions, entry.put());
    return status;
}

nt::Status EntryAccess::DeleteFileOnClose(HANDLE parent, std::wstring_view name) const
{
    NtHandle entry;
    return OpenRelative(parent, name, DELETE,
                        nt::kFileDeleteOnClose | nt::kFileNonDirectoryFile | nt::kFileOpenReparsePoint |
                            nt::kFileOpenForBackupIntent,
                        entry.put());
}

nt::Status EntryAccess::Inspect(HANDLE entry, std::wstring_view name, std::wstring_view parentName, Inspection& result,
                                std::wstring& reportedName)
{
    nt::IoStatusBlock io{};
    result = {};
    if (guardByName_) {
        // One request gives both the attributes and the name the handle reports.
        const nt::Status status =
            NtQueryInformationFile(entry, &io, info_.data(), static_cast<ULONG>(info_.size()), nt::kFileAllInformation);
        if (!nt::Succeeded(status) || status == nt::kStatusBufferOverflow)
            return status == nt::kStatusBufferOverflow ? nt::kStatusAccessDenied : status;
        nt::FileAllInformationHead head;
        std::memcpy(&head, info_.data(), sizeof(head));
        ULONG length = 0;
        std::memcpy(&length, info_.data() + sizeof(head), sizeof(length));
        reportedName.assign(reinterpret_cast<const wchar_t*>(info_.data() + sizeof(head) + sizeof(ULONG)),
                            length / sizeof(WCHAR));
        result.Attributes = head.Basic.FileAttributes;
        result.Alien = !IsReportedChild(reportedName, parentName, name);
    } else {
        nt::FileAttributeTagInformation tag{};
        const nt::Status status =
            NtQueryInformationFile(entry, &io, &tag, sizeof(tag), nt::kFileAttributeTagInformation);
        if (!nt::Succeeded(status))
            return status;
        result.Attributes = tag.FileAttributes;
    }
    if (filter_)
        result.Attributes = filter_(name, result.Attributes);
    return 0;
}

nt::Status EntryAccess::Dispose(HANDLE entry, std::uint32_t attributes)
{
    nt::IoStatusBlock io{};
    if (extendedDisposition_) {
        nt::FileDispositionInformationEx ex{nt::kDispositionDelete | nt::kDispositionPosixSemantics |
                                            nt::kDispositionIgnoreReadonly};
        const nt::Status status = NtSetInformationFile(entry, &io, &ex, sizeof(ex), nt::kFileDispositionInformationEx);
        if (!Unsupported(status))
            return status;
        extendedDisposition_ = false;
    }
    if (attributes & kRhs) {
        // Zero times leave them unchanged; FILE_ATTRIBUTE_NORMAL stands for "no attribute left".
        nt::FileBasicInformation basic{};
        basic.FileAttributes = attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY |
                                             FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE);
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        NtSetInformationFile(entry, &io, &basic, sizeof(basic), nt::kFileBasicInformation);
    }
    nt::FileDispositionInformation disposition{TRUE};
    return NtSetInformationFile(entry, &io, &disposition, sizeof(disposition), nt::kFileDispositionInformation);
}
