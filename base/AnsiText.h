#pragma once
// Text between the ANSI code page and UTF-16: the settings file's keys and values, registry paths and
// captions are 8-bit, while paths that must hold any name are UTF-16. UTF-8 is what goes to a file or
// pipe that must hold any name (the console program's output and report, a saved list).

#include <string>
#include <string_view>

namespace base
{

// 8-bit text of the ANSI code page in UTF-16.
std::wstring WidenAnsi(const std::string& text);

// UTF-16 text in the ANSI code page; a character outside it comes out as the code page's best fit or
// "?", so never pass a path through it.
std::string NarrowAnsi(const std::wstring& text);

// UTF-16 text in UTF-8; a lone surrogate comes out as U+FFFD.
std::string NarrowUtf8(std::wstring_view text);

} // namespace base
