// The portable zip as a user unpacks it: exactly the files it should hold, and a Purgewell.exe that
// is the 32-bit program with its manifest and version information, read back from the file itself.
#include "Version.h"
#include "base/Brand.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{

// Where the fixture unpacked the zip; Wine maps the build tree onto drive Z:.
std::string Unpacked(const std::string& name = "")
{
    std::string path = std::string("Z:") + PURGEWELL_ZIP_CONTENTS + "\\" + name;
    // Slashes in both the build path and the name are turned round: "/b/zip" with "Eula.rtf" gives
    // "Z:\b\zip\Eula.rtf". An empty name leaves the folder with a trailing backslash.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A file that can't be opened gives an empty vector, not an error, so callers check the size
// before they read at an offset.
std::vector<char> ReadAll(const std::string& path)
{
    // Binary mode keeps each CR LF pair as it is on disk; the README check searches for one.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The machine field of the PE header.
WORD MachineOf(const std::string& path)
{
    std::vector<char> image = ReadAll(path);
    // The offset of the PE header fills the four bytes at 0x3C to 0x3F, so the file needs at least
    // 0x40 bytes before it can be read.
    if (image.size() < 0x40)
        return 0;
    auto peOffset = *reinterpret_cast<const DWORD*>(image.data() + 0x3C);
    // The explicit length 4 keeps the two zero bytes of the signature; without it the literal
    // would end after "PE" and never equal the four bytes read.
    if (image.size() < peOffset + 6 || std::string(image.data() + peOffset, 4) != std::string("PE\0\0", 4))
        return 0;
    return *reinterpret_cast<const WORD*>(image.data() + peOffset + 4);
}

// The subsystem field of the optional header (at the same offset in both PE formats).
WORD SubsystemOf(const std::string& path)
{
    std::vector<char> image = ReadAll(path);
    if (image.size() < 0x40)
        return 0;
    auto peOffset = *reinterpret_cast<const DWORD*>(image.data() + 0x3C);
    // 24 is the 4-byte signature plus the 20-byte file header. With the PE header at 128 the field
    // lies at 220, and the file must hold at least 222 bytes.
    const std::size_t at = peOffset + 24 + 68; // signature and file header, then the optional header's field
    if (image.size() < at + 2)
        return 0;
    return *reinterpret_cast<const WORD*>(image.data() + at);
}

// Empty text means that the file could not be loaded or has no such resource.
std::string ManifestOf(const std::string& path)
{
    // Mapping the file as data runs none of its code and lets one test process read both the
    // 32-bit and the 64-bit programs.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return {};
    std::string text;
    if (HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)))
        text.assign(static_cast<const char*>(LockResource(LoadResource(module, res))), SizeofResource(module, res));
    // The resource lies inside the mapped module, so its text is copied before the module is
    // released.
    FreeLibrary(module);
    return text;
}

// A file whose version block can't be read leaves found false and the rest zero or empty, so tests
// assert found before they compare fields.
struct VersionInfo {
    bool found = false;
    VS_FIXEDFILEINFO fixed{};
    std::string fileVersion, productName, companyName, originalFilename;
};

VersionInfo VersionOf(const std::string& path)
{
    VersionInfo v;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<char> data(size);
    if (!size || !GetFileVersionInfoA(path.c_str(), 0, size, data.data()))
        return v;
    void* value = nullptr;
    UINT length = 0;
    // The query returns a pointer into data, which ends with this function; hence the fixed block
    // is copied out.
    if (VerQueryValueA(data.data(), "\\", &value, &length) && length >= sizeof v.fixed)
        v.fixed = *static_cast<VS_FIXEDFILEINFO*>(value);
    // A missing key gives "<missing>", so a failed comparison shows that the string was absent
    // rather than empty. The lookup covers just this one language and code page block.
    auto text = [&](const char* key) {
        std::string query = std::string("\\StringFileInfo\\041004E4\\") + key;
        return VerQueryValueA(data.data(), query.c_str(), &value, &length) ? std::string(static_cast<char*>(value))
                                                                           : std::string("<missing>");
    };
    v.found = true;
    v.fileVersion = text("FileVersion");
    v.productName = text("ProductName");
    v.companyName = text("CompanyName");
    v.originalFilename = text("OriginalFilename");
    return v;
}

TEST(PortableZip, HoldsTheProgramsTheDocumentsAndTheReadme)
{
    std::set<std::string> found;
    WIN32_FIND_DATAA entry;
    HANDLE h = FindFirstFileA(Unpacked("*").c_str(), &entry);
    ASSERT_NE(INVALID_HANDLE_VALUE, h) << Unpacked();
    // FindFirstFileA has already filled the first entry, so it is handled before the next one is
    // asked for.
    do {
        std::string name = entry.cFileName;
        if (name != "." && name != "..")
            found.insert(name + ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "\\" : ""));
    } while (FindNextFileA(h, &entry));
    FindClose(h);
    const std::set<std::string> expected{"Purgewell.exe", "Purgewell-x64.exe", "Purgewell.com", "Purgewell-x64.com",
                                         "Eula.rtf",      "HelpFile.chm",      "README.txt"};
    // Comparing whole sets fails on an extra entry as well as a missing one, and the order of the
    // listing doesn't matter.
    EXPECT_EQ(expected, found);
}

