/*
 * Recognises a settings file's encoding from its first bytes and converts between the file's
 * bytes, the 8-bit text IniText works on, and ANSI text. DetectIniEncoding comes first, and its
 * answer goes to the other functions, so that the mark DecodeIni takes off is the one EncodeIni
 * puts back. Conversions between code pages go through UTF-16, which the Windows calls have on one
 * side. A conversion that Windows refuses gives an empty string, not an error.
 */
#include "settings/IniEncoding.h"

#include <windows.h>

namespace
{

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// The first call only measures and the second fills a buffer of that size. The length is passed
// explicitly, so no NUL is added and one inside the text is kept.
std::wstring ToWide(std::string_view text, UINT codePage)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string FromWide(std::wstring_view wide, UINT codePage)
{
    // The Windows call treats a length of 0 as an error.
    if (wide.empty())
        return {};
    const int size =
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                            nullptr);
    return text;
}

// UTF-16 code units from bytes in either order (a last odd byte is no unit).
std::wstring Utf16Units(std::string_view bytes, bool bigEndian)
{
    std::wstring wide(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        // Bytes 41 00 in little-endian order and 00 41 in big-endian order both give the unit
        // 0x0041. The unsigned casts keep a byte such as 0xE9 from being sign-extended into the
        // other half.
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        wide[i] = static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return wide;
}

std::string Utf16Bytes(std::wstring_view wide, bool bigEndian)
{
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (wchar_t unit : wide) {
        const auto high = static_cast<char>((unit >> 8) & 0xFF);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

IniEncoding DetectIniEncoding(std::string_view bytes)
{
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark)
        return IniEncoding::Utf8;
    if (bytes.substr(0, kUtf16LeMark.size()) == kUtf16LeMark)
        return IniEncoding::Utf16Le;
    if (bytes.substr(0, kUtf16BeMark.size()) == kUtf16BeMark)
        return IniEncoding::Utf16Be;
    return IniEncoding::Ansi;
}

// The encoding must be the one DetectIniEncoding found for these bytes, because the mark's length
// is cut off without looking. UTF-8 is not converted, so even malformed bytes survive a load and
// save.
std::string DecodeIni(std::string_view bytes, IniEncoding encoding)
{
    switch (encoding) {
    case IniEncoding::Utf8:
        return std::string(bytes.substr(kUtf8Mark.size()));
    case IniEncoding::Utf16Le:
    case IniEncoding::Utf16Be:
        // Both UTF-16 marks are two bytes long, so one length serves either order.
        return FromWide(Utf16Units(bytes.substr(kUtf16LeMark.size()), encoding == IniEncoding::Utf16Be), CP_UTF8);
    case IniEncoding::Ansi:
        break;
    }
    return std::string(bytes);
}

// With code page 1252, 0xE9 becomes the UTF-8 bytes C3 A9 for a Unicode file and stays 0xE9 for an
// ANSI one.
std::string AnsiToIni(std::string_view ansi, IniEncoding encoding)
{
    return encoding == IniEncoding::Ansi ? std::string(ansi) : FromWide(ToWide(ansi, CP_ACP), CP_UTF8);
}

std::string IniToAnsi(std::string_view text, IniEncoding encoding)
{
    return encoding == IniEncoding::Ansi ? std::string(text) : FromWide(ToWide(text, CP_UTF8), CP_ACP);
}

std::string EncodeIni(std::string_view text, IniEncoding encoding)
{
    switch (encoding) {
    case IniEncoding::Utf8:
        return std::string(kUtf8Mark) + std::string(text);
    case IniEncoding::Utf16Le:
        return std::string(kUtf16LeMark) + Utf16Bytes(ToWide(text, CP_UTF8), false);
    case IniEncoding::Utf16Be:
        return std::string(kUtf16BeMark) + Utf16Bytes(ToWide(text, CP_UTF8), true);
    case IniEncoding::Ansi:
        break;
    }
    return std::string(text);
}
