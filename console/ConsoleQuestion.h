#pragma once
// The question before a folder goes, asked on the console: only "y" or "Y" is yes.

#include <string>

class ConsoleStream;

// True when the input is a console the question can be read from.
bool InputIsConsole();

enum class Answer { Yes, No, Stopped };
// Asks on `prompt` and reads one line from the console input; an empty line, any other answer and a closed
// input are no. Ctrl+C or Ctrl+Break while it waits is Stopped, and the stop is then requested (see
// ConsoleStop.h) whichever of the read and the handler saw it first.
Answer AskToDelete(const ConsoleStream& prompt, const std::wstring& folder);
