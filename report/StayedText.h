#pragma once
// What "What stayed" says as text: the heading line, one line per entry with its fields separated by tabs,
// and that text saved as a UTF-8 file, as the window's Copy and Save give it.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "erase/Stayed.h"
#include "holders/HolderLookup.h"

// Lines of StayedText one at a time, so neither Copy nor Save holds a second copy of the list. Entries of
// one folder follow each other: its name is built once for them.
class StayedLines
{
  public:
    StayedLines(const StayedList& list, const std::wstring& header, const HolderLookup* holders)
        : list_(list), header_(header), holders_(holders)
    {
    }

    std::size_t Count() const { return Skip() + list_.Entries().size() + (list_.More() > 0 ? 1 : 0); }

    // Line `index` with its CR LF, in `line` (replaced).
    void Line(std::size_t index, std::wstring& line);

  private:
    std::size_t Skip() const { return header_.empty() ? 0 : 1; }

    const StayedList& list_;
    const std::wstring& header_;
    const HolderLookup* holders_;
    std::uint32_t folder_ = StayedList::kChosen;
    bool named_ = false;
    std::wstring folderName_;
};

// The line that heads a copied or saved list: which folder, when the run ended, and its summary.
std::wstring StayedHeader(const std::wstring& folder, const SYSTEMTIME& ended, const std::wstring& summary);

// `header` (when there is one) as the first line, then one line per entry: name, reason, step and the
// system's message separated by tabs (empty ones at the end left out), each line ending in CR LF; a last
// line says how many more there were beyond the list's limit.
// With `holders`, what holds an entry follows as a fifth field.
std::wstring StayedText(const StayedList& list, const std::wstring& header = {}, const HolderLookup* holders = nullptr);
// Writes StayedText as UTF-8 (with a byte-order mark, so any editor reads it as UTF-8) into `file`, line
// by line, replacing it. False with the system's reason in `error` when it cannot be written.
bool SaveStayedText(const std::wstring& file, const StayedList& list, std::wstring& error,
                    const std::wstring& header = {}, const HolderLookup* holders = nullptr);
