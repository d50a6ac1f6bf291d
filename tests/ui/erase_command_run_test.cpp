// A run as the user is in charge of it: the question before it, the counts while it goes, Stop and
// Escape, a window that answers at every moment, and the list of what stayed. The real main window,
// real folders with markers around them.
#include "base/AnsiText.h"
#include "tests/ui/EraseCommandFixture.h"
#include "tests/vcl/MessageBoxCatcher.h"
#include "ui/RunQuestion.h"
#include "ui/WhatStayed.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using EraseCommandRun = EraseCommandFixture;
using TListViewRows = std::vector<std::pair<std::wstring, std::wstring>>;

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
// each WM_NULL must be answered within 100 ms.
class Prober
{
  public:
    explicit Prober(HWND window)
        : thread_([this, window] {
              while (!done_) {
                  if (measuring_) {
                      DWORD_PTR result = 0;
                      const ULONGLONG before = GetTickCount64();
                      const bool answered = SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &result) != 0;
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
        EXPECT_EQ(base::NarrowAnsi(RunQuestionText(Widen(files.Walked()), {kBool32True, kBool32False})),
                  catcher.boxes[0].text);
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
    TListViewRows rows;
    for (int row = 0; row < FrmStayed->lvStayed->Count(); ++row)
        rows.emplace_back(FrmStayed->lvStayed->CellText(row, 0), FrmStayed->lvStayed->CellText(row, 1));
    std::sort(rows.begin(), rows.end());
    const TListViewRows expected = {{heldName, L"in use by another program"},
                                    {L"sub\\kept.txt", L"kept: Recurse child directories is off"}};
    EXPECT_EQ(expected, rows);
    EXPECT_EQ("", FrmStayed->LblMore->Caption());

    SendMessageA(FrmStayed->btnCopy->Handle(), BM_CLICK, 0, 0);
    const std::wstring copied = ClipboardText();
    EXPECT_EQ(StayedText(FrmStayed->List()), copied);
    EXPECT_NE(std::wstring::npos, copied.find(heldName + L"\tin use by another program\r\n"));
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
    EXPECT_EQ(L"(the chosen folder itself)", StayedName({L"", StayReason::KeptSkipMain, 0}));
    FrmStayed->Close();
}
