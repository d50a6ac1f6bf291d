#pragma once
// What the engine needs to tell a Linux link or mount from a plain entry under Wine. Wine resolves a Linux
// symbolic link even through a handle opened on the link itself, reports the target as a plain file or
// folder, and its delete calls act on the target. Wine reports every name without the trailing blanks and
// dots of its components, so a name alone cannot tell "Tree" from "Tree."; folder identities can.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "erase/NtFiles.h"

// The name without the trailing blanks and dots that Wine leaves out of every reported name.
std::wstring_view WithoutTrailingBlanksAndDots(std::wstring_view name);

// True when `reported` is `parent` + "\" + `name`, letter case and drive included, each name compared
// as Wine spells it (with or without its trailing blanks and dots): then the handle is on the entry its
// parent listed, not on a link's target.
bool IsReportedChild(std::wstring_view reported, std::wstring_view parent, std::wstring_view name);

// The file index of the folder that holds the folder `name` of `parent` (whose own index is `folderIndex`)
// as the file system sees it: for a folder reached through a link, the target's parent.
nt::Status QueryParentIndex(HANDLE parent, std::wstring_view name, std::uint64_t folderIndex, std::uint64_t& index);

// The mount points of the Linux side, in the form Wine reports names ("\??\Z:\mnt\x"). Read once per run:
// mounting needs the host's administrator, and a mount of another device made later is caught by its
// volume.
class MountTable
{
  public:
    static MountTable Read();
    bool Holds(std::wstring_view reportedName) const;

  private:
    std::unordered_set<std::wstring> points_;
};

// The file indexes of every file and folder in the given folders (the chosen folder's twins that differ
// from it only by trailing blanks or dots): a link inside the chosen folder to one of them reports the
// same name as a plain entry would, so it is told by its index.
class TwinIndexes
{
  public:
    // Fails when a listing fails or a subfolder cannot be opened: the indexes would then be incomplete,
    // and a link into what was not read would pass for a plain entry.
    nt::Status Collect(HANDLE twin);
    bool Empty() const { return indexes_.empty(); }
    bool Holds(std::uint64_t index) const { return indexes_.count(index) != 0; }

  private:
    std::unordered_set<std::uint64_t> indexes_;
};
