// Folder selection: the browse dialog, the "<DIR>" placeholder, dropped folders and the command line.
// None of these erases anything: they only fill the path field.
#include "base/AnsiText.h"
#include "base/BidiControls.h"
#include "base/UniqueAny.h"
#include "report/CommandLine.h"
#include "report/FolderSpelling.h"
#include "ui/RunController.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>

namespace
{

constexpr wchar_t kPlaceholder[] = L"<DIR>";
constexpr char kBrowseTitle[] = "Select a folder";
// Paths travel in UTF-16 at any length the system allows: up to 32,767 characters and the zero.
constexpr UINT kPathBufferSize = 32768;
constexpr UINT kDropCount = 0xFFFFFFFF;
constexpr UINT kCopyGlobalData = 0x0049; // WM_COPYGLOBALDATA: carries the drop data across the filter

// The browse dialog's result, freed with the task allocator.
struct ItemIdListTraits {
    using Type = ITEMIDLIST*;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type item) { return item != nullptr; }
    static void Close(Type item) { CoTaskMemFree(item); }
};
using ItemIdList = base::UniqueAny<ItemIdListTraits>;

// A dropped set of names: the drop is finished (and its memory freed) once the names are read.
struct DropTraits {
    using Type = HDROP;
    static Type Invalid() { return nullptr; }
    static bool Valid(Type drop) { return drop != nullptr; }
    static void Close(Type drop) { DragFinish(drop); }
};
using DropHandle = base::UniqueAny<DropTraits>;

// The program runs elevated; Explorer usually does not, and the system drops the messages of a shell
// drop that a less privileged process sends unless the target window lets them through.
// ChangeWindowMessageFilterEx came with Windows 7 (Vista lacks it), so it is looked up at run time.
void LetShellDropsThrough(HWND window)
{
    using ChangeFilterEx = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);
    HMODULE user32 = GetModuleHandleA("user32.dll");
    auto change = user32 ? reinterpret_cast<ChangeFilterEx>(
                               reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilterEx")))
                         : nullptr;
    if (!change)
        return;
    for (UINT message : {static_cast<UINT>(WM_DROPFILES), static_cast<UINT>(WM_COPYDATA), kCopyGlobalData})
        change(window, message, MSGFLT_ALLOW, nullptr);
}

// The name of one dropped item, or nothing when the item's path would not arrive whole in the buffer:
// a path cut short must never become the folder to erase.
bool DroppedName(HDROP drop, UINT index, std::wstring& name)
{
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0 || length >= kPathBufferSize)
        return false;
    std::wstring buffer(kPathBufferSize, L'\0');
    if (DragQueryFileW(drop, index, buffer.data(), kPathBufferSize) != length)
        return false;
    name.assign(buffer.data(), length);
    return true;
}

// Selects the start folder once the dialog has set itself up. Wine fills the dialog's tree after this
// point the first time a process shows it, and the request then selects nothing: the same request is
// posted too, to run once the dialog's own loop does (it changes nothing where the first one took).
int CALLBACK OnBrowseEvent(HWND dialog, UINT event, LPARAM, LPARAM start)
{
    if (event == BFFM_INITIALIZED && start) {
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, start);
        PostMessageW(dialog, BFFM_SETSELECTIONW, TRUE, start); // the string outlives the modal dialog's loop
    }
    return 0;
}

// The shell reads the start folder as a plain path, which drops the trailing blanks and dots of a name:
// "X " would open at its twin "X". The dialog opens at the folder above the first name so spelled.
std::wstring ShellReadableStart(const std::wstring& folder)
{
    size_t name = 0;
    for (size_t at = 0; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != L'\\' && folder[at] != L'/')
            continue;
        if (at > name && (folder[at - 1] <= 32 || folder[at - 1] == L'.'))
            return folder.substr(0, name);
        name = at + 1;
    }
    return folder;
}

} // namespace

bool BrowseForFolder(std::wstring& Folder, const std::string& Title, const std::wstring& StartFolder)
{
    wchar_t displayName[MAX_PATH] = {}; // the dialog's own use: the chosen item's display name
    const std::wstring title = base::WidenAnsi(Title);
    BROWSEINFOW info{};
    info.hwndOwner = vcl::Application.Handle(); // the window with the taskbar entry
    info.pidlRoot = nullptr;                    // the tree starts at the desktop
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    if (!StartFolder.empty()) {
        info.lpfn = OnBrowseEvent;
        info.lParam = reinterpret_cast<LPARAM>(StartFolder.c_str());
    }
    const ItemIdList item(SHBrowseForFolderW(&info));
    if (!item)
        return false; // cancelled
    // The Ex form takes a buffer of any size: the chosen folder may lie deeper than MAX_PATH.
    std::wstring path(kPathBufferSize, L'\0');
    if (!SHGetPathFromIDListEx(item.get(), path.data(), kPathBufferSize, GPFIDL_DEFAULT))
        return false; // an item with no file-system path
    Folder.assign(path.c_str(), wcsnlen(path.c_str(), kPathBufferSize));
    return true;
}

void TForm1::RegisterDropTarget()
{
    DragAcceptFiles(Handle(), TRUE);
    LetShellDropsThrough(Handle());
}

void TForm1::SetArrivedFolder(const std::wstring& path)
{
    edDir->SetWideText(path);
    arrivedFolder_ = path;
}

TypedFolder TForm1::FolderInField() const
{
    const std::wstring text = edDir->WideText();
    if (!arrivedFolder_.empty() && text == arrivedFolder_)
        return {text, false};
    return FolderFromTyped(text);
}

void TForm1::opnFldClick(vcl::TObject*)
{
    if (Run().Busy()) // the field names the run's folder until the run is over
        return;
    // The dialog opens at the folder in the field, when it names one, under the spelling the erase
    // command would take.
    const TypedFolder inField = FolderInField();
    const std::wstring start =
        !inField.Ambiguous && FolderExistsAsSpelled(inField.Path) ? ShellReadableStart(inField.Path) : std::wstring();
    std::wstring folder;
    if (BrowseForFolder(folder, kBrowseTitle, start)) {
        SetArrivedFolder(folder);
    } else {
        edDir->SetWideText(kPlaceholder);
        arrivedFolder_.clear();
    }
}

void TForm1::SelectDirectory1Click(vcl::TObject*)
{
    opnFld->Click();
}

void TForm1::edDirMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int)
{
    if (edDir->WideText() == kPlaceholder)
        edDir->Clear();
}

void TForm1::edDirChange(vcl::TObject*)
{
    // A path holding characters that reorder it on the screen gets a tip that reads as the path is, with
    // them written out; any other path has no tip.
    const std::wstring text = edDir->WideText();
    const std::wstring shown = base::WithBidiControlsShown(text);
    if (shown != text)
        edDir->SetHint(shown);
    else if (edDir->HintWindow())
        edDir->SetHint(std::wstring());
}

void TForm1::TakeDrop(HDROP dropped)
{
    const DropHandle drop(dropped); // the drop is finished on the way out
    const UINT count = DragQueryFileW(drop.get(), kDropCount, nullptr, 0);
    std::wstring name;
    for (UINT i = 0; i < count; ++i) {
        // Files, vanished and over-long names; during a run the field names the run's folder.
        if (Run().Busy() || !DroppedName(drop.get(), i, name) || !FolderExistsAsSpelled(name))
            continue;
        SetArrivedFolder(name);
        PC1->SetActivePageIndex(0);
    }
}

void TForm1::ApplyCommandLine()
{
    if (auto folder = FolderFromCommandLine(GetCommandLineW()))
        SetArrivedFolder(*folder);
}
