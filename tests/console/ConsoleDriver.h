#pragma once
// Runs the built Purgewell.com as a script runs it (input, output and errors through pipes) or as a
// person does (a console of its own, read back from its screen and typed into).

#include <windows.h>

#include <functional>
#include <string>

#include "base/UniqueHandles.h"

// <build>/console/Purgewell.com, seen from <build>/tests/console/this.exe; a Purgewell.com beside this
// executable instead, when there is one.
std::wstring BuiltConsoleProgram();

struct Finished {
    DWORD Code = 0xFFFFFFFF;
    std::string Out, Err; // the bytes as written: UTF-8
};

// The bytes of a file (a report), "" when there is none.
std::string ReadBytes(const std::wstring& path);

// `text` without its blanks and line breaks.
std::wstring Squeezed(const std::wstring& text);

// Runs Purgewell.com with `arguments` after its quoted path; its input is a pipe holding `input`, closed
// behind it. `folder`: its current folder (empty for the test's own). `started`, when given, is called
// with the program's process id before the program runs.
Finished RunPiped(const std::wstring& arguments, const std::string& input = "", const std::wstring& folder = L"",
                  const std::wstring& program = BuiltConsoleProgram(),
                  const std::function<void(DWORD processId)>& started = {});

// Purgewell.com in a console of its own, with no window (as a console a scheduled task gets). The test
// process attaches to that console while the session lives, to read the screen and to type.
class ConsoleSession
{
  public:
    explicit ConsoleSession(const std::wstring& arguments);
    ~ConsoleSession(); // ends the program if it still runs, and leaves its console
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

    bool Started() const { return attached_; }
    // Everything on the console's screen: rows without their trailing blanks, a wrapped line joined again.
    // The console shows a tab as blanks.
    std::wstring Screen() const;
    // The screen holds `text`, blanks and line breaks aside: where a long line wraps depends on the
    // width of what is on it (a CJK character takes two cells).
    bool Shows(const std::wstring& text) const;
    // Waits until the screen shows `text` (a bound against a hang only); its last answer.
    bool WaitForScreen(const std::wstring& text) const;
    // Types `keys` as key presses; "\r" is Enter, "\x1a" Ctrl+Z.
    bool Type(const std::wstring& keys) const;
    // Ctrl+C (or Ctrl+Break) to every process of the console; this one ignores it.
    bool Interrupt(DWORD event = CTRL_C_EVENT) const;
    // The top-level windows the program's process has made, hidden ones too.
    std::size_t Windows() const;
    // Waits for the end; the exit code.
    DWORD Wait() const;

  private:
    base::FileHandle process_;
    DWORD id_ = 0;
    bool attached_ = false;
};
