#pragma once
// One of the program's standard streams: UTF-16 to a console, so every name shows whatever the code
// page; UTF-8 to a file or a pipe.

#include <windows.h>

#include <string_view>

class ConsoleStream
{
  public:
    // STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
    explicit ConsoleStream(DWORD which);
    bool IsConsole() const { return console_; }
    // The console's width in characters; 0 when it is no console.
    unsigned Width() const;
    // False when the text could not be written (a closed pipe): the program goes on regardless.
    bool Write(std::wstring_view text) const;

  private:
    HANDLE handle_;
    bool console_ = false;
};
