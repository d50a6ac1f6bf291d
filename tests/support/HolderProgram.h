#pragma once
// Another program that holds an entry of a tree and shows a window (tests/support/file_holder.exe): it
// holds a file without sharing, or has a folder as its current folder. Each step is answered by the
// program, so a test waits for the state it acts on.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class HolderProgram
{
  public:
    enum class Hold { File, CurrentFolder, Nothing };
    struct Options {
        bool refuseClose = false; // its window ignores the request to close
        bool crowd = false;       // a few hundred more handles, pipes and a blocked pipe reader among them
        bool shell = false;       // its window is the shell's desktop window (it fails to hold when one is)
        // Run from a copy of the program file under this name, in a folder of its own (or `copyFolder`,
        // which must exist and is left to the caller); "" runs the built one.
        std::wstring copyName;
        std::wstring copyFolder;
        // Started suspended and ended at once unless the system gives it this id (see TakeIdOf).
        DWORD onlyWithId = 0;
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
    // Whether its window was asked to close, as far as the program has handled its messages; after
    // Probe(), everything posted to it before is included.
    bool AskedToClose() const { return WaitForSingleObject(asked_, 0) == WAIT_OBJECT_0; }
    // Posts a message to its window and waits for the program's answer; false when it did not come.
    bool Probe() const;
    // Its own top-level window (not one the system made for it).
    HWND Window() const;
    // The program file's name, as the system gives it.
    static const wchar_t* ProgramName() { return L"file_holder.exe"; }

    // Ends `ended` and starts the program holding nothing under the id `ended` had, given out again by
    // the system; null when another process took it first.
    static std::unique_ptr<HolderProgram> TakeIdOf(std::unique_ptr<HolderProgram> ended);

  private:
    HANDLE process_ = nullptr;
    HANDLE asked_ = nullptr, probed_ = nullptr;
    DWORD id_ = 0;
    bool holding_ = false;
    std::wstring copyFolder_, copyFile_; // the copy made for this run, removed at the end
};
