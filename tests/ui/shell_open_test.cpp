// The shell call itself, with nothing recorded in between: a file type and an address scheme of the
// test's own are registered to a small program that writes down what it was started with, so the
// target and the show command that reach the shell can be read back.
#include "ui/ShellOpen.h"

#include "../vcl/MessageBoxCatcher.h"
#include "base/AnsiText.h"
#include "shell/uGen.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

std::string Unique(const char* stem)
{
    return std::string(stem) + std::to_string(GetCurrentProcessId());
}

void SetDefault(const std::string& key, const std::string& data, const char* name = nullptr)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                             KEY_ALL_ACCESS, nullptr, &h, nullptr));
    RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(data.size() + 1));
    RegCloseKey(h);
}

class ShellOpenCall : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + Unique("purgewell_open_") + "\\";
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        record = folder + "record.txt";
        // "open" for the handler key runs the recorder with the record file and the target.
        command.assign(1, '"'); // appended piecewise: GCC 12 warns falsely (-Wrestrict) on "x" + s
        command += base::NarrowAnsi(GetAppFolder());
        command += "open_recorder.exe\" \"";
        command += record;
        command += "\" \"%1\"";
    }
    void TearDown() override
    {
        for (const std::string& key : keys)
            RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
        for (const std::string& file : files)
            DeleteFileA(file.c_str());
        DeleteFileA(record.c_str());
        RemoveDirectoryA(folder.c_str());
    }
    // The recorder's two lines, once they can be read: its rename can still hold the record for a moment
    // after its name shows.
    bool ReadRecord(std::string& target, int& show)
    {
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(record);
            std::string showText;
            if (std::getline(in, target) && std::getline(in, showText)) {
                show = std::stoi(showText);
                return true;
            }
            Sleep(50);
        }
        return false;
    }

    std::string folder, record, command;
    std::vector<std::string> keys, files;
};

TEST_F(ShellOpenCall, OpensADocumentWithItsRegisteredProgramShown)
{
    std::string extension = Unique(".pwdoc");
    std::string progId = Unique("Purgewell.TestDocument.");
    keys = {extension, progId};
    SetDefault(extension, progId);
    SetDefault(progId + "\\shell\\open\\command", command);
    std::string document = folder + "Eula" + extension;
    files = {document};
    std::ofstream(document) << "text";

    ShellOpen(document);

    std::string target;
    int show = -1;
    ASSERT_TRUE(ReadRecord(target, show));
    EXPECT_EQ(document, target);
    EXPECT_EQ(SW_SHOW, show);
}

TEST_F(ShellOpenCall, OpensAnAddressWithTheProgramOfItsScheme)
{
    std::string scheme = Unique("pwtest");
    keys = {scheme};
    SetDefault(scheme, "URL:Purgewell test");
    SetDefault(scheme, "", "URL Protocol");
    SetDefault(scheme + "\\shell\\open\\command", command);
    std::string address = scheme + "://www.purgewell.example/purchase";

    ShellOpen(address);

    std::string target;
    int show = -1;
    ASSERT_TRUE(ReadRecord(target, show));
    EXPECT_EQ(address, target);
    EXPECT_EQ(SW_SHOW, show);
}

TEST_F(ShellOpenCall, AFailureIsSilent)
{
    MessageBoxCatcher boxes;
    ShellOpen(folder + "missing.rtf");          // no such file
    ShellOpen(Unique("pwnone") + "://nowhere"); // a scheme nobody handles
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(record.c_str()));
}

} // namespace
