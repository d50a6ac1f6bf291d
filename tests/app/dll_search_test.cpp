// The first start-up step: DLLs load from the system folder only, never from beside the executable.
#include "app/DllSearch.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace
{

// planted_probe.dll is built next to this test executable.
constexpr char kPlanted[] = "planted_probe.dll";

TEST(DllSearch, WithoutTheRestrictionADllBesideTheExeLoads)
{
    // The control case: the planted DLL is found, so the next test's refusal means something.
    HMODULE module = LoadLibraryA(kPlanted);
    ASSERT_NE(nullptr, module);
    FreeLibrary(module);
}

TEST(DllSearch, RestrictedSearchIgnoresTheExeFolderButFindsSystemDlls)
{
    ASSERT_TRUE(RestrictDllSearchToSystem32());
    SetLastError(0);
    EXPECT_EQ(nullptr, LoadLibraryA(kPlanted));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    HMODULE system = LoadLibraryA("oleacc.dll");
    EXPECT_NE(nullptr, system);
    if (system)
        FreeLibrary(system);
}

} // namespace
