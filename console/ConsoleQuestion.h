#pragma once
// The question before a folder goes, asked on the console: only "y" or "Y" is yes.

#include <string>

class ConsoleStream;

// True when the input is a console the question can be read from.
bool InputIsConsole();
// Asks on `prompt` and reads one line from the console input; an empty line, any other answer, a closed
// input and Ctrl+C are all no.
bool AskToDelete(const ConsoleStream& prompt, const std::wstring& folder);
