#pragma once
// What the system itself says for an NT status: the Windows error it maps to, in FormatMessageW's words
// (Wine's words under Wine), without the line end.

#include <windows.h>

#include <string>

extern "C" __declspec(dllimport) ULONG NTAPI RtlNtStatusToDosError(LONG status);

inline std::wstring SystemSentenceForError(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring sentence = text ? text : L"";
    LocalFree(text);
    while (!sentence.empty() && (sentence.back() == L'\n' || sentence.back() == L'\r' || sentence.back() == L' '))
        sentence.pop_back();
    return sentence;
}
