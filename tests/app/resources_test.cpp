// The executable's resources as the program and the shell see them. The test executables link the
// same resource script as Purgewell.exe.
#include "Version.h"
#include "base/Brand.h"
#include "ui/resource.h"

#include <windows.h>

#include <csetjmp>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

namespace
{

// Reads a resource of the running test executable, which is what the null module means. The data
// has no terminating zero, so its length comes from SizeofResource. A resource that is not found
// gives an empty string, which callers check before they look inside.
std::string ResourceText(LPCSTR name, LPCSTR type)
{
    HRSRC res = FindResourceA(nullptr, name, type);
    if (!res)
        return {};
    auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, res)));
    return std::string(data, SizeofResource(nullptr, res));
}

// Looks up one string in the block for language 0410 and code page 04E4, which is hexadecimal for
// 1252, the same pair the Translation entry is tested for. A key that is absent gives "<missing>",
// while a key that exists without text gives "", so the two cases stay distinguishable.
std::string VersionString(const std::vector<char>& info, const char* key)
{
    char* value = nullptr;
    UINT len = 0;
    std::string path = std::string("\\StringFileInfo\\041004E4\\") + key;
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &len))
        return "<missing>";
    return len ? std::string(value) : std::string();
}

} // namespace

TEST(Resources, MainIconHasFiveImagesOf32Bits)
{
    HRSRC group = FindResourceA(nullptr, "MAINICON", MAKEINTRESOURCEA(14)); // RT_GROUP_ICON
    ASSERT_NE(nullptr, group);
    auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, group)));
    // GRPICONDIR: reserved, type, count; then 14-byte entries (width, height, colours, reserved, planes, bpp, ...).
    WORD count = *reinterpret_cast<const WORD*>(dir + 4);
    ASSERT_EQ(5, count);
    const int expected[] = {16, 32, 48, 64, 128};
    // The entries start after the 6-byte header. For i = 2, e is dir + 6 + 28 = dir + 34, whose
    // width and height bytes must be 48; the bit depth is the WORD at offset 6 of the entry. The
    // images therefore have to be stored in ascending order of size.
    for (int i = 0; i < count; ++i) {
        const BYTE* e = dir + 6 + i * 14;
        EXPECT_EQ(expected[i], e[0]);
        EXPECT_EQ(expected[i], e[1]);
        EXPECT_EQ(32, *reinterpret_cast<const WORD*>(e + 6));
    }
    // The table above only describes the images; this has the system load the icon at each size as
    // well.
    for (int size : expected) {
        HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, size, size, 0));
        EXPECT_NE(nullptr, icon) << size;
        if (icon)
            DestroyIcon(icon);
    }
}

