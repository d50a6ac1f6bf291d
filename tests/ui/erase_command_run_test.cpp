// A run as the user is in charge of it: the question before it, the counts while it goes, Stop and
// Escape, a window that answers at every moment, and the list of what stayed. The real main window,
// real folders with markers around them.
#include "base/AnsiText.h"
#include "base/SystemMessage.h"
#include "report/StayedFields.h"
#include "tests/support/BidiCharacters.h"
#include "tests/support/FileWriter.h"
#include "tests/support/HolderProgram.h"
#include "tests/support/PendingRemovals.h"
#include "tests/support/SystemSentence.h"
#include "tests/ui/EraseCommandFixture.h"
#include "tests/vcl/MessageBoxCatcher.h"
#include "ui/RunQuestion.h"
#include "ui/WhatStayed.h"

#include <commctrl.h>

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
// Name, why it stayed, the step that refused it, what the system said, who holds it.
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
                     if (RemovedFiles(label) >= 1)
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

// The user's Documents folder moved to a folder of the test's while the object lives (the shell reads it
// from the user's shell folders at each request). Only window tests ask for it: they hold one lock.
class DocumentsFolderAt
{
  public:
    explicit DocumentsFolderAt(const std::wstring& folder)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                        nullptr);
        wchar_t old[MAX_PATH * 2] = {};
        DWORD size = sizeof old, type = 0;
        had_ =
            RegQueryValueExW(key_, L"Personal", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
        old_ = old;
        oldType_ = type;
        Set(folder, REG_SZ);
    }
    ~DocumentsFolderAt()
    {
        if (had_)
            Set(old_, oldType_);
        else
            RegDeleteValueW(key_, L"Personal");
        RegCloseKey(key_);
    }
    DocumentsFolderAt(const DocumentsFolderAt&) = delete;
    DocumentsFolderAt& operator=(const DocumentsFolderAt&) = delete;

  private:
    void Set(const std::wstring& value, DWORD type)
    {
        RegSetValueExW(key_, L"Personal", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY key_ = nullptr;
    bool had_ = false;
    std::wstring old_;
    DWORD oldType_ = REG_SZ;
};

// Answers the dialogs this thread opens while the object lives: by the button whose text is `press` where
// there is one (the restart offer, a question), otherwise with OK; records every dialog's texts. With
// `fileName`, a file dialog gets that bare name typed into its name box first, as a user types it.
class DialogDriver
{
  public:
    explicit DialogDriver(std::wstring press, std::wstring fileName = {})
        : press_(std::move(press)), fileName_(std::move(fileName))
    {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~DialogDriver()
    {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    std::vector<std::vector<std::wstring>> dialogs; // each one's child texts
    std::function<void()> whileShown;               // runs while each dialog is open, before it is answered

  private:
    static BOOL CALLBACK Read(HWND child, LPARAM param)
    {
        wchar_t text[1024] = {};
        GetWindowTextW(child, text, static_cast<int>(std::size(text)));
        if (*text)
            reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(text);
        return TRUE;
    }
    static BOOL CALLBACK FindButton(HWND child, LPARAM param)
    {
        auto* found = reinterpret_cast<std::pair<const std::wstring*, HWND>*>(param);
        wchar_t text[256] = {};
        GetWindowTextW(child, text, static_cast<int>(std::size(text)));
        if (*found->first == text) {
            found->second = child;
            return FALSE;
        }
        return TRUE;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE && current_) {
            const HWND dialog = reinterpret_cast<HWND>(wParam);
            char className[32] = {};
            GetClassNameA(dialog, className, sizeof className);
            // A dialog activated again (after another program's window took the activation) is not new.
            if (std::string(className) == "#32770" && dialog != current_->last_) {
                current_->last_ = dialog;
                current_->dialogs.emplace_back();
                EnumChildWindows(dialog, Read, reinterpret_cast<LPARAM>(&current_->dialogs.back()));
                if (current_->whileShown)
                    current_->whileShown();
                // The file name box is an edit (edt1) or a combo box (cmb13), as the dialog's kind has it.
                if (!current_->fileName_.empty())
                    for (const int id : {0x480, 0x47C})
                        if (HWND box = GetDlgItem(dialog, id))
                            SetWindowTextW(box, current_->fileName_.c_str());
                std::pair<const std::wstring*, HWND> found{&current_->press_, nullptr};
                if (!current_->press_.empty())
                    EnumChildWindows(dialog, FindButton, reinterpret_cast<LPARAM>(&found));
                if (found.second)
                    PostMessageW(found.second, BM_CLICK, 0, 0);
                else
                    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline DialogDriver* current_ = nullptr;
    HWND last_ = nullptr;
    std::wstring press_;
    std::wstring fileName_;
    HHOOK hook_ = nullptr;
};

RECT ChildRect(HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Handles messages until `done` holds; false when it does not within the bound (only against a hang).
template <typename Done> bool PumpUntil(Done done)
{
    const ULONGLONG limit = GetTickCount64() + 30000;
    while (!done()) {
        if (GetTickCount64() > limit)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        vcl::Application.ProcessMessages();
    }
    return true;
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

namespace
{

// The tip a control shows: the tool that is the control itself.
std::wstring TipOf(const vcl::TControl& control)
{
    const HWND tips = control.HintWindow();
    if (!tips)
        return L"(no tip)";
    wchar_t text[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetAncestor(control.Handle(), GA_PARENT);
    tool.uId = reinterpret_cast<UINT_PTR>(control.Handle());
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return text;
}

} // namespace

// A name holding a character that reorders what follows it reads as another name on the screen
// ("gpj<U+202E>exe.zip" shows as "gpjpiz.exe"): the question and the field's tip write such characters
// out (only such a name has a tip). The folder asked about is the folder so named, and No leaves it.
TEST_F(EraseCommandRun, TheQuestionAndTheFieldsTipWriteOutCharactersThatReorderTheName)
{
    MarkedTree files;
    f->cbRecurse->SetChecked(true);
    f->cbConfirm->SetChecked(true);
    for (const BidiCharacter& c : kBidiCharacters) {
        SCOPED_TRACE(base::NarrowAnsi(c.shown));
        const std::wstring name = std::wstring(L"tree\\gpj") + c.ch + L"exe.zip";
        files.MakeDir(name);
        files.MakeFile(name + L"\\a.txt");
        const std::wstring path = Widen(files.Root()) + L"\\" + name;
        const std::wstring shown = Widen(files.Walked()) + L"\\gpj" + c.shown + L"exe.zip";
        MessageBoxCatcher catcher;
        catcher.answer = IDNO;
        PressDelete(path);
        ASSERT_EQ(1u, catcher.boxes.size());
        EXPECT_EQ(L"Delete " + shown + L" and everything in it? This cannot be undone.", catcher.boxes[0].wideText);
        EXPECT_EQ(shown, TipOf(*f->edDir));
        EXPECT_EQ(path, f->edDir->WideText()); // the field itself holds the name as it is
        EXPECT_TRUE(files.Exists(name + L"\\a.txt"));
    }
    // A name without them needs no tip.
    f->edDir->SetWideText(Widen(files.Walked()));
    EXPECT_EQ(L"", TipOf(*f->edDir));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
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
    expected.Extensions = {L".d\u00e9j\u00e0", L".tmp", L".log"}; // as the list shows them
    const std::string secure = asked();
    EXPECT_EQ(base::NarrowAnsi(RunQuestionText(path, expected)), secure);
    EXPECT_NE(std::string::npos, secure.find("with the extensions .d\xe9j\xe0, .tmp, .log in")) << secure;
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
    EXPECT_EQ("&Delete", f->Delete->Caption());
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
    EXPECT_EQ("Processed (2) Files in (2) Directories", SummaryPart(f->Lbl->Caption()));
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
    EXPECT_TRUE(StartsWith(SummaryPart(f->Lbl->Caption()), "Processed (3) Files in (1) Directories"))
        << SummaryPart(f->Lbl->Caption());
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
    EXPECT_TRUE(StartsWith(SummaryPart(f->Lbl->Caption()), "Stopped: Processed (")) << SummaryPart(f->Lbl->Caption());
    EXPECT_TRUE(files.Exists(L"tree"));
    const size_t left = files.CountEntries(L"tree\\sub");
    EXPECT_GT(left, 0u);
    EXPECT_LT(left, 200u); // it went for a while before the stop
    EXPECT_EQ("&Delete", f->Delete->Caption());

    f->cbReduceMem->SetChecked(false);
    PressDelete(Widen(files.Walked()));
    EXPECT_TRUE(StartsWith(SummaryPart(f->Lbl->Caption()), "Processed (")) << SummaryPart(f->Lbl->Caption());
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
    EXPECT_TRUE(StartsWith(SummaryPart(f->Lbl->Caption()), "Stopped: ")) << f->Lbl->Caption();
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
    EXPECT_EQ("Processed (80) Files in (1) Directories", SummaryPart(label.texts.back()));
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
    EXPECT_EQ("Processed (0) Files in (1641) Directories", SummaryPart(f->Lbl->Caption()));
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
    EXPECT_EQ("Processed (100001) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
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

    f->cbRecurse->SetChecked(false);
    PressDelete(Widen(files.Walked())); // "Recurse child directories" unticked: sub\kept.txt stays
    CloseHandle(held);

    EXPECT_EQ("Processed (3) Files in (2) Directories \x97 1 could not be removed \x97 1 kept by the options",
              SummaryPart(f->Lbl->Caption()));
    ASSERT_TRUE(f->Details->Visible());
    SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
    ASSERT_NE(nullptr, FrmStayed);
    EXPECT_TRUE(IsWindowVisible(FrmStayed->Handle()));
    EXPECT_EQ("Purgewell - What stayed", FrmStayed->Caption());
    ASSERT_TRUE(PumpUntil([] { return FrmStayed->Holders() && FrmStayed->Holders()->Answered(); }));
    TListViewRows rows = ShownRows();
    std::sort(rows.begin(), rows.end());
    // Refused when it was opened to go; the options' choice was no failure.
    // This test's own process holds the file: never named as its holder.
    const TListViewRows expected = {{heldName, L"in use by another program", L"open", SharingViolation(), L""},
                                    {L"sub\\kept.txt", L"kept: Recurse child directories is off", L"", L"", L""}};
    EXPECT_EQ(expected, rows);
    EXPECT_EQ("", FrmStayed->LblMore->Caption());

    SendMessageA(FrmStayed->btnCopy->Handle(), BM_CLICK, 0, 0);
    const std::wstring copied = ClipboardText();
    EXPECT_EQ(StayedText(FrmStayed->List(), FrmStayed->Header()), copied);
    EXPECT_NE(std::wstring::npos,
              copied.find(heldName + L"\tin use by another program\topen\t" + SharingViolation() + L"\r\n"));
    EXPECT_NE(std::wstring::npos, copied.find(L"sub\\kept.txt\tkept: Recurse child directories is off\r\n"));

    const std::wstring saved = Widen(files.Root()) + L"\\stayed.txt"; // beside the tree, made by the test
    std::wstring error;
    ASSERT_TRUE(SaveStayedText(saved, FrmStayed->List(), error, FrmStayed->Header())) << testing::PrintToString(error);
    EXPECT_EQ("\xEF\xBB\xBF" + base::NarrowUtf8(copied), FileBytes(saved));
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

TEST_F(EraseCommandRun, WhatStayedCutsLongNamesInTheMiddleResizesClosesOnEscapeAndHeadsItsCopy)
{
    MarkedTree files;
    const std::wstring upper = L"a folder whose name goes on and on for quite a while";
    const std::wstring lower = L"another folder with an equally long name below it";
    const std::wstring leaf = L"the held file.txt";
    const std::wstring whole = upper + L"\\" + lower + L"\\" + leaf;
    files.MakeDir(L"tree\\" + upper);
    files.MakeDir(L"tree\\" + upper + L"\\" + lower);
    files.MakeFile(L"tree\\" + whole);
    files.MakeDir(L"documents");
    base::FileHandle held = files.Hold(L"tree\\" + whole);
    ASSERT_TRUE(held.valid());
    f->cbRecurse->SetChecked(true);

    PressDelete(Widen(files.Walked()));
    held.reset();
    ASSERT_TRUE(f->Details->Visible());
    SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
    ASSERT_NE(nullptr, FrmStayed);
    ASSERT_EQ(1, FrmStayed->lvStayed->Count());

    // Cut in the middle: the start and the file name stay; the tip has it whole.
    const std::wstring shown = FrmStayed->lvStayed->CellText(0, 0);
    EXPECT_NE(whole, shown);
    EXPECT_EQ(0u, shown.find(L"a folder")) << testing::PrintToString(shown);
    EXPECT_NE(std::wstring::npos, shown.find(L"\x2026")) << testing::PrintToString(shown);
    EXPECT_EQ(L"\\" + leaf, shown.substr(shown.size() - leaf.size() - 1)) << testing::PrintToString(shown);
    wchar_t tipText[1024] = {};
    NMLVGETINFOTIPW tip{};
    tip.hdr.hwndFrom = FrmStayed->lvStayed->Handle();
    tip.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tip.hdr.hwndFrom));
    tip.hdr.code = LVN_GETINFOTIPW;
    tip.pszText = tipText;
    tip.cchTextMax = static_cast<int>(std::size(tipText));
    tip.iItem = 0;
    SendMessageW(FrmStayed->Handle(), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
    EXPECT_EQ(whole, std::wstring(tipText));

    // Resized by its edges: the list takes the room, the buttons keep to the edges and never overlap.
    EXPECT_TRUE(GetWindowLongW(FrmStayed->Handle(), GWL_STYLE) & WS_THICKFRAME);
    const int nameWidth = FrmStayed->lvStayed->ColumnWidth(0);
    for (const SIZE size : {SIZE{1300, 700}, SIZE{60, 60}}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        SetWindowPos(FrmStayed->Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        vcl::Application.ProcessMessages();
        RECT client{};
        GetClientRect(FrmStayed->Handle(), &client);
        const RECT list = ChildRect(FrmStayed->lvStayed->Handle());
        const RECT copy = ChildRect(FrmStayed->btnCopy->Handle());
        const RECT save = ChildRect(FrmStayed->btnSave->Handle());
        const RECT close = ChildRect(FrmStayed->btnClose->Handle());
        EXPECT_LE(list.bottom, close.top);
        EXPECT_LE(copy.right, save.left);
        EXPECT_LE(save.right, close.left);
        EXPECT_LE(close.right, client.right);
        EXPECT_LE(close.bottom, client.bottom);
        EXPECT_GE(close.right, client.right - FrmStayed->Scaled(16)); // kept to the right edge
        if (size.cx > 1000) {
            EXPECT_GT(FrmStayed->lvStayed->ColumnWidth(0), nameWidth);
        }
    }

    // Copy and Save start with a line that names the folder, the run's end and its summary.
    SendMessageA(FrmStayed->btnCopy->Handle(), BM_CLICK, 0, 0);
    const std::wstring copied = ClipboardText();
    EXPECT_EQ(StayedText(FrmStayed->List(), FrmStayed->Header()), copied);
    const std::wstring firstLine = copied.substr(0, copied.find(L"\r\n"));
    EXPECT_EQ(0u, firstLine.find(L"What stayed of \"" + Widen(files.Walked()) + L"\", run ended "))
        << testing::PrintToString(firstLine);
    const std::wstring summary = base::WidenAnsi(SummaryPart(f->Lbl->Caption()));
    EXPECT_EQ(L": " + summary, firstLine.substr(firstLine.size() - summary.size() - 2));
    EXPECT_NE(std::wstring::npos, copied.find(L"\r\n" + whole + L"\t"));

    // Save offers the user's Documents folder: a bare name typed there lands in it.
    {
        const std::wstring documents = Widen(files.Path("documents"));
        const DocumentsFolderAt moved(documents);
        ASSERT_EQ(documents, SaveFolder());
        const DialogDriver driver(L"", L"what stayed here.txt");
        SendMessageA(FrmStayed->btnSave->Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(1u, driver.dialogs.size());
        EXPECT_EQ("\xEF\xBB\xBF" + base::NarrowUtf8(copied), FileBytes(documents + L"\\what stayed here.txt"));
    }

    // Escape closes it, wherever the focus is in it.
    SetFocus(FrmStayed->lvStayed->Handle());
    PostMessageW(FrmStayed->lvStayed->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpUntil([] { return !IsWindowVisible(FrmStayed->Handle()); }));

    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, ARunThatLeavesEntriesForTheRestartSaysSoAndOffersToRestartOnTheUsersWordOnly)
{
    const PendingRemovalsKept pending;
    const struct {
        const char* what;
        const wchar_t* press;
        bool systemAgrees;
        int requests;
        bool errorShown;
    } cases[] = {
        {"later", L"&Later", true, 0, false},
        {"restart now", L"&Restart now", true, 1, false},
        {"restart refused by the system", L"&Restart now", false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkedTree files;
        files.MakeFile(L"tree\\held.txt");
        files.MakeFile(L"tree\\free.txt");
        base::FileHandle held = files.Hold(L"tree\\held.txt");
        ASSERT_TRUE(held.valid());
        f->cbRecurse->SetChecked(true);
        f->RadioButton3->SetChecked(true); // "Delete files after reboot"
        int requests = 0;
        f->RestartSystem = [&] {
            ++requests;
            SetLastError(ERROR_ACCESS_DENIED);
            return c.systemAgrees;
        };
        const size_t pendingBefore = PendingRemovals().size();
        {
            const DialogDriver driver(c.press);
            PressDelete(Widen(files.Walked()));
            ASSERT_GE(driver.dialogs.size(), 1u);
            const std::vector<std::wstring>& offer = driver.dialogs.front();
            EXPECT_NE(offer.end(), std::find(offer.begin(), offer.end(), L"A restart is needed to finish"));
            // One count everywhere: the held file and the folder that holds it, as the system holds them.
            EXPECT_NE(offer.end(), std::find(offer.begin(), offer.end(),
                                             L"2 entries will be removed when Windows restarts. Until then they "
                                             L"stay where they are."))
                << testing::PrintToString(offer);
            EXPECT_NE(offer.end(), std::find(offer.begin(), offer.end(), L"&Restart now"));
            EXPECT_NE(offer.end(), std::find(offer.begin(), offer.end(), L"&Later"));
            EXPECT_EQ(c.errorShown ? 2u : 1u, driver.dialogs.size());
            if (c.errorShown) {
                const std::wstring expected =
                    L"Windows could not be restarted: " + base::SystemMessage(ERROR_ACCESS_DENIED);
                const auto& box = driver.dialogs.back();
                EXPECT_NE(box.end(), std::find(box.begin(), box.end(), expected));
            }
        }
        held.reset();
        EXPECT_EQ(c.requests, requests);
        EXPECT_EQ(pendingBefore + 2, PendingRemovals().size());
        const std::string summary = f->Lbl->Caption();
        EXPECT_NE(std::string::npos, summary.find("2 will be removed at restart")) << summary;
        SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
        ASSERT_NE(nullptr, FrmStayed);
        EXPECT_EQ(2, FrmStayed->lvStayed->Count());
        FrmStayed->Close();
        const std::string tail = base::NarrowAnsi(L" \u2014 restart Windows to finish");
        EXPECT_EQ(tail, summary.substr(summary.size() - std::min(summary.size(), tail.size()))) << summary;
        EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
        EXPECT_TRUE(files.Exists(L"tree\\held.txt")); // until the restart
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
    // A run that leaves nothing for the restart offers nothing.
    f->RadioButton1->SetChecked(true);
    MarkedTree files;
    files.MakeFile(L"tree\\a.txt");
    const DialogDriver driver(L"&Restart now");
    PressDelete(Widen(files.Walked()));
    EXPECT_TRUE(driver.dialogs.empty());
    EXPECT_FALSE(files.Exists(L"tree"));
}

TEST_F(EraseCommandRun, WhatStayedNamesWhoHoldsEachEntryClosesAProgramOnTheUsersWordAndTakesTheRest)
{
    const PendingRemovalsKept pending;
    MarkedTree files;
    files.MakeFile(L"tree\\doc.txt");
    files.MakeFile(L"tree\\keep.txt");
    files.MakeFile(L"tree\\free.txt");
    files.MakeDir(L"tree\\shell");
    const std::wstring tree = Widen(files.Walked());
    const HolderProgram editor(HolderProgram::Hold::File, tree + L"\\doc.txt");
    HolderProgram::Options refusing;
    refusing.refuseClose = true;
    const HolderProgram stubborn(HolderProgram::Hold::File, tree + L"\\keep.txt", refusing);
    const HolderProgram shell(HolderProgram::Hold::CurrentFolder, tree + L"\\shell");
    ASSERT_TRUE(editor.Holding() && stubborn.Holding() && shell.Holding());
    f->cbRecurse->SetChecked(true);

    PressDelete(tree);
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    ASSERT_TRUE(f->Details->Visible());
    SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
    ASSERT_NE(nullptr, FrmStayed);
    const auto rowOf = [](const std::wstring& name) {
        for (int row = 0; row < FrmStayed->lvStayed->Count(); ++row)
            if (FrmStayed->lvStayed->CellText(row, 0) == name)
                return row;
        return -1;
    };
    const auto heldBy = [&](const std::wstring& name) {
        const int row = rowOf(name);
        return row < 0 ? std::wstring(L"(not listed)") : FrmStayed->lvStayed->CellText(row, 4);
    };
    // The search answers off the window's thread; the window fills the column when it does.
    ASSERT_TRUE(PumpUntil([&] { return FrmStayed->Holders() && FrmStayed->Holders()->Answered(); }));
    const std::wstring program = HolderProgram::ProgramName();
    EXPECT_EQ(program + L" (" + std::to_wstring(editor.Id()) + L")", heldBy(L"doc.txt"));
    EXPECT_EQ(program + L" (" + std::to_wstring(stubborn.Id()) + L")", heldBy(L"keep.txt"));
    // Under Wine a current folder is not told from another open folder (see FindHolders).
    EXPECT_EQ(program + L" (" + std::to_wstring(shell.Id()) + L")" +
                  (RunsUnderWine() ? L"" : L" as its current folder"),
              heldBy(L"shell"));
    EXPECT_EQ(3, FrmStayed->lvStayed->Count());
    // One program holds all that stayed: the summary names it.
    EXPECT_NE(std::string::npos, f->Lbl->Caption().find("3 could not be removed: in use by file_holder.exe"))
        << f->Lbl->Caption();
    // Copy carries the column.
    SendMessageA(FrmStayed->btnCopy->Handle(), BM_CLICK, 0, 0);
    EXPECT_NE(std::wstring::npos, ClipboardText().find(L"\t" + heldBy(L"doc.txt") + L"\r\n"));

    // Close program, on the user's Yes: the editor is asked and ends.
    FrmStayed->lvStayed->Select(rowOf(L"doc.txt"));
    {
        DialogDriver yes(L"&Yes");
        SendMessageA(FrmStayed->btnCloseProgram->Handle(), BM_CLICK, 0, 0);
        ASSERT_EQ(1u, yes.dialogs.size());
        const std::wstring asked =
            L"Close " + program + L" (" + std::to_wstring(editor.Id()) + L")? It may ask to save its work.";
        EXPECT_NE(yes.dialogs[0].end(), std::find(yes.dialogs[0].begin(), yes.dialogs[0].end(), asked));
    }
    EXPECT_TRUE(editor.WaitForEnd());
    // A program that ignores the request is said to run on, and nothing is forced.
    FrmStayed->lvStayed->Select(rowOf(L"keep.txt"));
    {
        DialogDriver yes(L"&Yes");
        SendMessageA(FrmStayed->btnCloseProgram->Handle(), BM_CLICK, 0, 0);
        ASSERT_EQ(2u, yes.dialogs.size());
        const std::wstring said = program + L" is still running";
        EXPECT_NE(yes.dialogs[1].end(), std::find(yes.dialogs[1].begin(), yes.dialogs[1].end(), said));
    }
    EXPECT_TRUE(stubborn.Running());

    // Try again: what the closed program let go goes now, no question asked; the rest is listed again.
    f->cbConfirm->SetChecked(true);
    {
        DialogDriver none(L"&Yes");
        SendMessageA(FrmStayed->btnTryAgain->Handle(), BM_CLICK, 0, 0);
        WaitForTheEnd();
        EXPECT_TRUE(none.dialogs.empty());
    }
    EXPECT_FALSE(files.Exists(L"tree\\doc.txt"));
    EXPECT_EQ(-1, rowOf(L"doc.txt"));
    EXPECT_NE(-1, rowOf(L"keep.txt"));

    // Remove at restart: what is still in use waits for the restart, listed so.
    SendMessageA(FrmStayed->btnAtRestart->Handle(), BM_CLICK, 0, 0);
    {
        DialogDriver later(L"&Later");
        WaitForTheEnd();
    }
    const int kept = rowOf(L"keep.txt");
    ASSERT_NE(-1, kept);
    EXPECT_EQ(L"removed at restart", FrmStayed->lvStayed->CellText(kept, 1));
    EXPECT_TRUE(files.Exists(L"tree\\keep.txt")); // until the restart
    const std::vector<std::wstring> sources = PendingRemovals();
    const std::wstring scheduled = L"\\??\\" + tree + L"\\keep.txt";
    EXPECT_NE(sources.end(), std::find_if(sources.begin(), sources.end(),
                                          [&](const std::wstring& source) {
                                              return CompareStringOrdinal(source.c_str(), -1, scheduled.c_str(), -1,
                                                                          TRUE) == CSTR_EQUAL;
                                          }))
        << testing::PrintToString(sources);
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
    FrmStayed->Close();
}

bool Said(const std::vector<std::wstring>& dialog, const std::wstring& text)
{
    return std::find(dialog.begin(), dialog.end(), text) != dialog.end();
}

class CloseProgram : public EraseCommandFixture
{
  protected:
    // Runs over a tree whose one file `holder` holds, opens What stayed and waits for the search's answer.
    void ShowWhatHolds(const MarkedTree& files, const HolderProgram& holder, const std::wstring& program);
    // The holder ends and another process is given its id, before Close program is clicked or while its
    // question is open: the program that was found is said to have ended, and the newcomer is sent nothing.
    void AfterTheHoldersIdWentToAnother(bool whileAsked);
};

void CloseProgram::ShowWhatHolds(const MarkedTree& files, const HolderProgram& holder, const std::wstring& program)
{
    f->cbRecurse->SetChecked(true);
    PressDelete(Widen(files.Walked()));
    ASSERT_TRUE(f->Details->Visible());
    SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
    ASSERT_NE(nullptr, FrmStayed);
    ASSERT_TRUE(PumpUntil([] { return FrmStayed->Holders() && FrmStayed->Holders()->Answered(); }));
    ASSERT_EQ(program + L" (" + std::to_wstring(holder.Id()) + L")", FrmStayed->lvStayed->CellText(0, 4));
}

void CloseProgram::AfterTheHoldersIdWentToAnother(bool whileAsked)
{
    MarkedTree files;
    files.MakeFile(L"tree\\doc.txt");
    auto editor = std::make_unique<HolderProgram>(HolderProgram::Hold::File, Widen(files.Walked()) + L"\\doc.txt");
    ASSERT_TRUE(editor->Holding());
    const std::wstring program = HolderProgram::ProgramName();
    ShowWhatHolds(files, *editor, program);
    if (HasFatalFailure())
        return;
    const std::wstring named = program + L" (" + std::to_wstring(editor->Id()) + L")";
    std::unique_ptr<HolderProgram> newcomer;
    {
        DialogDriver yes(L"&Yes");
        if (whileAsked)
            yes.whileShown = [&] {
                if (editor)
                    newcomer = HolderProgram::TakeIdOf(std::move(editor));
            };
        else
            newcomer = HolderProgram::TakeIdOf(std::move(editor));
        if (!whileAsked && !newcomer)
            GTEST_SKIP() << "the system did not give the ended holder's id to a new process within the bound";
        SendMessageA(FrmStayed->btnCloseProgram->Handle(), BM_CLICK, 0, 0);
        if (!newcomer)
            GTEST_SKIP() << "the system did not give the ended holder's id to a new process within the bound";
        ASSERT_EQ(whileAsked ? 2u : 1u, yes.dialogs.size());
        if (whileAsked) {
            EXPECT_TRUE(Said(yes.dialogs[0], L"Close " + named + L"? It may ask to save its work."));
        }
        EXPECT_TRUE(Said(yes.dialogs.back(), named + L" has ended")) << testing::PrintToString(yes.dialogs.back());
    }
    ASSERT_TRUE(newcomer->Probe()) << "the process now under the id ended";
    EXPECT_FALSE(newcomer->AskedToClose());
    EXPECT_TRUE(newcomer->Running());
    FrmStayed->Close();
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(CloseProgram, AsksNothingOfTheProcessGivenAnEndedHoldersId)
{
    AfterTheHoldersIdWentToAnother(false);
}

TEST_F(CloseProgram, SendsNothingWhenTheHoldersIdWentToAnotherWhileItAsked)
{
    AfterTheHoldersIdWentToAnother(true);
}

// A holder named like the shell that is the shell (its window is the shell's desktop window) is never
// offered, though its program file is outside the Windows folder and its name on no list.
TEST_F(CloseProgram, IsNeverOfferedForTheShell)
{
    MarkedTree files;
    files.MakeFile(L"tree\\doc.txt");
    TempTree copies;
    copies.MakeDir(L"shell");
    HolderProgram::Options asShell;
    asShell.shell = true;
    asShell.copyName = L"explorer.exe";
    asShell.copyFolder = Widen(copies.Path("shell"));
    const HolderProgram explorer(HolderProgram::Hold::File, Widen(files.Walked()) + L"\\doc.txt", asShell);
    ASSERT_TRUE(explorer.Holding()) << "another process is the shell already";
    ASSERT_EQ(explorer.Window(), GetShellWindow());
    ShowWhatHolds(files, explorer, L"explorer.exe");
    if (HasFatalFailure())
        return;
    {
        DialogDriver yes(L"&Yes");
        SendMessageA(FrmStayed->btnCloseProgram->Handle(), BM_CLICK, 0, 0);
        ASSERT_EQ(1u, yes.dialogs.size());
        EXPECT_TRUE(Said(yes.dialogs[0], L"No program that may be closed holds this entry."))
            << testing::PrintToString(yes.dialogs[0]);
    }
    ASSERT_TRUE(explorer.Probe());
    EXPECT_FALSE(explorer.AskedToClose());
    FrmStayed->Close();
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, TheBalloonOfABackgroundRunNamesTheOneProgramThatHoldsWhatStayed)
{
    MarkedTree files;
    files.MakeFile(L"tree\\doc.txt");
    files.MakeFile(L"tree\\free.txt");
    const HolderProgram editor(HolderProgram::Hold::File, Widen(files.Walked()) + L"\\doc.txt");
    ASSERT_TRUE(editor.Holding());
    f->cbRecurse->SetChecked(true);
    f->cbWorkBackg->SetChecked(true);
    f->cbBalloons->SetChecked(true);

    PressDelete(Widen(files.Walked()));
    const std::string named = "Finished! \x97 1 could not be removed: in use by file_holder.exe";
    EXPECT_TRUE(PumpUntil([&] { return !Balloons().empty() && Balloons().back() == named; }))
        << testing::PrintToString(Balloons());
    EXPECT_EQ("Processed (2) Files in (1) Directories \x97 1 could not be removed: in use by file_holder.exe",
              SummaryPart(f->Lbl->Caption()));
    EXPECT_FALSE(files.Exists(L"tree\\free.txt"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

TEST_F(EraseCommandRun, TheWindowHandlesMessagesWhileTheSearchForHoldersRunsThroughACrowdedProgram)
{
    MarkedTree files;
    files.MakeFile(L"tree\\doc.txt");
    HolderProgram::Options crowded;
    crowded.crowd = true; // hundreds of handles, pipes among them, one pipe a thread is blocked reading
    const HolderProgram busy(HolderProgram::Hold::File, Widen(files.Walked()) + L"\\doc.txt", crowded);
    ASSERT_TRUE(busy.Holding());
    f->cbRecurse->SetChecked(true);

    PressDelete(Widen(files.Walked()));
    ASSERT_TRUE(f->Details->Visible());
    SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
    ASSERT_NE(nullptr, FrmStayed);
    // Back from the run's end, showing the list and handling messages, before the search has answered:
    // the search runs on a thread of its own, and its answer comes as a message.
    ASSERT_NE(nullptr, FrmStayed->Holders());
    EXPECT_FALSE(FrmStayed->Holders()->Answered());
    EXPECT_EQ(L"", FrmStayed->lvStayed->CellText(0, 4));
    ASSERT_TRUE(PumpUntil([] { return FrmStayed->Holders()->Answered(); }));
    EXPECT_EQ(std::wstring(HolderProgram::ProgramName()) + L" (" + std::to_wstring(busy.Id()) + L")",
              FrmStayed->lvStayed->CellText(0, 4));
    FrmStayed->Close();
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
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
    // Refused when its data was opened to be overwritten; the writer is named once the search answers.
    ASSERT_TRUE(PumpUntil([] { return FrmStayed->Holders() && FrmStayed->Holders()->Answered(); }));
    TListViewRows rows = ShownRows();
    ASSERT_EQ(1u, rows.size());
    ASSERT_EQ(5u, rows[0].size());
    EXPECT_EQ(0u, rows[0][4].find(L"file_writer.exe (")) << testing::PrintToString(rows[0][4]);
    rows[0].pop_back();
    EXPECT_EQ(TListViewRows({{L"app.log", L"in use by another program", L"overwrite", SharingViolation()}}), rows);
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
    const std::string summary = SummaryPart(f->Lbl->Caption());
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
    const std::wstring notReached = L"not reached, not deleted: at least " + std::to_wstring(remaining) + L" files in ";
    EXPECT_EQ(0u, rows[0][1].find(notReached)) << testing::PrintToString(rows[0][1]);
    // Name, why, step, what the system said ("Held by" has tests of its own).
    ASSERT_GE(rows[1].size(), 4u);
    EXPECT_EQ((std::vector<std::wstring>{L"held.txt", L"in use by another program", L"open", SharingViolation()}),
              std::vector<std::wstring>(rows[1].begin(), rows[1].begin() + 4));
    // The row's tip is the entry's own name, below the stop's row; Copy says the run was stopped too.
    wchar_t tipText[256] = {};
    NMLVGETINFOTIPW tip{};
    tip.hdr.hwndFrom = FrmStayed->lvStayed->Handle();
    tip.hdr.code = LVN_GETINFOTIPW;
    tip.pszText = tipText;
    tip.cchTextMax = static_cast<int>(std::size(tipText));
    tip.iItem = 1;
    SendMessageW(FrmStayed->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    EXPECT_EQ(L"held.txt", std::wstring(tipText));
    SendMessageA(FrmStayed->btnCopy->Handle(), BM_CLICK, 0, 0);
    const std::wstring copied = ClipboardText();
    EXPECT_NE(std::wstring::npos, copied.find(L"\r\n(the run was stopped)\t" + notReached))
        << testing::PrintToString(copied);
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
    EXPECT_EQ("Processed (100) Files in (1) Directories", SummaryPart(f->Lbl->Caption()));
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
    EXPECT_EQ("Processed (1) Files in (1) Directories", SummaryPart(label.texts.back()));
    EXPECT_FALSE(files.Exists(L"tree"));
    std::string why;
    EXPECT_TRUE(files.MarkersIntact(why)) << why;
}

// Try again and Remove at restart act on the folder the user confirmed, not on whatever its path leads to
// by then: a folder on its way swapped for a link to another place holding a folder of the same name, or
// the folder itself swapped for another of its name, is asked about anew, and on No nothing anywhere goes.
TEST_F(EraseCommandRun, TryAgainActsOnlyOnTheFolderTheUserConfirmed)
{
    const struct Case {
        const char* name;
        bool parentLinked; // else the chosen folder is replaced by another of its name
        bool atRestart;    // "Remove at restart" instead of "Try again"
    } cases[] = {
        {"a folder on the way swapped for a link, Try again", true, false},
        {"a folder on the way swapped for a link, Remove at restart", true, true},
        {"the folder swapped for another of its name, Try again", false, false},
        {"the folder swapped for another of its name, Remove at restart", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PendingRemovalsKept pending;
        const std::vector<std::wstring> pendingBefore = PendingRemovals();
        MarkedTree files;
        for (const wchar_t* folder : {L"tree\\p", L"tree\\p\\chosen", L"elsewhere", L"elsewhere\\chosen"})
            files.MakeDir(folder);
        files.MakeFile(L"tree\\p\\chosen\\held.txt");
        files.MakeFile(L"elsewhere\\chosen\\victim.txt");
        const std::wstring parent = Widen(files.Walked()) + L"\\p";
        const std::wstring chosen = parent + L"\\chosen";
        {
            const base::FileHandle held = files.Hold(L"tree\\p\\chosen\\held.txt");
            ASSERT_TRUE(held.valid());
            PressDelete(chosen);
        }
        ASSERT_TRUE(files.Exists(L"tree\\p\\chosen\\held.txt"));
        ASSERT_TRUE(f->Details->Visible());

        std::wstring keptFile; // where the confirmed folder's file is after the swap
        if (c.parentLinked) {
            ASSERT_TRUE(MoveFileW(parent.c_str(), (parent + L"-confirmed").c_str()));
            std::string why;
            if (!files.MakeUnixLink(L"tree\\p", files.Path("elsewhere"), why))
                GTEST_SKIP() << why;
            keptFile = L"tree\\p-confirmed\\chosen\\held.txt";
        } else {
            ASSERT_TRUE(MoveFileW(chosen.c_str(), (chosen + L"-confirmed").c_str()));
            files.MakeDir(L"tree\\p\\chosen");
            files.MakeFile(L"tree\\p\\chosen\\new.txt");
            keptFile = L"tree\\p\\chosen-confirmed\\held.txt";
        }

        SendMessageA(f->Details->Handle(), BM_CLICK, 0, 0);
        ASSERT_NE(nullptr, FrmStayed);
        {
            DialogDriver no(L"&No");
            SendMessageA((c.atRestart ? FrmStayed->btnAtRestart : FrmStayed->btnTryAgain)->Handle(), BM_CLICK, 0, 0);
            WaitForTheEnd();
            ASSERT_EQ(1u, no.dialogs.size());
            std::wstring said;
            for (const std::wstring& text : no.dialogs[0])
                said += text + L"\n";
            EXPECT_NE(std::wstring::npos, said.find(chosen + L" is no longer the folder you confirmed")) << said;
        }
        EXPECT_TRUE(files.Exists(L"elsewhere\\chosen\\victim.txt"));
        EXPECT_TRUE(files.Exists(keptFile));
        if (!c.parentLinked) {
            EXPECT_TRUE(files.Exists(L"tree\\p\\chosen\\new.txt"));
        }
        EXPECT_EQ(pendingBefore, PendingRemovals());
        std::string why;
        EXPECT_TRUE(files.MarkersIntact(why)) << why;
    }
}
