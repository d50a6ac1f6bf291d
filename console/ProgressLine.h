#pragma once
// The one line of progress on the error stream while a run goes on, rewritten in place; nothing of it
// when that stream is a file or a pipe.

#include <cstddef>
#include <string>

class ConsoleStream;

class ProgressLine
{
  public:
    explicit ProgressLine(const ConsoleStream& stream);
    void Show(const std::wstring& text);
    // Blanks the line, so what follows starts on it.
    void Clear();

  private:
    const ConsoleStream& stream_;
    std::size_t shown_ = 0;
};
