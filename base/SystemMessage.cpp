/*
 * Turns system error codes and NT status values into text, with SystemMessage adding a numbered
 * fallback to what SystemMessageOrNothing finds.
 */
#include "base/SystemMessage.h"

#include <windows.h>

#include <cstdio>
#include <iterator>

namespace base
{

std::wstring SystemMessageOrNothing(unsigned long code)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the call stores a pointer to its own buffer in `text`, hence the cast;
    // on failure `text` stays null.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text ? text : L"";
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}

std::wstring SystemMessage(unsigned long code)
{
    std::wstring message = SystemMessageOrNothing(code);
    return message.empty() ? L"error " + std::to_wstring(code) : message;
}

std::wstring StatusNumber(long status)
{
    wchar_t number[16];
    // The eight digits, "0x" and the NUL take 11 of the 16 places.
    std::swprintf(number, std::size(number), L"0x%08lX", static_cast<unsigned long>(status));
    return number;
}

} // namespace base
