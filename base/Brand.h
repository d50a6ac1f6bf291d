#pragma once
// The maker's name, notices and web addresses: one place for the version resource, the status bar
// and the About box.

#define PURGEWELL_MAKER "Brackenholt Labs"
#define PURGEWELL_COPYRIGHT "Copyright \251 2026 Brackenholt Labs"
#define PURGEWELL_EXE_NAME "Purgewell.exe"

#ifndef RC_INVOKED
// Addresses under the reserved .example domain until the project has a site of its own.
inline constexpr char HomePageUrl[] = "https://www.purgewell.example/";
inline constexpr char PurchasePageUrl[] = "https://www.purgewell.example/purchase";
#endif
