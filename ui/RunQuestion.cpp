// The question before a run names the folder and says what the options keep, since a run cannot be undone.
#include "ui/RunQuestion.h"

#include "base/AnsiText.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

namespace
{

constexpr wchar_t kUndone[] = L" This cannot be undone.";

} // namespace

std::wstring RunQuestionText(const std::wstring& path, const EraseOptions& options)
{
    const bool recurse = options.Recurse != kBool32False;
    const bool skipMain = options.SkipMain != kBool32False;
    if (recurse && !skipMain)
        return L"Delete " + path + L" and everything in it?" + kUndone;
    if (recurse)
        return L"Delete everything in the subfolders of " + path +
               L"? The folder itself and its own files stay (\"Skip main directory\" is ticked)." + kUndone;
    if (!skipMain)
        return L"Delete the files in " + path +
               L"? Files in its subfolders stay (\"Recurse child directories\" is not ticked); only subfolders "
               L"left empty go, and the folder itself only when nothing is left in it." +
               kUndone;
    return L"Delete the empty subfolders of " + path +
           L"? The folder itself and its own files stay (\"Skip main directory\" is ticked), and so do files in "
           L"its subfolders (\"Recurse child directories\" is not ticked)." +
           kUndone;
}

bool AskBeforeRun(TForm1& form, const std::wstring& path, const EraseOptions& options)
{
    const std::wstring title = base::WidenAnsi(vcl::Application.Title());
    return MessageBoxW(form.Handle(), RunQuestionText(path, options).c_str(), title.c_str(),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}
