#include "console/ProgressLine.h"

#include "console/ConsoleStream.h"

ProgressLine::ProgressLine(const ConsoleStream& stream) : stream_(stream) {}

void ProgressLine::Show(const std::wstring& text)
{
    if (!stream_.IsConsole())
        return;
    // A line as wide as the console would wrap, and "\r" would then rewrite only its last row.
    const unsigned width = stream_.Width();
    const std::wstring cut = width > 1 && text.size() >= width ? text.substr(0, width - 1) : text;
    std::wstring line = L"\r" + cut;
    if (cut.size() < shown_)
        line.append(shown_ - cut.size(), L' ');
    stream_.Write(line);
    shown_ = cut.size();
}

void ProgressLine::Clear()
{
    if (!stream_.IsConsole() || shown_ == 0)
        return;
    stream_.Write(L"\r" + std::wstring(shown_, L' ') + L"\r");
    shown_ = 0;
}
