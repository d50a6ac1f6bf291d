#pragma once
// Where a run picks the care its host needs, once (see erase/HostCare.h).

#include <memory>

#include "erase/HostCare.h"

// Wine's care under Wine, none on Windows.
std::shared_ptr<HostCare> ChooseHostCare();
