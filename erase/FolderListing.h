#pragma once
// A folder's entries, read through its handle. Each request fills a buffer with entries chained by their
// offsets; only "no more files" ends a listing, any other failure is the listing's own.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "base/NtApi.h"

// FileIdFullDirectoryInformation: the entries of FileDirectoryInformation with their file indexes.
constexpr int kFileIdFullDirectoryInformation = 38;

// One entry of a listing, as its information class gives it; valid while its buffer is.
struct ListedEntry {
    std::wstring_view Name;
    std::uint32_t Attributes = 0;
    std::uint64_t Size = 0;  // the end of its data, as listed
    std::uint64_t Index = 0; // with kFileIdFullDirectoryInformation only
};

// Returns false to end the walk early.
using ListedVisitor = std::function<bool(const ListedEntry&)>;

// Hands each entry of one filled buffer (of nt::kFileDirectoryInformation or
// kFileIdFullDirectoryInformation) to `visit` as listed, "." and ".." too. False when `visit` ended it.
bool ForEachListed(const unsigned char* buffer, int infoClass, const ListedVisitor& visit);

// Lists `folder` from its start into `buffer`, "." and ".." left out: 0 when the listing is over or
// `visit` ended it, else the failure that ended it.
nt::Status ListFolder(HANDLE folder, std::vector<unsigned char>& buffer, int infoClass, const ListedVisitor& visit);
