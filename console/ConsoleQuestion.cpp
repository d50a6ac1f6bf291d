#include "console/ConsoleQuestion.h"

#include "base/BidiControls.h"
#include "console/ConsoleStop.h"
#include "console/ConsoleStream.h"

#include <windows.h>

namespace
{

// One line from the console, up to Enter; false when Ctrl+C or Ctrl+Break ended the wait. With line
// processing on, Windows ends the read for Ctrl+C itself (ERROR_OPERATION_ABORTED, nothing read, perhaps
// before the handler has run); the handler cancels it otherwise (ConsoleStop.cpp).
bool ReadAnswer(std::wstring& line)
{
    const PendingQuestion pending;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    wchar_t buffer[256];
    for (;;) {
        if (StopRequested()) // a stop that came before the read began: the handler finds nothing to cancel
            return false;
        DWORD read = 0;
        SetLastError(ERROR_SUCCESS);
        const BOOL done = ReadConsoleW(input, buffer, static_cast<DWORD>(std::size(buffer)), &read, nullptr);
        if (GetLastError() == ERROR_OPERATION_ABORTED)
            return false;
        if (!done || read == 0) // a closed input
            return !StopRequested();
        // Line input: the console returns once Enter is pressed; the line ends in CR LF.
        line.append(buffer, read);
        if (line.find(L'\n') != std::wstring::npos)
            return true;
    }
}

} // namespace

bool InputIsConsole()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

Answer AskToDelete(const ConsoleStream& prompt, const std::wstring& folder)
{
    // Characters that would reorder the name on the screen are written out: what is confirmed reads as
    // what goes.
    prompt.Write(L"Delete \"" + base::WithBidiControlsShown(folder) +
                 L"\" and everything in it? This cannot be undone. [y/N] ");
    std::wstring line;
    const bool answered = ReadAnswer(line);
    const std::size_t end = line.find_first_of(L"\r\n");
    if (end != std::wstring::npos)
        line.resize(end);
    else
        prompt.Write(L"\r\n"); // a closed input or a stop: the next line starts on its own
    if (!answered || StopRequested()) {
        RequestStop();
        return Answer::Stopped;
    }
    return line == L"y" || line == L"Y" ? Answer::Yes : Answer::No;
}
