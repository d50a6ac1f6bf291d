#pragma once
// What a folder still lists once the walk is done with it: the second look before it goes.

#include <cstdint>
#include <string>
#include <vector>

#include "erase/EntryAccess.h"
#include "erase/HostCare.h"
#include "erase/WalkFolder.h"

// Entries listed in `folder`; with `access`, an entry marked for deletion by someone else, or gone since
// the listing, is not counted. With `care` and `refused`, an entry this run marked that is on its way out
// is not counted either (another handle still holds it), and one refused its removal when its handle
// closed is put in `refused`. A look that fails counts what it saw: the folder's removal tells the rest.
std::uint32_t CountPresent(const WalkFolder& folder, std::vector<unsigned char>& listing,
                           const EntryAccess* access = nullptr, const HostCare* care = nullptr,
                           std::vector<std::wstring>* refused = nullptr);
