#pragma once
// Characters that change the order in which the text around them is drawn (embeddings, overrides,
// isolates and marks). A name holding one can read on the screen as another name, "C:\Users\<U+202E>txt.exe"
// as "C:\Users\exe.txt": wherever the program asks about a path, they are written out, so what the user
// confirms reads as what it is. Only what is shown changes, never the path that is used.

#include <string>

namespace base
{

// U+061C, U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069.
bool IsBidiControl(wchar_t ch);

// `text` with each such character written as "<U+202E>" (four upper-case hex digits); the rest as it is.
std::wstring WithBidiControlsShown(const std::wstring& text);

} // namespace base
