// A run as the user is in charge of it: the question before it, the counts while it goes, Stop and
// Escape, a window that answers at every moment, and the list of what stayed. The real main window,
// real folders with markers around them.
#include "base/AnsiText.h"
#include "tests/support/FileWriter.h"
#include "tests/support/SystemSentence.h"
#include "tests/ui/EraseCommandFixture.h"
#include "tests/vcl/MessageBoxCatcher.h"
#include "ui/RunQuestion.h"
#include "ui/WhatStayed.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using EraseCommandRun = EraseCommandFixture;
// Name, why it stayed, the step that refused it, what the system said.
using TListViewRows = std::vector<std::vector<std::wstring>>;

TListViewRows ShownRows()
{
    TListViewRows rows;
    for (int row = 0; row < FrmStayed->lvStayed->Count(); ++row) {
        rows.emplace_back();
        for (int column = 0; column < FrmStayed->lvStayed->ColumnCount(); ++column)
            rows.back().push_back(FrmStayed->lvStayed->CellText(row, column));
    }
    return rows;
}

// The system's sentence for a sharing violation, as FormatMessageW gives it for the error it maps to.
std::wstring SharingViolation()
{
    EXPECT_EQ(static_cast<ULONG>(ERROR_SHARING_VIOLATION), RtlNtStatusToDosError(nt::kStatusSharingViolation));
    const std::wstring sentence = SystemSentenceForError(ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(sentence.empty());
    return sentence;
}

// Clicks "Stop" at every progress text, as a user does who waits to see the run go before stopping it.
class ClicksStop
{
  public:
    ClicksStop()
        : probe_([] {},
                 [this](const std::string& label) {
                     if (RemovedFiles(label) >= 0)
                         PostMessageA(Form1->Delete->Handle(), BM_CLICK, 0, 0);
                     return false;
                 })
    {
    }

  private:
    DuringWalk probe_;
};

// Asks the window from another thread, as the system and other programs do, while the run goes on:
// each WM_NULL must be answered. The bound is one a window busy with the walk itself would miss by far (a
// run here takes many seconds) and one a window that only waits on a loaded wine server never reaches:
// how fast it answers is a matter for a benchmark, not for a test on a machine shared with other work.
class Prober
{
  public:
    static constexpr UINT kAnswerBoundMs = 3000;

    explicit Prober(HWND window)
        : thread_([this, window] {
              while (!done_) {
                  if (measuring_) {
                      DWORD_PTR result = 0;
                      const ULONGLONG before = GetTickCount64();
                      const bool answered =
                          SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerBoundMs, &result) != 0;
                      const ULONGLONG took = GetTickCount64() - before;
                      ++asked;
                      if (!answered)
                          ++unanswered;
                      longest = std::max<unsigned long long>(longest, took);
                  }
                  Sleep(5);
              }
          })
    {
    }
    ~Prober()
    {
        done_ = true;
        thread_.join();
    }
    void Measure(bool on) { measuring_ = on; }

    std::atomic<int> asked{0};
    std::atomic<int> unanswered{0};
    std::atomic<unsigned long long> longest{0};

  private:
    std::atomic<bool> done_{false};
    std::atomic<bool> measuring_{false};
    std::thread thread_;
};

std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::string FileBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

