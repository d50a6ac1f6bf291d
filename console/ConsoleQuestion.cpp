#include "console/ConsoleQuestion.h"

#include "base/BidiControls.h"
#include "console/ConsoleStream.h"

#include <windows.h>

bool InputIsConsole()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

bool AskToDelete(const ConsoleStream& prompt, const std::wstring& folder)
{
    // Characters that would reorder the name on the screen are written out: what is confirmed reads as
    // what goes.
    prompt.Write(L"Delete \"" + base::WithBidiControlsShown(folder) +
                 L"\" and everything in it? This cannot be undone. [y/N] ");
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring line;
    wchar_t buffer[256];
    DWORD read = 0;
    // Line input: the console returns once Enter is pressed; the line ends in CR LF.
    while (ReadConsoleW(input, buffer, static_cast<DWORD>(std::size(buffer)), &read, nullptr) && read > 0) {
        line.append(buffer, read);
        if (line.find(L'\n') != std::wstring::npos)
            break;
    }
    const std::size_t end = line.find_first_of(L"\r\n");
    if (end != std::wstring::npos)
        line.resize(end);
    else
        prompt.Write(L"\r\n"); // a closed input or Ctrl+C: the next line starts on its own
    return line == L"y" || line == L"Y";
}
