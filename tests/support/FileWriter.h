#pragma once
// Another program that holds a file open for appending, sharing every right, and appends to it when
// the test asks (tests/support/file_writer.exe). Each step is answered by the program, so a test waits
// for the state it acts on.

#include <windows.h>

#include <string>

class FileWriter
{
  public:
    // Starts the program on `path` and waits until it holds the file or has given up.
    FileWriter(const std::wstring& path, const std::wstring& text);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // True while the program holds the file.
    bool Holding() const { return holding_; }
    // The error of the program's open when it could not hold the file (0 while it holds it, or when it
    // could not be started: see Started).
    DWORD OpenError() const { return openError_; }
    bool Started() const { return process_ != nullptr; }

    // Appends the text once; true when the program wrote it.
    bool Append();
    // Lets the file go: the program closes it and ends.
    void Quit();

  private:
    // Waits until the program answers or ends; true for an answer.
    bool Answered();

    HANDLE ask_ = nullptr;
    HANDLE done_ = nullptr;
    HANDLE quit_ = nullptr;
    HANDLE process_ = nullptr;
    bool holding_ = false;
    DWORD openError_ = 0;
};
