/*
 * Holds the help text as one constant string, laid out for the screen with its line breaks and
 * columns as they appear here. The limits, defaults and exit codes in it are plain words that
 * nothing ties to the code: the ranges 1 to 35 and 1 to 64 come from the switch parser, the codes
 * 0 to 7 from ExitCode, so a change there has to be repeated here by hand.
 */
#include "console/UsageText.h"

// The pointer is to a string literal, which lives as long as the program; the caller must not free
// or change it.
const wchar_t* UsageText()
{
    // A raw literal: backslashes stand for themselves, so paths are written with single ones, and
    // quotes need no escape. The text must not contain a closing parenthesis directly followed by
    // a quote, as that would end it early. It starts right after the opening parenthesis, so no
    // empty line comes first, and its lines end in a line feed alone.
    return LR"(Purgewell.com deletes folders with everything in them, with the same engine and checks as Purgewell.exe.

Purgewell.com FOLDER [FOLDER ...] [/Y] [/Preview] [/KeepFolder] [/TopOnly] [/Only:EXTENSIONS]
              [/Secure[:DoD|:Random:N]] [/AtRestart] [/Workers:N] [/Report:FILE] [/Quiet]

  FOLDER          A full path (C:\Folder or \\server\share\folder), quoted when it holds blanks.
                  Each folder goes in the order given, with everything in it and the folder itself.
  /Y              Asks no question. Without it Purgewell asks once per folder; when the input is not
                  a console, nothing is removed without /Y.
  /Preview        Removes nothing: walks each folder as a run would and shows what a run would remove
                  and what would stay and why, with the number of files, folders and bytes.
  /KeepFolder     The folder's own files and the folder itself stay ("Skip main directory").
  /TopOnly        Only the folder's own files go; files in its subfolders stay, emptied subfolders go
                  ("Recurse child directories" off).
  /Only:.tmp;.log Only files with one of these extensions go ("Delete only specific file extensions").
  /Secure         Overwrites each file before it goes: 7 passes (/Secure:DoD, the default), or
                  /Secure:Random:N for N random passes (1 to 35).
  /AtRestart      What is in use is scheduled for removal at the next restart. Not with /Secure.
  /Workers:N      N workers share a run (1 to 64; default: the logical processors, at least 2, at most 8).
  /Report:FILE    Writes a UTF-8 JSON report of every folder and every entry that stayed to FILE when the
                  program ends. FILE must not be inside a folder to delete, however either is spelled
                  (through a link, a short name, \\?\).
  /Quiet          No line per entry that stayed; the line per folder stays.
  /?              Shows this text.
  Switches may start with - instead of /, in any letter case.

Exit codes (with several folders, the highest of them):
  0  Every folder is gone as asked (with /Preview: the preview ran; a folder answered No is kept as asked).
  1  The runs ended, but something stayed (listed).
  2  Stopped by Ctrl+C or Ctrl+Break: nothing was removed after it.
  3  A folder was refused (protected, not a full path, ambiguous, access denied to the folder itself).
  4  A folder does not exist.
  5  Usage error: nothing was removed.
  6  A run failed unexpectedly.
  7  The runs ended, but the report could not be written (the error stream says why).

Examples:
  Delete a build folder without a question:    Purgewell.com "D:\Build\out" /Y
  See first what would go:                     Purgewell.com D:\Cache /Preview
  Empty a folder but keep it:                  Purgewell.com D:\Work\agent /KeepFolder /Y
  Only the temporary files of a folder's top:  Purgewell.com D:\Temp /Only:.tmp;.log /TopOnly /Y
  Old backups, with a report for the log:      Purgewell.com E:\Backups\2019 /Y /Quiet /Report:E:\Logs\purge.json
  Overwrite before removing:                   Purgewell.com D:\Secret /Secure /Y
)";
}