TEST(PortableZip, PurgewellExeIsThe32BitProgram)
{
    EXPECT_EQ(IMAGE_FILE_MACHINE_I386, MachineOf(Unpacked("Purgewell.exe")));
    EXPECT_EQ(IMAGE_FILE_MACHINE_AMD64, MachineOf(Unpacked("Purgewell-x64.exe")));
    EXPECT_EQ(IMAGE_FILE_MACHINE_I386, MachineOf(Unpacked("Purgewell.com")));
    EXPECT_EQ(IMAGE_FILE_MACHINE_AMD64, MachineOf(Unpacked("Purgewell-x64.com")));
}

TEST(PortableZip, ProgramsCarryTheirManifest)
{
    struct {
        const char* file;
        const char* arch;
    } const programs[] = {{"Purgewell.exe", "processorArchitecture=\"X86\""},
                          {"Purgewell-x64.exe", "processorArchitecture=\"amd64\""}};
    for (auto [file, arch] : programs) {
        SCOPED_TRACE(file);
        std::string manifest = ManifestOf(Unpacked(file));
        ASSERT_FALSE(manifest.empty());
        EXPECT_NE(std::string::npos, manifest.find("level=\"requireAdministrator\""));
        // The text spans the end of one attribute and the start of the next, so version must
        // directly follow the name, one blank apart.
        EXPECT_NE(std::string::npos, manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""));
        EXPECT_NE(std::string::npos, manifest.find(arch));
    }
}

TEST(PortableZip, TheConsoleProgramsRunInAConsoleAsTheirUser)
{
    for (const char* file : {"Purgewell.com", "Purgewell-x64.com"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(IMAGE_SUBSYSTEM_WINDOWS_CUI, SubsystemOf(Unpacked(file)));
        const std::string manifest = ManifestOf(Unpacked(file));
        EXPECT_NE(std::string::npos, manifest.find("level=\"asInvoker\""));
        // Empty text would pass this check too; it is the search for "asInvoker" above that shows
        // a manifest was read.
        EXPECT_EQ(std::string::npos, manifest.find("requireAdministrator"));
        const VersionInfo v = VersionOf(Unpacked(file));
        ASSERT_TRUE(v.found);
        EXPECT_EQ(PURGEWELL_VERSION_STR, v.fileVersion);
        // The 64-bit console program must carry this same name, without "-x64".
        EXPECT_EQ("Purgewell.com", v.originalFilename);
    }
    EXPECT_EQ(IMAGE_SUBSYSTEM_WINDOWS_GUI, SubsystemOf(Unpacked("Purgewell.exe")));
}

TEST(PortableZip, ProgramsCarryTheProjectVersion)
{
    for (const char* file : {"Purgewell.exe", "Purgewell-x64.exe"}) {
        SCOPED_TRACE(file);
        VersionInfo v = VersionOf(Unpacked(file));
        ASSERT_TRUE(v.found);
        EXPECT_EQ(PURGEWELL_VERSION_STR, v.fileVersion);
        const DWORD parts[] = {PURGEWELL_VERSION_COMMA};
        // MAKELONG takes the low word first, so the major number comes second. For 1,2,3,4 the
        // high half is 0x00010002 and the low half 0x00030004.
        EXPECT_EQ(MAKELONG(parts[1], parts[0]), static_cast<LONG>(v.fixed.dwFileVersionMS));
        EXPECT_EQ(MAKELONG(parts[3], parts[2]), static_cast<LONG>(v.fixed.dwFileVersionLS));
        EXPECT_EQ(v.fixed.dwFileVersionMS, v.fixed.dwProductVersionMS);
        EXPECT_EQ(v.fixed.dwFileVersionLS, v.fixed.dwProductVersionLS);
        EXPECT_EQ(static_cast<DWORD>(VOS__WINDOWS32), v.fixed.dwFileOS);
        EXPECT_EQ(static_cast<DWORD>(VFT_APP), v.fixed.dwFileType);
        EXPECT_EQ("Purgewell", v.productName);
        EXPECT_EQ(PURGEWELL_MAKER, v.companyName);
        EXPECT_EQ(PURGEWELL_EXE_NAME, v.originalFilename);
    }
}

TEST(PortableZip, DocumentsAreWhatTheProgramOpens)
{
    std::vector<char> rtf = ReadAll(Unpacked("Eula.rtf"));
    // The length is capped at the file's size, so a short or unreadable file fails the comparison
    // instead of being read past its end.
    EXPECT_EQ("{\\rtf1", std::string(rtf.begin(), rtf.begin() + std::min<size_t>(rtf.size(), 6)));
    std::vector<char> chm = ReadAll(Unpacked("HelpFile.chm"));
    EXPECT_EQ("ITSF", std::string(chm.begin(), chm.begin() + std::min<size_t>(chm.size(), 4)));
    std::vector<char> readme = ReadAll(Unpacked("README.txt"));
    std::string text(readme.begin(), readme.end());
    // The line break right after the version keeps a longer one from matching: "1.2" is not found
    // in "1.2.5".
    EXPECT_NE(std::string::npos, text.find(std::string("Purgewell ") + PURGEWELL_VERSION_STR + "\r\n"));
}

} // namespace
