// The question before a run names the folder and says what the options keep and how files go, since a
// run cannot be undone.
#include "ui/RunQuestion.h"

#include "base/AnsiText.h"
#include "base/BidiControls.h"
#include "erase/ExtensionFilter.h"
#include "ui/uMain.h"
#include "vcl/Application.h"

#include <windows.h>

#include <vector>

namespace
{

constexpr wchar_t kUndone[] = L" This cannot be undone.";
constexpr wchar_t kFilterChosen[] = L"(\"Delete only specific file extensions\" is chosen)";

// Which files the list lets go, as the filter reads its entries: "with the extensions .tmp, .log",
// "without an extension", or both. Empty when no entry stands for anything.
std::wstring FilesPhrase(const std::vector<std::wstring>& entries)
{
    std::vector<std::wstring> extensions;
    bool bare = false;
    const ExtensionFilter filter(entries);
    for (const std::wstring& extension : filter.Extensions()) {
        if (extension == L".")
            bare = true;
        else
            extensions.push_back(extension);
    }
    std::wstring phrase;
    if (!extensions.empty()) {
        phrase = extensions.size() == 1 ? L"with the extension " : L"with the extensions ";
        for (size_t i = 0; i < extensions.size(); ++i)
            phrase += (i ? L", " : L"") + extensions[i];
    }
    if (bare)
        phrase += phrase.empty() ? L"without an extension" : L" or without an extension";
    return phrase;
}

// What goes and what stays when every file may go.
std::wstring AllFilesScope(const std::wstring& path, bool recurse, bool skipMain)
{
    if (recurse && !skipMain)
        return L"Delete " + path + L" and everything in it?";
    if (recurse)
        return L"Delete everything in the subfolders of " + path +
               L"? The folder itself and its own files stay (\"Skip main directory\" is ticked).";
    if (!skipMain)
        return L"Delete the files in " + path +
               L"? Files in its subfolders stay (\"Recurse child directories\" is not ticked); only subfolders "
               L"left empty go, and the folder itself only when nothing is left in it.";
    return L"Delete the empty subfolders of " + path +
           L"? The folder itself and its own files stay (\"Skip main directory\" is ticked), and so do files in "
           L"its subfolders (\"Recurse child directories\" is not ticked).";
}

// The same when only the files the list names may go.
std::wstring FilteredScope(const std::wstring& path, bool recurse, bool skipMain, const std::wstring& files)
{
    const std::wstring others = std::wstring(L"Other files stay ") + kFilterChosen;
    if (files.empty()) {
        const std::wstring folder = skipMain ? L" The folder itself stays (\"Skip main directory\" is ticked)."
                                             : L" The folder itself goes only when nothing is left in it.";
        return L"Delete the subfolders of " + path +
               L" that hold no file? No file will be removed: \"Delete only specific file extensions\" is chosen "
               L"and its list is empty." +
               folder;
    }
    if (recurse && !skipMain)
        return L"Delete the files " + files + L" in " + path + L" and its subfolders? " + others +
               L"; folders left empty go, and the folder itself only when nothing is left in it.";
    if (recurse)
        return L"Delete the files " + files + L" in the subfolders of " + path + L"? " + others +
               L", and so do the folder itself and its own files (\"Skip main directory\" is ticked); subfolders "
               L"left empty go.";
    if (!skipMain)
        return L"Delete the files " + files + L" in " + path + L"? " + others +
               L", and so do files in its subfolders (\"Recurse child directories\" is not ticked); only "
               L"subfolders left empty go, and the folder itself only when nothing is left in it.";
    // No file goes here whatever the list says.
    return AllFilesScope(path, recurse, skipMain) + L" The extension list changes nothing here " + kFilterChosen + L".";
}

// How the files that go are removed, when it is not the standard way.
std::wstring MethodSentence(const EraseOptions& options)
{
    switch (options.Method) {
    case EraseMethod::Secure:
        if (options.Scheme == OverwriteScheme::CustomRandomized)
            return L" Each file that goes is overwritten first (\"Secure file deletion\", Custom Randomized, " +
                   std::to_wstring(options.Passes) + (options.Passes == 1 ? L" pass)." : L" passes).");
        return L" Each file that goes is overwritten first (\"Secure file deletion\", DoD 7-Pass).";
    case EraseMethod::Restart:
        return L" What is in use now is removed at the next restart (\"Delete files after reboot\").";
    case EraseMethod::Standard:
        break;
    }
    return {};
}

// The folder as the question names it: in quotes when blanks or other codes below 33 at its end (or
// start) are part of it, so the user sees which of "X " and "X" goes; characters that would reorder it
// on the screen written out.
std::wstring Named(const std::wstring& path)
{
    const auto invisible = [](wchar_t c) { return c <= 32; };
    const std::wstring shown = base::WithBidiControlsShown(path);
    if (!path.empty() && (invisible(path.front()) || invisible(path.back())))
        return L"\"" + shown + L"\"";
    return shown;
}

} // namespace

std::wstring RunQuestionText(const std::wstring& path, const EraseOptions& options)
{
    const bool recurse = options.Recurse != kBool32False;
    const bool skipMain = options.SkipMain != kBool32False;
    const std::wstring named = Named(path);
    const std::wstring scope = options.OnlyExtensions
                                   ? FilteredScope(named, recurse, skipMain, FilesPhrase(options.Extensions))
                                   : AllFilesScope(named, recurse, skipMain);
    return scope + MethodSentence(options) + kUndone;
}

bool AskBeforeRun(TForm1& form, const std::wstring& path, const EraseOptions& options)
{
    const std::wstring title = base::WidenAnsi(vcl::Application.Title());
    return MessageBoxW(form.Handle(), RunQuestionText(path, options).c_str(), title.c_str(),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}
