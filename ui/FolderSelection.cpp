// Folder selection: the browse dialog, the "<DIR>" placeholder, dropped folders and the command line.
// None of these erases anything: they only fill the path field.
#include "ui/CommandLine.h"
#include "ui/uMain.h"
#include "vcl/Application.h"
#include "vcl/SysUtils.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <memory>

namespace
{

constexpr char kPlaceholder[] = "<DIR>";
constexpr char kBrowseTitle[] = "Select a folder";
// A path of up to 260 characters and its terminating zero.
constexpr int kBrowseBufferSize = 261;
// Each dropped name is read with room for 255 characters including the terminating zero.
constexpr UINT kDropNameBufferSize = 255;
constexpr UINT kDropCount = 0xFFFFFFFF;
constexpr UINT kCopyGlobalData = 0x0049; // WM_COPYGLOBALDATA: carries the drop data across the filter

struct TaskMemFree {
    void operator()(ITEMIDLIST* item) const { CoTaskMemFree(item); }
};
using ItemIdList = std::unique_ptr<ITEMIDLIST, TaskMemFree>;

class DropHandle
{
  public:
    explicit DropHandle(HDROP drop) : drop_(drop) {}
    ~DropHandle() { DragFinish(drop_); }
    DropHandle(const DropHandle&) = delete;
    DropHandle& operator=(const DropHandle&) = delete;
    HDROP get() const { return drop_; }

  private:
    HDROP drop_;
};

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
bool DroppedName(HDROP drop, UINT index, std::string& name)
{
    const UINT length = DragQueryFileA(drop, index, nullptr, 0);
    if (length == 0 || length >= kDropNameBufferSize)
        return false;
    char buffer[kDropNameBufferSize] = {};
    if (DragQueryFileA(drop, index, buffer, kDropNameBufferSize) != length)
        return false;
    name.assign(buffer, length);
    return true;
}

} // namespace

bool BrowseForFolder(std::string& Folder, const std::string& Title)
{
    char path[kBrowseBufferSize] = {}; // the display name first, then the chosen path
    BROWSEINFOA info{};
    info.hwndOwner = vcl::Application.Handle(); // the window with the taskbar entry
    info.pidlRoot = nullptr;                    // the tree starts at the desktop
    info.pszDisplayName = path;
    info.lpszTitle = Title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    const ItemIdList item(SHBrowseForFolderA(&info));
    if (!item)
        return false; // cancelled
    if (!SHGetPathFromIDListA(item.get(), path))
        return false; // an item with no file-system path
    Folder.assign(path, strnlen(path, kBrowseBufferSize));
    return true;
}

void TForm1::RegisterDropTarget()
{
    DragAcceptFiles(Handle(), TRUE);
    LetShellDropsThrough(Handle());
}

void TForm1::InstallMessageHook()
{
    vcl::Application.OnMessage = [this](MSG& msg, bool& handled) { AppMessage(msg, handled); };
}

void TForm1::opnFldClick(vcl::TObject*)
{
    std::string folder;
    if (BrowseForFolder(folder, kBrowseTitle))
        edDir->SetText(folder);
    else
        edDir->SetText(kPlaceholder);
}

void TForm1::SelectDirectory1Click(vcl::TObject*)
{
    opnFld->Click();
}

void TForm1::edDirMouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int)
{
    if (edDir->Text() == kPlaceholder)
        edDir->Clear();
}

void TForm1::AppMessage(MSG& Msg, bool& Handled)
{
    if (Msg.message != WM_DROPFILES)
        return;
    {
        const DropHandle drop(reinterpret_cast<HDROP>(Msg.wParam));
        const UINT count = DragQueryFileA(drop.get(), kDropCount, nullptr, 0);
        std::string name;
        for (UINT i = 0; i < count; ++i) {
            if (!DroppedName(drop.get(), i, name) || !vcl::DirectoryExists(name))
                continue; // files, vanished and over-long names
            edDir->SetText(name);
            PC1->SetActivePageIndex(0);
        }
    } // the drop is finished here
    Handled = true;
}

void TForm1::ApplyCommandLine()
{
    if (auto folder = FolderFromCommandLine(GetCommandLineA()))
        edDir->SetText(*folder);
}