TEST(Resources, ManifestAsksForAdminStylesAndSupportedSystems)
{
    // Type 24 is RT_MANIFEST, and ID 1 is where the loader looks for the manifest of an
    // executable.
    std::string m = ResourceText(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_FALSE(m.empty());
    EXPECT_NE(std::string::npos, m.find("level=\"requireAdministrator\" uiAccess=\"false\""));
    EXPECT_NE(std::string::npos, m.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
    EXPECT_NE(std::string::npos, m.find("{e2011457-1546-43c5-a5fe-008deee3d3f0}"));
    EXPECT_NE(std::string::npos, m.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"));
    EXPECT_NE(std::string::npos, m.find("name=\"Purgewell\""));
    // The manifest differs between the 64-bit and the 32-bit build, so the expected architecture
    // follows the pointer size of this test.
    const char* arch = sizeof(void*) == 8 ? "processorArchitecture=\"amd64\"" : "processorArchitecture=\"X86\"";
    EXPECT_NE(std::string::npos, m.find(arch));
}

TEST(Resources, ManifestDeclaresPerMonitorDpiAwareness)
{
    std::string m = ResourceText(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    // Newer Windows versions read dpiAwareness and then ignore dpiAware; older ones know only
    // dpiAware. Both have to be there for per-monitor scaling on either.
    EXPECT_NE(std::string::npos, m.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                                        "PerMonitorV2, PerMonitor</dpiAwareness>"));
    EXPECT_NE(std::string::npos, m.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">"
                                        "true/pm</dpiAware>"));
    // The loader took it: this process (which carries the same manifest) is per-monitor aware.
    using GetAwarenessFn = BOOL(WINAPI*)(HANDLE, int*);
    // The function is looked up at run time because a user32.dll may not export it; the check is
    // then skipped and only the manifest text has been tested.
    auto get = reinterpret_cast<GetAwarenessFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetProcessDpiAwarenessInternal")));
    if (get) {
        int awareness = -1;
        ASSERT_TRUE(get(nullptr, &awareness));
        EXPECT_EQ(2, awareness); // PROCESS_PER_MONITOR_DPI_AWARE
    }
}

TEST(Resources, CommonControlsVersion6IsLoaded)
{
    // Wine reports 5.81 from DllGetVersion even for version 6, so look at where comctl32 came from.
    HMODULE comctl = LoadLibraryA("comctl32.dll");
    ASSERT_NE(nullptr, comctl);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(comctl, path, MAX_PATH);
    // Version 6 is loaded from a side-by-side folder whose name contains the version number,
    // whereas the older library lies directly in the system folder.
    EXPECT_NE(nullptr, strstr(path, "6.0.")) << path;
}

TEST(Resources, VersionResourceMatchesTheProgramVersion)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(self, &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(self, 0, size, info.data()));

    // VerQueryValueA returns pointers into info rather than copies, so info has to outlive fixed
    // and translation.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
    // MAKELONG takes the low word first: MAKELONG(6, 2) is 0x00020006, the major version 2 in the
    // high word and the minor version 6 in the low one. Together with the zero low half this is
    // 2.6.0.0.
    EXPECT_EQ(MAKELONG(6, 2), fixed->dwFileVersionMS);
    EXPECT_EQ(MAKELONG(0, 0), fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);
    EXPECT_EQ(static_cast<DWORD>(VOS__WINDOWS32), fixed->dwFileOS);
    EXPECT_EQ(0x3Fu, fixed->dwFileFlagsMask);
    // The mask declares all the flag bits valid, so zero here states that none of them, such as
    // debug or prerelease, is set.
    EXPECT_EQ(0u, fixed->dwFileFlags);

    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &len));
    // One translation is two WORDs, a language and a code page, so fewer than 4 bytes would make
    // the reads below run past the value.
    ASSERT_GE(len, 4u);
    EXPECT_EQ(0x0410, translation[0]);
    EXPECT_EQ(1252, translation[1]);

    EXPECT_EQ("2.6.0.0", VersionString(info, "FileVersion"));
    EXPECT_EQ("2.6.0.0", VersionString(info, "ProductVersion"));
    // Ties the version macro to the literal above, so a new version number has to be changed in
    // the resource, the header and this test together.
    EXPECT_EQ(PURGEWELL_VERSION_STR, VersionString(info, "FileVersion"));
    for (const char* key : {"FileDescription", "ProductName", "Comments"})
        EXPECT_EQ("Purgewell", VersionString(info, key)) << key;
    // These keys must exist with empty text; an absent key would give "<missing>" and fail.
    for (const char* key : {"InternalName", "LegalTrademarks"})
        EXPECT_EQ("", VersionString(info, key)) << key;
    EXPECT_EQ(PURGEWELL_MAKER, VersionString(info, "CompanyName"));
    EXPECT_EQ(PURGEWELL_COPYRIGHT, VersionString(info, "LegalCopyright"));
    EXPECT_EQ("Purgewell.exe", VersionString(info, "OriginalFilename"));
}

namespace
{
// As the error_exit handler below casts the address of mgr back to this type, mgr must remain the
// first member.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
} // namespace

TEST(Resources, BannerIsA625x82BaselineColourJpegAt96Dpi)
{
    std::string bytes = ResourceText(MAKEINTRESOURCEA(IDR_BANNER), MAKEINTRESOURCEA(10)); // RT_RCDATA
    ASSERT_FALSE(bytes.empty());
    jpeg_decompress_struct d{};
    JpegError err{};
    d.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = [](j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); };
    // Any libjpeg error in the calls below comes back here, so a damaged banner fails this test
    // instead of ending the process.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        FAIL() << "the banner does not decode";
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Reading the header is enough for every check below. No pixels are decoded, so the
    // decompressor can be destroyed without finishing or aborting first.
    ASSERT_EQ(JPEG_HEADER_OK, jpeg_read_header(&d, TRUE));
    EXPECT_EQ(625u, d.image_width);
    EXPECT_EQ(82u, d.image_height);
    EXPECT_EQ(3, d.num_components);
    EXPECT_FALSE(d.progressive_mode);
    EXPECT_TRUE(d.saw_JFIF_marker);
    // Unit 1 means dots per inch, which makes the two densities below 96 dpi; with unit 0 they
    // would only give an aspect ratio.
    EXPECT_EQ(1, d.density_unit);
    EXPECT_EQ(96, d.X_density);
    EXPECT_EQ(96, d.Y_density);
    jpeg_destroy_decompress(&d);
}
