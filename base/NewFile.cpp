#include "base/NewFile.h"

#include "base/NtApi.h"
#include "base/SysUtils.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <iterator>
#include <vector>

// The create and the rename are native calls, made relative to the folder's handle: CreateFileW does not
// offer that, and Wine 8's SetFileInformationByHandle answers a rename relative to a folder with
// ERROR_INVALID_PARAMETER.

namespace base
{

namespace
{

constexpr std::size_t kChunk = 1 << 20;
constexpr int kTries = 4;             // another entry of a random name is a planted one, or chance
constexpr std::size_t kMaxName = 255; // characters of one name in a path
constexpr wchar_t kTail[] = L".tmp";

std::wstring FullPath(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length < size ? length : 0);
    return full;
}

std::wstring Hex(std::uint64_t bits)
{
    std::wstring text(16, L'0');
    for (int i = 15; i >= 0; --i, bits >>= 4)
        text[static_cast<std::size_t>(i)] = L"0123456789abcdef"[bits & 15];
    return text;
}

// While it is written the file is to go when its handle closes, so a kill leaves nothing behind; it is
// taken back just before the rename.
bool MarkForRemoval(HANDLE file, bool remove)
{
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(remove)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

} // namespace

bool SystemRandomBits(std::uint64_t& bits)
{
    return BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&bits), sizeof bits, BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0;
}

NewFile::~NewFile()
{
    Discard();
}

unsigned long NewFile::Create(const std::wstring& target, unsigned long attributes, RandomBits random)
{
    Discard();
    const std::wstring full = FullPath(target);
    const std::size_t slash = full.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return ERROR_INVALID_NAME;
    targetName_ = full.substr(slash + 1);
    // A name with a colon would be a stream of another file.
    if (targetName_.empty() || targetName_.find(L':') != std::wstring::npos)
        return ERROR_INVALID_NAME;
    folder_.reset(CreateFileW(ExtendedLengthPath(full.substr(0, slash + 1)).c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder_)
        return GetLastError();
    const std::wstring stem = targetName_.substr(0, kMaxName - 17 - (std::size(kTail) - 1));
    nt::Status status = nt::kStatusObjectNameCollision;
    for (int attempt = 0; attempt < kTries && status == nt::kStatusObjectNameCollision; ++attempt) {
        std::uint64_t bits = 0;
        if (!random(bits)) {
            folder_.reset();
            return ERROR_GEN_FAILURE;
        }
        name_ = stem + L"." + Hex(bits) + kTail;
        nt::UnicodeString name{static_cast<USHORT>(name_.size() * sizeof(wchar_t)),
                               static_cast<USHORT>(name_.size() * sizeof(wchar_t)), name_.data()};
        nt::ObjectAttributes object{sizeof object, folder_.get(), &name, nt::kObjCaseInsensitive, nullptr, nullptr};
        nt::IoStatusBlock io{};
        HANDLE created = nullptr;
        status = NtCreateFile(&created, GENERIC_WRITE | DELETE | SYNCHRONIZE, &object, &io, nullptr,
                              attributes ? attributes : FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nt::kFileCreate, nt::kFileNonDirectoryFile | nt::kFileSynchronousIoNonAlert, nullptr, 0);
        if (status >= 0)
            file_.reset(created);
    }
    if (!file_) {
        name_.clear();
        folder_.reset();
        return RtlNtStatusToDosError(status);
    }
    MarkForRemoval(file_.get(), true); // where the file system cannot, a kill leaves it behind
    return ERROR_SUCCESS;
}

unsigned long NewFile::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto size = static_cast<DWORD>(std::min(bytes.size(), kChunk));
        DWORD written = 0;
        if (!WriteFile(file_.get(), bytes.data(), size, &written, nullptr))
            return GetLastError();
        if (written == 0)
            return ERROR_DISK_FULL; // no error and no progress: no room
        bytes.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

unsigned long NewFile::PutInPlace()
{
    if (!file_)
        return ERROR_INVALID_HANDLE;
    // On the disk before its name is the target's: a power cut after the rename finds the new text whole.
    if (!FlushFileBuffers(file_.get()) || !MarkForRemoval(file_.get(), false)) {
        const DWORD error = GetLastError();
        Discard();
        return error;
    }
    // One rename over the old file, not ReplaceFileW: Wine's moves the old file away and deletes it before
    // it moves the new one in, and a kill in between leaves no file at all.
    std::vector<unsigned char> buffer(sizeof(nt::FileRenameInformation) + targetName_.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<nt::FileRenameInformation*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = folder_.get();
    rename->FileNameLength = static_cast<ULONG>(targetName_.size() * sizeof(wchar_t));
    std::copy(targetName_.begin(), targetName_.end(), rename->FileName);
    nt::IoStatusBlock io{};
    const LONG status =
        NtSetInformationFile(file_.get(), &io, rename, static_cast<ULONG>(buffer.size()), nt::kFileRenameInformation);
    if (status < 0) {
        Discard();
        return RtlNtStatusToDosError(status);
    }
    file_.reset();
    folder_.reset();
    name_.clear();
    return ERROR_SUCCESS;
}

void NewFile::Discard()
{
    if (file_)
        MarkForRemoval(file_.get(), true);
    file_.reset();
    folder_.reset();
    name_.clear();
}

} // namespace base
