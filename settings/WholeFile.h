#pragma once
// A file taken whole: read in one piece, and replaced in one step by a complete copy written beside it,
// so that whoever looks at it, after a crash, a kill or a power cut in the middle too, finds either the
// old file or the new one, never an empty, short or mixed one. Errors are the system's codes.

#include <string>
#include <string_view>

struct WholeFile {
    std::string bytes;
    unsigned long attributes = 0;
};

// ERROR_SUCCESS with the file's bytes and attributes; ERROR_FILE_NOT_FOUND when there is no such file;
// else why it could not be read (a folder of that name cannot, for one).
unsigned long ReadWholeFile(const std::wstring& path, WholeFile& file);

// Writes `bytes` into a new file beside `path` under a name nobody can foresee (base::NewFile), flushes it
// to the disk and renames it over `path` in one step, with the old file's hidden, system and archive
// attributes. ERROR_SUCCESS, or the failing call's error: then the old file is as it was and the new copy
// is gone.
unsigned long ReplaceWholeFile(const std::wstring& path, std::string_view bytes, unsigned long attributes);
