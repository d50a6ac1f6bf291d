#pragma once
// Which spelling of a path names the folder to erase. A name may end in blanks (or other codes below
// 33) and dots, and a folder so named can stand beside its twin without them: a path is tested as it is
// spelled, never through the system's plain parse, which drops a last name's trailing blanks and dots.

#include <string>

// True when a full path (a drive or UNC path, or either in the "\\?\" form) names an existing folder
// under exactly this spelling, trailing blanks and dots of every name included. A path that is not a
// full one names nothing here: what it names depends on the current folder.
bool FolderExistsAsSpelled(const std::wstring& path);
// The same for an entry that is not a folder; a path ending in "\" names none.
bool FileExistsAsSpelled(const std::wstring& path);

// The folder a path typed into the field means. Codes below 33 before it are never part of it (a full
// path starts with a drive or a backslash); those after it are, when a folder is spelled with them.
// Otherwise the path is taken trimmed at both ends. `Ambiguous` when both spellings name folders.
struct TypedFolder {
    std::wstring Path;
    bool Ambiguous = false;
};
TypedFolder FolderFromTyped(const std::wstring& text);
