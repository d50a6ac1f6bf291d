#include "base/ExtensionEntry.h"

#include "base/SysUtils.h"

#include <windows.h>

ExtensionEntry ParseExtensionEntry(std::wstring_view typed)
{
    std::wstring text = base::Trim(std::wstring(typed));
    if (text.size() >= 2 && text[0] == L'*' && text[1] == L'.')
        text.erase(0, 1); // "*.tmp" is how Windows users write ".tmp"
    if (text.empty() || text == L"*")
        return {{}, EntryRefusal::Empty};
    if (text.find_first_of(L"\\/") != std::wstring::npos)
        return {{}, EntryRefusal::Separator};
    if (text.find_first_of(L"*?") != std::wstring::npos)
        return {{}, EntryRefusal::Wildcard};
    if (text.find_first_of(L":\"<>|") != std::wstring::npos)
        return {{}, EntryRefusal::Character};
    const size_t dot = text.rfind(L'.');
    std::wstring extension = dot == std::wstring::npos ? L"." + text : text.substr(dot);
    // Small letters the same way on every system (the filter compares without regard to case anyway).
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, extension.data(), static_cast<int>(extension.size()),
                  extension.data(), static_cast<int>(extension.size()), nullptr, nullptr, 0);
    return {std::move(extension), EntryRefusal::None};
}
