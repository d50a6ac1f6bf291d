// A save into a folder that cannot be written: the save fails, closing and Exit go on as always, the
// user is told once (not again at Exit), and the folder and the file in it stay exactly as they were.
// Run by run_unprivileged.sh from a folder this user may not write (root ignores permissions).
#include "settings/Settings.h"
#include "tests/support/MainFormFixture.h"
#include "tests/support/SettingsFileBesideExe.h"
#include "tests/vcl/MessageBoxCatcher.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vcl;

namespace
{

class Unwritable : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        // The folder must really refuse this process, or the test shows nothing.
        const std::wstring probe = GetAppFolder() + L"probe.tmp";
        HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            DeleteFileW(probe.c_str());
        }
        ASSERT_EQ(INVALID_HANDLE_VALUE, h)
            << testing::PrintToString(GetAppFolder()) << " can be written: run this through run_unprivileged.sh";
        MainFormFixture::SetUp();
    }

    // Save, close and Exit, each of which tries to write the file.
    void SaveCloseAndExit()
    {
        f->cbSkipMain->SetChecked(!f->cbSkipMain->Checked());
        f->cbWorkBackg->SetChecked(true);
        EXPECT_THROW(SaveSettings(*Form1), SettingsWriteError);

        MessageBoxCatcher boxes;
        f->Show();
        SendMessageA(f->Handle(), WM_CLOSE, 0, 0);
        Application.ProcessMessages();
        EXPECT_FALSE(f->Visible()); // still to the tray
        EXPECT_FALSE(Application.Terminated());

        f->Exit1->Click();
        Application.ProcessMessages();
        EXPECT_TRUE(Application.Terminated()); // still ends
        ASSERT_EQ(1u, boxes.boxes.size());
        EXPECT_EQ(SettingsFileBesideExe::SaveFailureText(ERROR_ACCESS_DENIED), boxes.boxes[0].text);
    }
};

TEST_F(Unwritable, NoFileIsCreated)
{
    ASSERT_FALSE(SettingsFileBesideExe::Read().has_value());
    SaveCloseAndExit();
    EXPECT_FALSE(SettingsFileBesideExe::Read().has_value());
}

TEST_F(Unwritable, ExistingFileIsLeftByteForByte)
{
    std::optional<std::string> before = SettingsFileBesideExe::Read();
    ASSERT_TRUE(before.has_value()) << "run_unprivileged.sh puts a file beside the executable";
    EXPECT_TRUE(f->cbRecurse->Checked()); // what it holds was read
    SaveCloseAndExit();
    EXPECT_EQ(before, SettingsFileBesideExe::Read());
}

} // namespace
