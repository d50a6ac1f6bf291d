// A save is never seen half done: a process that saves the settings over and over, alternating two sets
// of options, is killed as soon as the file changes, round after round at a different moment of the
// save, and the file it leaves is always the whole text of one of the two saves, never an empty,
// short or mixed one; a reader beside such a saver always reads one of the two.
#include "settings/Settings.h"
#include "settings/WholeFile.h"
#include "tests/support/SettingsFileBesideExe.h"
#include "vcl/Application.h"
#include "vcl/CheckBox.h"
#include "vcl/Form.h"
#include "vcl/ListBox.h"
#include "vcl/UpDown.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

using namespace vcl;

namespace
{

// Enough entries that a save takes a while to write: the kill lands inside it as often as between saves.
constexpr int kExtensions = 400;
constexpr int kRounds = 30;
constexpr char kSaver[] = "WholeSave.DISABLED_SavesOverAndOver";

// The option controls a save walks, under their names in the program's window: two sets of them differ
// in every section the save writes and in the file's length.
struct OptionsForm : TForm {
    explicit OptionsForm(TComponent* owner) : TForm(owner, "TOptionsForm")
    {
        for (const char* name : {"cbRecurse", "cbSkipMain", "cbBeep", "cbExit"})
            Make<TCheckBox>(name);
        passes = Make<TUpDown>("udPasses");
        passes->SetRange(1, 35);
        extensions = Make<TListBox>("Lb");
    }
    template <class T> T* Make(const char* name)
    {
        auto* control = new T(this, this);
        control->SetName(name);
        return control;
    }
    void Apply(bool second)
    {
        for (const char* name : {"cbRecurse", "cbSkipMain", "cbBeep", "cbExit"})
            dynamic_cast<TCheckBox*>(FindComponent(name))->SetChecked(second);
        passes->SetPosition(second ? 35 : 3);
        extensions->Clear();
        for (int i = 0; i < kExtensions; ++i)
            extensions->AddItem((second ? ".second" : ".first") + std::to_string(i));
    }
    TUpDown* passes = nullptr;
    TListBox* extensions = nullptr;
};

// What the directory listing says of the file, which changes with every write of it.
std::optional<std::pair<ULONGLONG, ULONGLONG>> Stamp()
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(SettingsFileBesideExe::Path().c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return std::make_pair(ULONGLONG{data.nFileSizeHigh} << 32 | data.nFileSizeLow,
                          ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime);
}

// Starts this executable running only the saver; its output goes nowhere.
HANDLE StartSaver()
{
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(exe) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                               std::wstring(std::begin(kSaver), std::end(kSaver) - 1);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = nul;
    si.hStdError = nul;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(exe, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(nul);
    if (!started)
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// A short wait of its own length in each round, so that the kills fall at different moments of a save:
// from none to 1.9 ms, in steps of 0.1 ms.
void Spin(int round)
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const LONGLONG ticks = frequency.QuadPart * (round % 20) / 10000;
    do
        QueryPerformanceCounter(&now);
    while (now.QuadPart - start.QuadPart < ticks);
}

// The names in the settings file's folder other than the executable and the file itself.
int OtherEntries()
{
    const std::wstring path = SettingsFileBesideExe::Path();
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    int others = 0;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::wstring name = entry.cFileName;
        others += name != L"." && name != L".." && folder + name != path && folder + name != exe;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return others;
}

// The two texts the saver writes, each as a save writes it over the other; the file holds the first.
struct TwoSaves {
    std::string first, second;
};

TwoSaves BothTexts(OptionsForm& form)
{
    TwoSaves texts;
    form.Apply(false);
    SaveSettings(form);
    form.Apply(true);
    SaveSettings(form);
    texts.second = SettingsFileBesideExe::Read().value_or("");
    form.Apply(false);
    SaveSettings(form);
    texts.first = SettingsFileBesideExe::Read().value_or("");
    return texts;
}

TEST(WholeSave, AKillAtAnyMomentLeavesOneWholeSave)
{
    SettingsFileBesideExe file;
    Application.Initialize();
    OptionsForm* form = nullptr;
    Application.CreateForm(form);
    const auto [first, second] = BothTexts(*form);
    ASSERT_NE(std::string::npos, second.find("Ext400=.second399"));
    ASSERT_NE(std::string::npos, first.find("Ext400=.first399"));
    ASSERT_NE(first.size(), second.size());

    const std::wstring path = SettingsFileBesideExe::Path();
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    const int othersBefore = OtherEntries();
    int firsts = 0, seconds = 0, leftBeside = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto before = Stamp();
        ASSERT_TRUE(before.has_value());
        HANDLE saver = StartSaver();
        ASSERT_NE(nullptr, saver);
        // Once the saver is saving (the file has changed), it is killed as soon as anything in the folder
        // changes again: the file, or whatever a save writes beside it. A saver that ends by itself fails.
        bool changed = false;
        while (!changed && WaitForSingleObject(saver, 0) == WAIT_TIMEOUT)
            changed = Stamp() != before;
        HANDLE next = FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                                   FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                                       FILE_NOTIFY_CHANGE_LAST_WRITE);
        const bool seen = next != INVALID_HANDLE_VALUE && WaitForSingleObject(next, 20000) == WAIT_OBJECT_0;
        Spin(round);
        TerminateProcess(saver, 1);
        WaitForSingleObject(saver, INFINITE);
        CloseHandle(saver);
        if (next != INVALID_HANDLE_VALUE)
            FindCloseChangeNotification(next);
        ASSERT_TRUE(changed) << "the saver ended before it saved";
        ASSERT_TRUE(seen) << "no change in the folder after the first";

        const std::optional<std::string> left = SettingsFileBesideExe::Read();
        const DWORD readError = GetLastError();
        ASSERT_TRUE(left.has_value()) << "the file could not be read: error " << readError << ", attributes "
                                      << GetFileAttributesW(path.c_str()) << ", " << OtherEntries() - othersBefore
                                      << " more entries beside it";
        firsts += *left == first;
        seconds += *left == second;
        leftBeside += OtherEntries() > othersBefore;
        ASSERT_TRUE(*left == first || *left == second)
            << "a file of " << left->size() << " bytes, neither save's (" << first.size() << " or " << second.size()
            << " bytes): " << left->substr(0, 200);
    }
    std::printf("files left by the kills: %d of the first options, %d of the second; a save's unfinished copy "
                "beside the file after %d of them\n",
                firsts, seconds, leftBeside);

