#pragma once
// The program's own command-line splitter and the rule that takes a folder from the first argument.
// Both work on the UTF-16 command line, so a folder of any name arrives as it was passed.

#include <optional>
#include <string>
#include <vector>

// Splits a raw command line into its arguments, the program first:
// - blanks and the other codes 1..32 separate arguments; a pair of double quotes met where an argument
//   would begin is skipped like them;
// - inside an argument a double quote opens a stretch that runs to the next double quote (or the end),
//   in which separators are ordinary characters; the quotes are dropped;
// - a backslash escapes nothing, so "C:\" stays C:\ .
// Splitting ends at the end of the text or at an argument that comes out empty (a lone quote at the end).
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);

// Arguments of this process (GetCommandLineW) after the program; 0 when there are none.
int ParamCount();

// Argument index of this process's command line, 0 being the program as it was written there;
// empty when the index is out of range.
std::wstring ParamStr(int index);

// What the first argument puts into the path field: an existing file gives its folder part (up to and
// including the last "\" or ":"), an existing folder gives the argument itself; anything else gives
// nothing. The argument is taken exactly as passed, trailing blanks and dots included, and trimmed of
// the codes below 33 at its ends only when no entry is spelled with them.
std::optional<std::wstring> FolderFromArgument(const std::wstring& argument);

// The same rule applied to the first argument of a raw command line; nothing without an argument.
std::optional<std::wstring> FolderFromCommandLine(const wchar_t* commandLine);
