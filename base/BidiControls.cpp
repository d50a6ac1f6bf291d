/*
 * Copies text in one pass, writing each direction control as eight visible characters.
 */
#include "base/BidiControls.h"

namespace base
{

bool IsBidiControl(wchar_t ch)
{
    return ch == 0x061C || ch == 0x200E || ch == 0x200F || (ch >= 0x202A && ch <= 0x202E) ||
           (ch >= 0x2066 && ch <= 0x2069);
}

std::wstring WithBidiControlsShown(const std::wstring& text)
{
    std::wstring shown;
    shown.reserve(text.size());
    for (const wchar_t ch : text) {
        if (!IsBidiControl(ch)) {
            shown += ch;
            continue;
        }
        shown += L"<U+";
        // Takes the hex digits from the highest down: 0x202E at shifts 12, 8, 4 and 0 gives 2, 0,
        // 2, E.
        for (int shift = 12; shift >= 0; shift -= 4)
            shown += L"0123456789ABCDEF"[(ch >> shift) & 0xF];
        shown += L'>';
    }
    return shown;
}

} // namespace base
