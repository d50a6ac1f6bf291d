#pragma once
// A folder tree on the Wine drive that one test builds and owns. Made under the temp folder with a
// unique name, removed with everything in it when the test ends. Links are removed as links: the
// removal runs Unix `rm -rf` (Wine's own delete calls act on a Linux symlink's target).

#include <windows.h>

#include <string>

#include "erase/Bool32.h"

class TempTree
{
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The tree's root folder, without a trailing backslash.
    const std::string& Root() const { return root_; }
    // Root + "\" + rel (rel in 8-bit ANSI).
    std::string Path(const std::string& rel) const { return root_ + "\\" + rel; }

    // Names that plain paths cannot reach (trailing blanks or dots, characters outside the code page)
    // go through the \\?\ form, which keeps the name as given.
    void MakeDir(const std::wstring& rel) const;
    void MakeFile(const std::wstring& rel, DWORD attributes = 0) const;
    bool Exists(const std::wstring& rel) const;
    // INVALID_FILE_ATTRIBUTES when missing.
    DWORD Attributes(const std::wstring& rel) const;
    // Names directly inside folder `rel` ("." and ".." left out).
    size_t CountEntries(const std::wstring& rel) const;

    // A Linux symbolic link at `rel` pointing to `target` (a Windows path the test made and owns).
    // Returns false (with the reason in `why`) when Wine cannot run the Unix tool here.
    bool MakeUnixLink(const std::wstring& rel, const std::string& target, std::string& why) const;

  private:
    std::wstring Long(const std::wstring& rel) const;

    std::string root_;
};

std::wstring Widen(const std::string& ansi);

// Fills the run state as the erase command does (RootDir from `folder` with the trailing backslash)
// and runs the walk on `folder` as given.
void RunEraseTree(const std::string& folder, Bool32 recurse, Bool32 skipMain, Bool32 reduceMem = kBool32False);
