#pragma once
// Another program that holds an entry of a tree and shows a window (tests/support/file_holder.exe): it
// holds a file without sharing, or has a folder as its current folder. Each step is answered by the
// program, so a test waits for the state it acts on.

#include <windows.h>

#include <string>

class HolderProgram
{
  public:
    enum class Hold { File, CurrentFolder };
    struct Options {
        bool refuseClose = false; // its window ignores the request to close
        bool crowd = false;       // a few hundred more handles, pipes and a blocked pipe reader among them
    };
    // Starts the program on `path` and waits until it holds it or has ended.
    HolderProgram(Hold hold, const std::wstring& path, Options options);
    HolderProgram(Hold hold, const std::wstring& path) : HolderProgram(hold, path, Options{}) {}
    // Ends it if it still runs.
    ~HolderProgram();
    HolderProgram(const HolderProgram&) = delete;
    HolderProgram& operator=(const HolderProgram&) = delete;

    bool Holding() const { return holding_; }
    DWORD Id() const { return id_; }
    HANDLE Process() const { return process_; }
    bool Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    // Waits (against a hang only) for it to end; true when it did.
    bool WaitForEnd() const;
    // The program file's name, as the system gives it.
    static const wchar_t* ProgramName() { return L"file_holder.exe"; }

  private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    bool holding_ = false;
};
