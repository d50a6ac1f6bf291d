#pragma once
// A folder tree on the Wine drive that one test builds and owns. Made under the temp folder with a
// unique name, removed with everything in it when the test ends. Links are removed as links: the
// removal runs Unix `rm -rf` (Wine's own delete calls act on a Linux symlink's target).

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/UniqueHandles.h"
#include "erase/EraseTree.h"
#include "erase/wine/ChooseHostCare.h"
#include "erase/wine/RunsUnderWine.h"

class TempTree
{
  public:
    // Where the tree is made. The temp folder is busy while the suite runs (the engine's tests make and
    // remove large trees there side by side): the shell's browse dialog, which lists each folder on the
    // way to its selection and looks into every entry, can take minutes to cross it then. A tree for the
    // shell's dialogs lives in a quiet folder of its own at the drive's root.
    enum class Place { TempFolder, QuietFolder };

    explicit TempTree(Place place = Place::TempFolder);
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
    // The file opened for reading without delete sharing, as a program that has it in use holds it;
    // invalid when it does not open.
    base::FileHandle Hold(const std::wstring& rel) const;
    // The first bytes of a file; empty when it cannot be read.
    std::string Content(const std::wstring& rel) const;
    // INVALID_FILE_ATTRIBUTES when missing.
    DWORD Attributes(const std::wstring& rel) const;
    // Names directly inside folder `rel` ("." and ".." left out).
    size_t CountEntries(const std::wstring& rel) const;

    // A Linux symbolic link at `rel` pointing to `target` (a Windows path the test made and owns).
    // Returns false (with the reason in `why`) when Wine cannot run the Unix tool here.
    bool MakeUnixLink(const std::wstring& rel, const std::string& target, std::string& why) const;

    // An entry made from the Linux side in folder `rel`, named `unixName` (UTF-8) exactly: names no
    // Windows call can make, such as one holding "\". Returns false (with the reason) when Wine cannot
    // run the Unix tool here.
    bool MakeUnixEntry(const std::wstring& rel, const std::string& unixName, bool folder, std::string& why) const;
    // The names listed directly inside folder `rel` ("." and ".." left out).
    std::vector<std::wstring> List(const std::wstring& rel) const;

    // The Unix path of `rel` below the tree (empty when Wine cannot tell it).
    std::string UnixPathOf(const std::wstring& rel) const;
    // Starts a Unix tool and waits until `done` holds. Returns false (with the reason in `why`) when Wine
    // cannot start it or its effect does not show.
    static bool RunUnix(const std::string& program, const std::vector<std::string>& args,
                        const std::function<bool()>& done, std::string& why);

  private:
    std::wstring Long(const std::wstring& rel) const;

    std::string root_;
};

std::wstring Widen(const std::string& ansi);
// A Linux link at `link` (a Windows path whose folder exists) to the file `target` (a Windows path of a
// file the test made and owns): a symbolic link, or with `hard` a second name of the same file. False
// (with the reason in `why`) when Wine cannot run the Unix tool here.
bool MakeUnixLinkAt(const std::wstring& link, const std::wstring& target, bool hard, std::string& why);
// Removes the entry at `path` from the Linux side, a link as a link (Wine's delete calls would remove its
// target); true once it is gone.
bool RemoveUnixEntry(const std::wstring& path, std::string& why);
// How many names the file at `path` has (a link is followed); 0 when it does not open.
DWORD LinkCount(const std::wstring& path);
// Every byte of the file at `path` (a link is followed); empty when it cannot be read.
std::string AllBytes(const std::wstring& path);
// The Unix path of a Windows path under Wine; empty elsewhere or when Wine cannot tell it.
std::string UnixPath(const std::wstring& windowsPath);

// Opens `folder` (8-bit, as given) as the erase command opens the chosen folder and walks it with these
// options. No messages are handled during the walk unless the test passes a pump. `care`: the host's, as
// the program chooses it, unless a test shows the Windows side (MakeWindowsCare) on a tree without Linux
// links.
EraseCounts RunEraseTree(const std::string& folder, Bool32 recurse, Bool32 skipMain, Bool32 reduceMem = kBool32False,
                         EraseControls callbacks = {}, std::shared_ptr<HostCare> care = ChooseHostCare());
// The same on a UTF-16 path.
EraseCounts RunEraseTreeW(const std::wstring& folder, const EraseOptions& options, EraseControls callbacks = {},
                          std::shared_ptr<HostCare> care = ChooseHostCare());

// A tree to erase with markers around it: `Walked()` is the folder "tree", and beside it "outside" and a
// file "above.txt" hold what no run on "tree" may change.
class MarkedTree : public TempTree
{
  public:
    MarkedTree();
    std::string Walked() const { return Path("tree"); }
    // Every marker is there, unchanged, and nothing new appeared beside them.
    bool MarkersIntact(std::string& why) const;
};
