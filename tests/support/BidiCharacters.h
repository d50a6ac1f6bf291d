#pragma once
// The characters that reorder the text around them on the screen, each with how the program writes it
// out wherever it asks about a path.

struct BidiCharacter {
    wchar_t ch;
    const wchar_t* shown;
};

inline constexpr BidiCharacter kBidiCharacters[] = {
    {L'\u061C', L"<U+061C>"}, // Arabic letter mark
    {L'\u200E', L"<U+200E>"}, // left-to-right mark
    {L'\u200F', L"<U+200F>"}, // right-to-left mark
    {L'\u202A', L"<U+202A>"}, // left-to-right embedding
    {L'\u202B', L"<U+202B>"}, // right-to-left embedding
    {L'\u202C', L"<U+202C>"}, // pop directional formatting
    {L'\u202D', L"<U+202D>"}, // left-to-right override
    {L'\u202E', L"<U+202E>"}, // right-to-left override
    {L'\u2066', L"<U+2066>"}, // left-to-right isolate
    {L'\u2067', L"<U+2067>"}, // right-to-left isolate
    {L'\u2068', L"<U+2068>"}, // first strong isolate
    {L'\u2069', L"<U+2069>"}, // pop directional isolate
};
