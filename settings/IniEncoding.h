#pragma once
// The encoding of a settings file's bytes, as the profile calls tell it: a file that starts with a
// byte-order mark is UTF-8 or UTF-16 (either byte order), any other is text of the ANSI code page. A
// save writes the file back in the encoding it found (a new file in the ANSI code page), so a file a
// user saved as Unicode stays readable.

#include <string>
#include <string_view>

enum class IniEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

IniEncoding DetectIniEncoding(std::string_view bytes);

// The file's text in the 8-bit form IniText holds: ANSI text as it is, byte for byte; any other as UTF-8
// without its mark.
std::string DecodeIni(std::string_view bytes, IniEncoding encoding);

// 8-bit text of the ANSI code page (the keys and values the program writes) in that 8-bit form, and
// back (a character outside the code page comes back as its best fit or "?").
std::string AnsiToIni(std::string_view ansi, IniEncoding encoding);
std::string IniToAnsi(std::string_view text, IniEncoding encoding);

// The 8-bit form back into the file's bytes, its mark first.
std::string EncodeIni(std::string_view text, IniEncoding encoding);
