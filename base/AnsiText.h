#pragma once
// Text between the ANSI code page and UTF-16: the settings file's keys and values, registry paths and
// captions are 8-bit, while paths that must hold any name are UTF-16.

#include <string>

namespace base
{

// 8-bit text of the ANSI code page in UTF-16.
std::wstring WidenAnsi(const std::string& text);

// UTF-16 text in the ANSI code page; a character outside it comes out as the code page's best fit or
// "?", so never pass a path through it.
std::string NarrowAnsi(const std::wstring& text);

} // namespace base
