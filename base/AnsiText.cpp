/*
 * Each conversion asks the system for the length, makes a string of that size and calls again to
 * fill it; both narrowing functions share one helper and differ only in the code page.
 */
#include "base/AnsiText.h"

#include <windows.h>

namespace base
{

std::wstring WidenAnsi(const std::string& text)
{
    if (text.empty())
        return {};
    // The length is passed explicitly, so the size counts no terminator and embedded nulls are
    // converted too.
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(size > 0 ? static_cast<size_t>(size) : 0, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

namespace
{

std::string Narrow(std::wstring_view text, UINT codePage)
{
    // The system call fails on a length of zero, so empty text is answered before it.
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    // A failed sizing call gives 0, and the caller gets an empty string, the same as for empty
    // input.
    std::string narrow(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                            nullptr);
    return narrow;
}

} // namespace

std::string NarrowAnsi(const std::wstring& text)
{
    return Narrow(text, CP_ACP);
}

std::string NarrowUtf8(std::wstring_view text)
{
    return Narrow(text, CP_UTF8);
}

} // namespace base