std::string Utf8(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

TEST_F(EraseCommandRun, TheQuestionNamesTheFolderAndWhatTheOptionsKeep)
{
    const std::wstring path = L"C:\\build";
    const struct Case {
        bool recurse, skipMain;
        std::vector<std::wstring> says;
    } cases[] = {
        {true, false, {L"Delete C:\\build and everything in it? This cannot be undone."}},
        {false, false, {L"C:\\build", L"Files in its subfolders stay", L"This cannot be undone."}},
        {true, true, {L"C:\\build", L"The folder itself and its own files stay", L"This cannot be undone."}},
        {false,
         true,
         {L"C:\\build", L"The folder itself and its own files stay", L"files in its subfolders",
          L"This cannot be undone."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "recurse " << c.recurse << ", skip main " << c.skipMain);
        EraseOptions options;
        options.Recurse = ToBool32(c.recurse);
        options.SkipMain = ToBool32(c.skipMain);
        const std::wstring text = RunQuestionText(path, options);
        for (const std::wstring& part : c.says)
            EXPECT_NE(std::wstring::npos, text.find(part)) << testing::PrintToString(text);
    }
}

TEST_F(EraseCommandRun, TheQuestionQuotesAFolderWhoseNameEndsInABlank)
{
    // "C:\data\Tree " and "C:\data\Tree" can both be there: the quotes show which one goes.
    const struct {
        std::wstring path, named;
    } cases[] = {
        {L"C:\\data\\Tree ", L"\"C:\\data\\Tree \""}, {L"C:\\data\\Tree\t", L"\"C:\\data\\Tree\t\""},
        {L"C:\\data\\Tree", L"C:\\data\\Tree"},       {L"C:\\data\\Tree.", L"C:\\data\\Tree."},
        {L"C:\\data\\Tree \\", L"C:\\data\\Tree \\"},
    };
    EraseOptions options;
    options.Recurse = kBool32True;
    for (const auto& c : cases)
        EXPECT_EQ(L"Delete " + c.named + L" and everything in it? This cannot be undone.",
                  RunQuestionText(c.path, options))
            << testing::PrintToString(c.path);
}

// The method and the extension filter in force, named in the question; an empty list with the filter
// chosen removes no file, and the question says so.
TEST_F(EraseCommandRun, TheQuestionNamesTheMethodAndTheFilter)
{
    const std::wstring path = L"C:\\build";
    auto options = [](bool recurse, bool skipMain, EraseMethod method, OverwriteScheme scheme, unsigned passes,
                      bool only, std::vector<std::wstring> extensions) {
        EraseOptions o;
        o.Recurse = ToBool32(recurse);
        o.SkipMain = ToBool32(skipMain);
        o.Method = method;
        o.Scheme = scheme;
        o.Passes = passes;
        o.OnlyExtensions = only;
        o.Extensions = std::move(extensions);
        return o;
    };
    constexpr auto kStandard = EraseMethod::Standard, kSecure = EraseMethod::Secure, kRestart = EraseMethod::Restart;
    constexpr auto kDoD = OverwriteScheme::DoD7Pass, kCustom = OverwriteScheme::CustomRandomized;
    const struct Case {
        EraseOptions options;
        std::wstring text;
    } cases[] = {
        {options(true, false, kSecure, kDoD, 3, false, {}),
         L"Delete C:\\build and everything in it? Each file that goes is overwritten first (\"Secure file "
         L"deletion\", DoD 7-Pass). This cannot be undone."},
        {options(true, false, kSecure, kCustom, 12, false, {}),
         L"Delete C:\\build and everything in it? Each file that goes is overwritten first (\"Secure file "
         L"deletion\", Custom Randomized, 12 passes). This cannot be undone."},
        {options(true, false, kSecure, kCustom, 1, false, {}),
         L"Delete C:\\build and everything in it? Each file that goes is overwritten first (\"Secure file "
         L"deletion\", Custom Randomized, 1 pass). This cannot be undone."},
        {options(true, false, kRestart, kCustom, 12, false, {}),
         L"Delete C:\\build and everything in it? What is in use now is removed at the next restart (\"Delete "
         L"files after reboot\"). This cannot be undone."},
        // The list's entries as the filter reads them: from the last dot, each extension once, in list order.
        {options(true, false, kStandard, kDoD, 3, true, {L"*.tmp", L".log", L"x.TMP", L"."}),
         L"Delete the files with the extensions .tmp, .log or without an extension in C:\\build and its "
         L"subfolders? Other files stay (\"Delete only specific file extensions\" is chosen); folders left "
         L"empty go, and the folder itself only when nothing is left in it. This cannot be undone."},
        {options(true, true, kSecure, kDoD, 3, true, {L".bak"}),
         L"Delete the files with the extension .bak in the subfolders of C:\\build? Other files stay (\"Delete "
         L"only specific file extensions\" is chosen), and so do the folder itself and its own files (\"Skip "
         L"main directory\" is ticked); subfolders left empty go. Each file that goes is overwritten first "
         L"(\"Secure file deletion\", DoD 7-Pass). This cannot be undone."},
        {options(false, false, kRestart, kDoD, 3, true, {L"."}),
         L"Delete the files without an extension in C:\\build? Other files stay (\"Delete only specific file "
         L"extensions\" is chosen), and so do files in its subfolders (\"Recurse child directories\" is not "
         L"ticked); only subfolders left empty go, and the folder itself only when nothing is left in it. What "
         L"is in use now is removed at the next restart (\"Delete files after reboot\"). This cannot be undone."},
        {options(true, false, kStandard, kDoD, 3, true, {}),
         L"Delete the subfolders of C:\\build that hold no file? No file will be removed: \"Delete only "
         L"specific file extensions\" is chosen and its list is empty. The folder itself goes only when nothing "
         L"is left in it. This cannot be undone."},
        {options(true, true, kStandard, kDoD, 3, true, {}),
         L"Delete the subfolders of C:\\build that hold no file? No file will be removed: \"Delete only "
         L"specific file extensions\" is chosen and its list is empty. The folder itself stays (\"Skip main "
         L"directory\" is ticked). This cannot be undone."},
        {options(false, true, kStandard, kDoD, 3, true, {L".tmp"}),
         L"Delete the empty subfolders of C:\\build? The folder itself and its own files stay (\"Skip main "
         L"directory\" is ticked), and so do files in its subfolders (\"Recurse child directories\" is not "
         L"ticked). The extension list changes nothing here (\"Delete only specific file extensions\" is "
         L"chosen). This cannot be undone."},
        // The list counts only with the filter chosen; the pass count only with "Custom Randomized".
        {options(true, false, kStandard, kCustom, 12, false, {L".tmp"}),
         L"Delete C:\\build and everything in it? This cannot be undone."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(c.text, RunQuestionText(path, c.options));
    }
}

// What "Delete" hands to the run, read through the question it asks: the method, its list's choice and
// pass count, and the filter with the list in its order, taken from the pages as the user left them.
TEST_F(EraseCommandRun, DeleteTakesTheMethodAndTheFilterFromThePages)
{
    MarkedTree files;
    files.MakeFile(L"tree\\a.txt");
    f->cbRecurse->SetChecked(true);
    f->cbConfirm->SetChecked(true);
    const std::wstring path = Widen(files.Walked());
    auto userClick = [](vcl::TControl* control) { SendMessageA(control->Handle(), BM_CLICK, 0, 0); };
    auto asked = [&] {
        MessageBoxCatcher catcher;
        catcher.answer = IDNO;
        PressDelete(path);
        EXPECT_EQ(1u, catcher.boxes.size());
        return catcher.boxes.empty() ? std::string() : catcher.boxes[0].text;
    };
    EraseOptions expected;
    expected.Recurse = kBool32True;
    EXPECT_EQ(base::NarrowAnsi(RunQuestionText(path, expected)), asked()); // as designed: standard, all files

    userClick(f->RadioButton2);
    SendMessageA(f->cb->Handle(), CB_SETCURSEL, 1, 0);
    f->udPasses->SetPosition(7);
    userClick(f->RadioButton5);
    for (const char* typed : {".log", "*.TMP", "caf\xe9.d\xe9j\xe0"}) { // the last one beyond ASCII (code page 1252)
        f->Edit1->SetText(typed);
        userClick(f->Button1);
    }
    expected.Method = EraseMethod::Secure;
    expected.Scheme = OverwriteScheme::CustomRandomized;
    expected.Passes = 7;
    expected.OnlyExtensions = true;
    expected.Extensions = {L"caf\u00e9.d\u00e9j\u00e0", L"*.TMP", L".log"};
    const std::string secure = asked();
    EXPECT_EQ(base::NarrowAnsi(RunQuestionText(path, expected)), secure);
    EXPECT_NE(std::string::npos, secure.find("with the extensions .d\xe9j\xe0, .TMP, .log in")) << secure;
    EXPECT_NE(std::string::npos, secure.find("(\"Secure file deletion\", Custom Randomized, 7 passes)")) << secure;

    SendMessageA(f->cb->Handle(), CB_SETCURSEL, 0, 0);
    expected.Scheme = OverwriteScheme::DoD7Pass;
    EXPECT_EQ(base::NarrowAnsi(RunQuestionText(path, expected)), asked());

    userClick(f->RadioButton3);
    f->Lb->Clear();
    expected.Method = EraseMethod::Restart;
    expected.Extensions.clear();
    const std::string restart = asked();
    EXPECT_EQ(base::NarrowAnsi(RunQuestionText(path, expected)), restart);
    EXPECT_NE(std::string::npos, restart.find("No file will be removed")) << restart;
    EXPECT_NE(std::string::npos, restart.find("(\"Delete files after reboot\")")) << restart;

    userClick(f->RadioButton1);
    userClick(f->RadioButton4);
    EraseOptions standard;
    standard.Recurse = kBool32True;
    EXPECT_EQ(base::NarrowAnsi(RunQuestionText(path, standard)), asked());
    EXPECT_TRUE(files.Exists(L"tree\\a.txt")); // every question was answered No
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, AskedOnceBeforeAnythingGoesAndNoRemovesNothing)
{
    MarkedTree files;
    files.MakeFile(L"tree\\a.txt");
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\b.txt");
    f->cbRecurse->SetChecked(true);
    f->cbConfirm->SetChecked(true);
    {
        MessageBoxCatcher catcher;
        catcher.answer = MessageBoxCatcher::kPressEnter; // No is the default button: Enter must not delete
        f->Lbl->SetCaption("previous");
        PressDelete(Widen(files.Walked()));
        ASSERT_EQ(1u, catcher.boxes.size());
        EraseOptions recurse;
        recurse.Recurse = kBool32True;
        EXPECT_EQ(base::NarrowAnsi(RunQuestionText(Widen(files.Walked()), recurse)), catcher.boxes[0].text);
        EXPECT_EQ("Purgewell", catcher.boxes[0].caption);
        EXPECT_EQ(f->Handle(), catcher.boxes[0].owner);
    }
    EXPECT_TRUE(files.Exists(L"tree\\a.txt"));
    EXPECT_TRUE(files.Exists(L"tree\\sub\\b.txt"));
    EXPECT_EQ("Delete", f->Delete->Caption());
    EXPECT_FALSE(f->Erasing());
    {
        MessageBoxCatcher no;
        no.answer = IDNO;
        PressDelete(Widen(files.Walked()));
        EXPECT_EQ(1u, no.boxes.size());
        EXPECT_TRUE(files.Exists(L"tree\\a.txt"));
    }

    MessageBoxCatcher yes;
    yes.answer = IDYES;
    PressDelete(Widen(files.Walked()));
    EXPECT_EQ(1u, yes.boxes.size()); // one question, no other box
    EXPECT_EQ("Processed (2) Files in (2) Directories", f->Lbl->Caption());
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, TheRunErasesTheFolderTheQuestionWasAboutWhateverThePathNamesByThen)
{
    MarkedTree files;
    for (const wchar_t* name : {L"tree\\a.txt", L"tree\\b.txt", L"tree\\c.txt"})
        files.MakeFile(name);
    f->cbRecurse->SetChecked(true);
    f->cbConfirm->SetChecked(true);
    MessageBoxCatcher yes;
    yes.answer = IDYES;
    // While the question is open, the folder moves away and another one takes its name.
    bool moved = false;
    yes.whileShown = [&] {
        if (moved)
            return;
        moved = MoveFileA(files.Walked().c_str(), files.Path("judged").c_str()) != FALSE;
        files.MakeDir(L"tree");
        files.MakeFile(L"tree\\newcomer.txt");
    };
    PressDelete(Widen(files.Walked()));
    ASSERT_TRUE(moved);
    EXPECT_EQ(1u, yes.boxes.size()); // the question, and no refusal after it
    EXPECT_TRUE(StartsWith(f->Lbl->Caption(), "Processed (3) Files in (1) Directories")) << f->Lbl->Caption();
    EXPECT_TRUE(files.Exists(L"tree\\newcomer.txt"));
    EXPECT_EQ(1u, files.CountEntries(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, UntickedAskNothingAndARefusedFolderIsNotAskedAbout)
{
    MarkedTree files;
    files.MakeFile(L"tree\\a.txt");
    {
        MessageBoxCatcher catcher;
        PressDelete(Widen(files.Walked()));
        EXPECT_TRUE(catcher.boxes.empty());
        EXPECT_FALSE(files.Exists(L"tree"));
    }
    f->cbConfirm->SetChecked(true);
    MessageBoxCatcher catcher;
    PressDelete(Widen(files.Walked())); // gone now: refused, never asked
    ASSERT_EQ(1u, catcher.boxes.size());
    EXPECT_EQ("Directory does not exist!", catcher.boxes[0].text);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, StopEndsTheRunWhatRemainsStaysAndASecondRunClearsIt)
{
    MarkedTree files;
    files.MakeDir(L"tree\\sub");
    for (int i = 0; i < 200; ++i)
        files.MakeFile(L"tree\\sub\\" + std::to_wstring(i) + L".txt");
    f->cbRecurse->SetChecked(true);
    f->cbReduceMem->SetChecked(true); // a pause before every entry: time to stop it
    {
        ClicksStop user;
        PressDelete(Widen(files.Walked()));
    }
    EXPECT_TRUE(StartsWith(f->Lbl->Caption(), "Stopped: Processed (")) << f->Lbl->Caption();
    EXPECT_TRUE(files.Exists(L"tree"));
    const size_t left = files.CountEntries(L"tree\\sub");
    EXPECT_GT(left, 0u);
    EXPECT_LT(left, 200u); // it went for a while before the stop
    EXPECT_EQ("Delete", f->Delete->Caption());

    f->cbReduceMem->SetChecked(false);
    PressDelete(Widen(files.Walked()));
    EXPECT_TRUE(StartsWith(f->Lbl->Caption(), "Processed (")) << f->Lbl->Caption();
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, EscapeStopsTheRun)
{
    MarkedTree files;
    for (int i = 0; i < 200; ++i)
        files.MakeFile(L"tree\\" + std::to_wstring(i) + L".txt");
    f->cbReduceMem->SetChecked(true);
    DuringWalk probe([&] { PostMessageA(f->edDir->Handle(), WM_KEYDOWN, VK_ESCAPE, 0); });
    PressDelete(Widen(files.Walked()));
    ASSERT_TRUE(probe.ran);
    EXPECT_TRUE(StartsWith(f->Lbl->Caption(), "Stopped: ")) << f->Lbl->Caption();
    EXPECT_TRUE(files.Exists(L"tree"));
    EXPECT_GT(files.CountEntries(L"tree"), 0u);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, TheCountsRiseWhileTheRunGoes)
{
    MarkedTree files;
    for (int i = 0; i < 80; ++i)
        files.MakeFile(L"tree\\" + std::to_wstring(i) + L".txt");
    f->cbReduceMem->SetChecked(true); // at least 0.8 s: a few refreshes of the label
    LabelTexts label;
    PressDelete(Widen(files.Walked()));
    std::vector<long long> counts;
    for (const std::string& text : label.texts)
        if (RemovedFiles(text) >= 0)
            counts.push_back(RemovedFiles(text));
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(0, counts.front());
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_GT(counts.back(), 0);
    EXPECT_LE(counts.back(), 80);
    EXPECT_EQ("Processed (80) Files in (1) Directories", label.texts.back());
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, InTheBackgroundTheTooltipCarriesTheCounts)
{
    MarkedTree files;
    for (int i = 0; i < 60; ++i)
        files.MakeFile(L"tree\\" + std::to_wstring(i) + L".txt");
    f->cbReduceMem->SetChecked(true);
    f->cbWorkBackg->SetChecked(true);
    std::vector<std::string> hints;
    DuringWalk probe([&] { hints.push_back(f->TrayIcon->Hint()); },
                     [](const std::string& label) { return RemovedFiles(label) >= 1; });
    PressDelete(Widen(files.Walked()));
    ASSERT_TRUE(probe.ran);
    ASSERT_EQ(1u, hints.size());
    EXPECT_TRUE(StartsWith(hints[0], kBusyHint + " Removed (")) << hints[0];
    EXPECT_EQ("Purgewell", f->TrayIcon->Hint());
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
}

TEST_F(EraseCommandRun, TheWindowAnswersAtOnceThroughAFilesFreeDeepTree)
{
    MarkedTree files;
    // 40 chains of 40 folders, not one file: the run never counts a file.
    for (int chain = 0; chain < 40; ++chain) {
        std::wstring rel = L"tree\\c" + std::to_wstring(chain);
        files.MakeDir(rel);
        for (int depth = 0; depth < 40; ++depth) {
            rel += L"\\d";
            files.MakeDir(rel);
        }
    }
    Prober prober(f->Handle());
    DuringWalk start([&] { prober.Measure(true); });
    PressDelete(Widen(files.Walked()));
    prober.Measure(false);
    EXPECT_EQ("Processed (0) Files in (1641) Directories", f->Lbl->Caption());
    EXPECT_GT(prober.asked.load(), 0);
    EXPECT_EQ(0, prober.unanswered.load()) << "longest wait " << prober.longest.load() << " ms";
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, TheWindowAnswersAtOnceThroughAHundredThousandEntryFolder)
{
    MarkedTree files;
    // Made from the Linux side: a hundred thousand Windows calls would take minutes under Wine.
    std::string why;
    const std::string unixTree = files.UnixPathOf(L"tree");
    ASSERT_FALSE(unixTree.empty());
    ASSERT_TRUE(TempTree::RunUnix(
        "/bin/sh", {"-c", "cd '" + unixTree + "' && seq 1 100000 | xargs touch && touch done.txt"},
        [&] { return files.Exists(L"tree\\done.txt"); }, why))
        << why;
    Prober prober(f->Handle());
    DuringWalk start([&] { prober.Measure(true); });
    const ULONGLONG began = GetTickCount64();
    PressDelete(Widen(files.Walked()));
    prober.Measure(false);
    std::printf("run %llu ms, %d asked, longest %llu ms\n", GetTickCount64() - began, prober.asked.load(),
                prober.longest.load());
    EXPECT_EQ("Processed (100001) Files in (1) Directories", f->Lbl->Caption());
    EXPECT_GT(prober.asked.load(), 0);
    EXPECT_EQ(0, prober.unanswered.load()) << "longest wait " << prober.longest.load() << " ms";
    EXPECT_FALSE(files.Exists(L"tree"));
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, DetailsListsAHeldFileAndKeptFilesWithTheirReasons)
{
    MarkedTree files;
    const std::wstring heldName = L"h\x00E9ld \x0444.txt"; // outside the code page: listed as it is
    files.MakeFile(L"tree\\" + heldName);
    files.MakeFile(L"tree\\free.txt");
    files.MakeDir(L"tree\\sub");
    files.MakeFile(L"tree\\sub\\kept.txt");
    HANDLE held = CreateFileW((Widen(files.Walked()) + L"\\" + heldName).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_FALSE(f->Details->Visible());

    PressDelete(Widen(files.Walked())); // "Recurse child directories" unticked: sub\kept.txt stays
    CloseHandle(held);

    EXPECT_EQ("Processed (3) Files in (2) Directories \x97 1 could not be removed \x97 1 kept by the options",
              f->Lbl->Caption());
    ASSERT_TRUE(f->Details->Visible());
    SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
    ASSERT_NE(nullptr, FrmStayed);
    EXPECT_TRUE(IsWindowVisible(FrmStayed->Handle()));
    EXPECT_EQ("Purgewell - What stayed", FrmStayed->Caption());
    TListViewRows rows = ShownRows();
    std::sort(rows.begin(), rows.end());
    // Refused when it was opened to go; the options' choice was no failure.
    const TListViewRows expected = {{heldName, L"in use by another program", L"open", SharingViolation()},
                                    {L"sub\\kept.txt", L"kept: Recurse child directories is off", L"", L""}};
    EXPECT_EQ(expected, rows);
    EXPECT_EQ("", FrmStayed->LblMore->Caption());

    SendMessageA(FrmStayed->btnCopy->Handle(), BM_CLICK, 0, 0);
    const std::wstring copied = ClipboardText();
    EXPECT_EQ(StayedText(FrmStayed->List()), copied);
    EXPECT_NE(std::wstring::npos,
              copied.find(heldName + L"\tin use by another program\topen\t" + SharingViolation() + L"\r\n"));
    EXPECT_NE(std::wstring::npos, copied.find(L"sub\\kept.txt\tkept: Recurse child directories is off\r\n"));

    const std::wstring saved = Widen(files.Root()) + L"\\stayed.txt"; // beside the tree, made by the test
    std::wstring error;
    ASSERT_TRUE(SaveStayedText(saved, FrmStayed->List(), error)) << testing::PrintToString(error);
    EXPECT_EQ("\xEF\xBB\xBF" + Utf8(copied), FileBytes(saved));
    DeleteFileW(saved.c_str());

    SendMessageA(FrmStayed->btnClose->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(FrmStayed->Handle()));
    EXPECT_TRUE(files.Exists(L"tree\\sub\\kept.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;

    // A run that leaves nothing hides the button again.
    f->cbRecurse->SetChecked(true);
    PressDelete(Widen(files.Walked()));
    EXPECT_FALSE(files.Exists(L"tree"));
    EXPECT_FALSE(f->Details->Visible());
}

TEST_F(EraseCommandRun, ASecureRunListsAFileAnotherProgramWritesToAsInUse)
{
    MarkedTree files;
    files.MakeFile(L"tree\\app.log");
    files.MakeFile(L"tree\\free.txt");
    // Another program holds the log open for appending and shares every right with others.
    FileWriter writer(Widen(files.Walked()) + L"\\app.log", L"appended line\r\n");
    ASSERT_TRUE(writer.Holding()) << writer.OpenError();
    SendMessageA(f->RadioButton2->Handle(), BM_CLICK, 0, 0); // "Secure file deletion"

    PressDelete(Widen(files.Walked()));

    ASSERT_TRUE(f->Details->Visible());
    SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
    ASSERT_NE(nullptr, FrmStayed);
    // Refused when its data was opened to be overwritten.
    EXPECT_EQ(TListViewRows({{L"app.log", L"in use by another program", L"overwrite", SharingViolation()}}),
              ShownRows());
    SendMessageA(FrmStayed->btnClose->Handle(), BM_CLICK, 0, 0);
    // The writer carries on where it was: nothing of the log was written over.
    EXPECT_TRUE(writer.Append());
    writer.Quit();
    EXPECT_EQ("dataappended line\r\n", files.Content(L"tree\\app.log"));
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, WhatStayedWordsAFileThatGrewWhileOverwritten)
{
    StayedList list;
    list.Add({L"app.log", StayReason::Grew, 0, StayStep::Overwrite});
    ShowWhatStayed(list);
    ASSERT_NE(nullptr, FrmStayed);
    ASSERT_EQ(1, FrmStayed->lvStayed->Count());
    EXPECT_EQ(L"app.log", FrmStayed->lvStayed->CellText(0, 0));
    EXPECT_EQ(L"not overwritten completely: it grew while being overwritten", FrmStayed->lvStayed->CellText(0, 1));
    EXPECT_EQ(L"overwrite", FrmStayed->lvStayed->CellText(0, 2));
    EXPECT_EQ(L"", FrmStayed->lvStayed->CellText(0, 3)); // no call refused it
    EXPECT_EQ(L"app.log\tnot overwritten completely: it grew while being overwritten\toverwrite\r\n", StayedText(list));
    FrmStayed->Close();
}

TEST_F(EraseCommandRun, TheListHoldsItsLimitAndSaysHowManyMoreThereWere)
{
    StayedList list;
    for (std::size_t i = 0; i < StayedList::kLimit + 5; ++i)
        list.Add({L"f" + std::to_wstring(i), StayReason::KeptRecurseOff, 0});
    list.Add({L"", StayReason::Failed, static_cast<nt::Status>(0xC0000043)});
    ShowWhatStayed(list);
    ASSERT_NE(nullptr, FrmStayed);
    EXPECT_EQ(static_cast<int>(StayedList::kLimit), FrmStayed->lvStayed->Count());
    EXPECT_EQ(L"f99999", FrmStayed->lvStayed->CellText(static_cast<int>(StayedList::kLimit) - 1, 0));
    EXPECT_EQ("6 more not listed", FrmStayed->LblMore->Caption());
    const std::wstring text = StayedText(list);
    EXPECT_EQ(L"6 more not listed\r\n", text.substr(text.rfind(L"\r\n", text.size() - 3) + 2));
    EXPECT_EQ(L"could not be removed (status 0xC0000043)",
              StayedReason({L"", StayReason::Failed, static_cast<nt::Status>(0xC0000043)}));
    EXPECT_EQ(L"(the chosen folder itself)", StayedName(list, {L"", StayReason::KeptSkipMain, 0}));
    FrmStayed->Close();
}

namespace
{

// Clicks "Stop" at every progress text that `when` accepts (the first clicks may fall in the half second
// that takes a second click for the rest of a double click).
class ClicksStopWhen
{
  public:
    explicit ClicksStopWhen(std::function<bool(const std::string&)> when)
        : probe_([] {},
                 [when = std::move(when)](const std::string& label) {
                     if (RemovedFiles(label) >= 0 && when(label))
                         PostMessageA(Form1->Delete->Handle(), BM_CLICK, 0, 0);
                     return false;
                 })
    {
    }

  private:
    DuringWalk probe_;
};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// A stop is no failure: the summary says the rest was not deleted and counts only the refusal met before
// it; Details lists that refusal alone, under one line that says the run was stopped and what it did not
// reach (what the count ahead found and the run never met).
TEST_F(EraseCommandRun, AStoppedRunCountsOnlyRealRefusalsAndDetailsSaysWhatWasNotReached)
{
    MarkedTree files;
    files.MakeFile(L"tree\\held.txt");
    for (int d = 0; d < 10; ++d) {
        files.MakeDir(L"tree\\d" + std::to_wstring(d));
        for (int i = 0; i < 40; ++i)
            files.MakeFile(L"tree\\d" + std::to_wstring(d) + L"\\f" + std::to_wstring(i));
    }
    base::FileHandle held = files.Hold(L"tree\\held.txt");
    ASSERT_TRUE(held.valid());
    f->cbRecurse->SetChecked(true);
    f->cbReduceMem->SetChecked(true); // a pause before every entry: time to stop it
    {
        // Once the count has the whole tree and the run is inside the subfolders.
        ClicksStopWhen user([](const std::string& label) {
            return label.find("% of") != std::string::npos && RemovedFiles(label) >= 20;
        });
        PressDelete(Widen(files.Walked()));
    }
    held.reset();
    const std::string summary = f->Lbl->Caption();
    EXPECT_TRUE(StartsWith(summary, "Stopped: Processed (")) << summary;
    EXPECT_TRUE(EndsWith(summary, " \x97 the rest was not deleted \x97 1 could not be removed")) << summary;
    size_t remaining = 0;
    for (int d = 0; d < 10; ++d)
        remaining += files.CountEntries(L"tree\\d" + std::to_wstring(d));
    ASSERT_GT(remaining, 0u);

    ASSERT_TRUE(f->Details->Visible());
    SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
    ASSERT_NE(nullptr, FrmStayed);
    const TListViewRows rows = ShownRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(L"(the run was stopped)", rows[0][0]);
    const std::wstring notReached =
        L"not reached, not deleted: at least " + std::to_wstring(remaining) + L" files in ";
    EXPECT_EQ(0u, rows[0][1].find(notReached)) << testing::PrintToString(rows[0][1]);
    EXPECT_EQ((std::vector<std::wstring>{L"held.txt", L"in use by another program", L"open", SharingViolation()}),
              rows[1]);
    SendMessageA(FrmStayed->btnClose->Handle(), BM_CLICK, 0, 0);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// While a run goes the system's bar stands under the label: a moving band while the count goes on, then
// the measure of what was counted, rising with the percentage in the text; at the end it goes.
TEST_F(EraseCommandRun, TheBarMeasuresTheRunOnceTheCountIsDoneAndGoesAtTheEnd)
{
    MarkedTree files;
    for (int i = 0; i < 100; ++i)
        files.MakeFile(L"tree\\" + std::to_wstring(i) + L".txt");
    f->cbReduceMem->SetChecked(true); // at least a second: a few refreshes
    struct Look {
        std::string text;
        bool shown, marquee;
        int position;
        RECT bar, label;
    };
    std::vector<Look> looks;
    DuringWalk probe([] {},
                     [&](const std::string& text) {
                         // What the window shows when the next text comes: the bar as the last look left it.
                         looks.push_back({text, f->pbRun->Visible(), f->pbRun->Marquee(), f->pbRun->Position(),
                                          f->pbRun->BoundsRect(), f->Lbl->BoundsRect()});
                         return false;
                     });
    PressDelete(Widen(files.Walked()));
    ASSERT_GE(looks.size(), 4u);
    EXPECT_NE(std::string::npos, looks.front().text.find("Counting")) << looks.front().text;
    int lastPercent = -1, lastPosition = -1;
    bool measured = false;
    for (size_t i = 1; i < looks.size(); ++i) {
        const Look& look = looks[i];
        const std::string& before = looks[i - 1].text;
        if (RemovedFiles(before) < 0 || RemovedFiles(look.text) < 0) // the summary comes with the bar gone
            continue;
        EXPECT_TRUE(look.shown);
        EXPECT_GE(look.bar.top, look.label.bottom); // under the text, never over it
        if (const size_t at = before.find("% of"); at != std::string::npos) {
            EXPECT_FALSE(look.marquee);
            const int percent = std::atoi(before.c_str() + before.rfind(' ', at) + 1);
            EXPECT_GE(percent, lastPercent);
            EXPECT_GE(look.position, lastPosition);
            EXPECT_NEAR(percent * 10, look.position, 10);
            lastPercent = percent;
            lastPosition = look.position;
            measured = true;
        } else {
            EXPECT_TRUE(look.marquee) << before;
        }
    }
    EXPECT_TRUE(measured);
    EXPECT_GT(lastPercent, 0);
    EXPECT_FALSE(f->pbRun->Visible());
    EXPECT_EQ("Processed (100) Files in (1) Directories", f->Lbl->Caption());
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// A secure run tells what its passes wrote of what they are to write, and the pass of the file.
TEST_F(EraseCommandRun, ASecureRunShowsTheBytesOverwrittenOfTheTotalAndThePass)
{
    MarkedTree files;
    {
        const std::string chunk(1 << 20, 'A');
        std::ofstream out(files.Path("tree\\big.bin"), std::ios::binary);
        for (int i = 0; i < 96; ++i)
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    f->RadioButton2->SetChecked(true); // "Secure file deletion", DoD 7-Pass
    LabelTexts label;
    PressDelete(Widen(files.Walked()));
    f->RadioButton1->SetChecked(true);
    bool told = false;
    for (const std::string& text : label.texts)
        if (text.find(" MB of 672 MB overwritten \x97 pass ") != std::string::npos &&
            text.find(" of 7") != std::string::npos)
            told = true;
    EXPECT_TRUE(told) << testing::PrintToString(label.texts);
    EXPECT_EQ("Processed (1) Files in (1) Directories", label.texts.back());
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}
