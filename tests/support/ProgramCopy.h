#pragma once
// Purgewell.exe as a user runs it, but from a folder of its own: the built program is copied into a new
// folder under the temp folder and started there, so a Settings.ini left beside the built executable
// (by `make run`, say) cannot change how it starts, and whatever the run writes beside the copy goes
// with the folder. The program's windows are found by class and text.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The program the build made: <build>/app/Purgewell.exe, seen from <build>/tests/<folder>/this.exe.
std::string BuiltProgram();

// Polls `condition` every 20 ms until it holds or `milliseconds` have passed (a bound against a hang,
// wide enough for a program starting on a loaded machine); its last answer.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 60000);

class ProgramCopy
{
  public:
    // Copies the built program into the new folder (see Copied()).
    ProgramCopy();
    // Copies it into a folder named `leaf` (any script) inside the new folder, where the test may make
    // neighbours of its own, such as a look-alike twin of `leaf`.
    explicit ProgramCopy(const std::wstring& leaf);
    // Ends a program still running, then removes the folder with everything in it; a folder left
    // behind fails the test.
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool Copied() const { return copied_; }
    // The copy's folder, with a trailing backslash (8-bit: only for a copy made without a leaf name).
    const std::string& Folder() const { return folder_; }
    std::string SettingsPath() const { return folder_ + "Settings.ini"; }
    // The same, exactly, in UTF-16.
    const std::wstring& WideFolder() const { return wideFolder_; }
    std::wstring WideExe() const { return wideFolder_ + L"Purgewell.exe"; }
    // The new folder: the copy's folder, or the folder holding it when it has a leaf name.
    const std::wstring& Holder() const { return holder_; }

    // Starts the copy with `arguments` after its quoted path and waits for its main window (visible);
    // false when none showed (also when the start ended without one).
    bool Start(const std::string& arguments = "");
    // The same with a UTF-16 command line (CreateProcessW), as the shell starts a program for a folder
    // of any name.
    bool Start(const std::wstring& arguments);

    // The process's top-level windows of `className` (and of `text` when given), in Z order.
    std::vector<HWND> FindAll(const char* className, bool visibleOnly, const std::string& text = "") const;
    HWND Find(const char* className, bool visibleOnly, const std::string& text = "") const;
    // A control anywhere inside the main window.
    HWND Control(const char* className, const std::string& text) const;
    HWND Form() const { return form_; }
    bool Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    HANDLE Process() const { return process_; }
    // The end request as the Exit command makes it: a quit message for the main window's thread.
    void PostQuit() const;

  private:
    std::string folder_;
    std::wstring wideFolder_, holder_;
    bool copied_ = false;
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    HWND form_ = nullptr;
};

// The text of another process's window, asked of the window itself (GetWindowText would not ask a
// control of another process).
std::string TextOf(HWND window);
// The same in UTF-16, whole at any length.
std::wstring WideTextOf(HWND window);
std::string ClassOf(HWND window);