    // What a kill left beside the file does not stand in the way of the next save.
    form->Apply(true);
    SaveSettings(*form);
    EXPECT_EQ(second, SettingsFileBesideExe::Read().value_or(""));
}

// Another copy of the program reading the settings while this one saves them (it starts, or its window
// is opened again) reads one whole save every time: never a refusal because the new text's writer has
// not let go of it yet, never a part.
TEST(WholeSave, AReaderDuringSavesReadsOneWholeSaveEveryTime)
{
    SettingsFileBesideExe file;
    Application.Initialize();
    OptionsForm* form = nullptr;
    Application.CreateForm(form);
    const auto [first, second] = BothTexts(*form);
    const std::wstring path = SettingsFileBesideExe::Path();
    const auto before = Stamp();
    HANDLE saver = StartSaver();
    ASSERT_NE(nullptr, saver);
    while (Stamp() == before && WaitForSingleObject(saver, 0) == WAIT_TIMEOUT) {
    }
    int reads = 0, refused = 0, partial = 0;
    for (; reads < 3000 && WaitForSingleObject(saver, 0) == WAIT_TIMEOUT; ++reads) {
        WholeFile read;
        if (ReadWholeFile(path, read) != ERROR_SUCCESS)
            ++refused;
        else if (read.bytes != first && read.bytes != second)
            ++partial;
    }
    TerminateProcess(saver, 1);
    WaitForSingleObject(saver, INFINITE);
    CloseHandle(saver);
    EXPECT_GT(reads, 100) << "the saver ended before the reads";
    EXPECT_EQ(0, refused) << "of " << reads << " reads";
    EXPECT_EQ(0, partial) << "of " << reads << " reads";
}

// Run by the tests above, which kill it; on its own it stops after a few thousand saves.
TEST(WholeSave, DISABLED_SavesOverAndOver)
{
    Application.Initialize();
    OptionsForm* form = nullptr;
    Application.CreateForm(form);
    for (int i = 0; i < 5000; ++i) {
        form->Apply(i % 2 == 0);
        try {
            SaveSettings(*form);
        } catch (const std::exception&) {
            // A save refused now and then (the file held by the test's look at it) is tried again.
        }
    }
}

} // namespace
