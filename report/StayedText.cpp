/*
 * Writes the list of what stayed as lines of text, for one string or for a file. StayedText and
 * SaveStayedText both walk a StayedLines from 0 to Count, reusing one line buffer, so the two
 * outputs have the same lines. StayedLines keeps references to the list and the header, which must
 * outlive it, and remembers the last folder name it built.
 */
#include "report/StayedText.h"

#include "base/NewFile.h"
#include "base/SystemMessage.h"
#include "report/StayedFields.h"
#include "report/Utf8Writer.h"

#include <iterator>

void StayedLines::Line(std::size_t index, std::wstring& line)
{
    line.clear();
    if (index < Skip()) {
        (line = header_) += L"\r\n";
        return;
    }
    // From here on the index counts entries, without the header; HeldBy below is asked with this
    // same index.
    index -= Skip();
    // The place after the last entry belongs to the closing line, which Count includes only when
    // More is above 0.
    if (index >= list_.Entries().size()) {
        line = StayedMoreText(list_.More()) + L"\r\n";
        return;
    }
    const StayedEntry& entry = list_.Entries()[index];
    // `folder_` starts as kChosen, which an entry may have too, so `named_` tells whether a name
    // was built at all. Lines asked for out of order come out right as well; the name is just
    // rebuilt more often.
    if (entry.Folder != folder_ || !named_) {
        folder_ = entry.Folder;
        named_ = true;
        folderName_.clear();
        list_.AppendFolderName(entry.Folder, folderName_);
    }
    // Neither a folder nor a name: the entry is the chosen folder, which StayedName puts in words.
    if (folderName_.empty() && entry.Name.empty()) {
        line = StayedName(list_, entry);
    } else {
        line = folderName_;
        if (!line.empty() && !entry.Name.empty())
            line += L'\\';
        line += entry.Name;
    }
    AppendStayedFields(entry, line, holders_ ? holders_->HeldBy(index) : std::wstring());
    line += L"\r\n";
}

std::wstring StayedHeader(const std::wstring& folder, const SYSTEMTIME& ended, const std::wstring& summary)
{
    // Date and time as the user's locale writes them.
    wchar_t date[80] = {}, time[80] = {};
    // The buffers start zeroed, so a failed call leaves its part of the heading empty.
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &ended, nullptr, date, static_cast<int>(std::size(date)));
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &ended, nullptr, time, static_cast<int>(std::size(time)));
    return L"What stayed of \"" + folder + L"\", run ended " + date + L" " + time + L": " + summary;
}

std::wstring StayedText(const StayedList& list, const std::wstring& header, const HolderLookup* holders)
{
    StayedLines lines(list, header, holders);
    std::wstring text, line;
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        lines.Line(i, line);
        text += line;
    }
    return text;
}

bool SaveStayedText(const std::wstring& file, const StayedList& list, std::wstring& error, const std::wstring& header,
                    const HolderLookup* holders)
{
    // A new file put in the chosen one's place: a link or a hard link of that name is replaced, not
    // written through, and a failed save leaves the old file as it was.
    base::NewFile out;
    unsigned long failure = out.Create(file);
    if (failure == ERROR_SUCCESS) {
        Utf8Writer writer(out);
        bool written = writer.WriteBytes("\xEF\xBB\xBF");
        StayedLines lines(list, header, holders);
        std::wstring line;
        for (std::size_t i = 0; written && i < lines.Count(); ++i) {
            lines.Line(i, line);
            written = writer.Write(line);
        }
        // What the writer still holds must reach the new file before that file takes the old one's
        // place. After a failed write neither Flush nor PutInPlace is called, and the writer's
        // error is reported.
        failure = written && writer.Flush() ? out.PutInPlace() : writer.Error();
    }
    if (failure != ERROR_SUCCESS) {
        error = base::SystemMessage(failure);
        return false;
    }
    return true;
}
