#include "erase/ExtensionFilter.h"

#include <windows.h>

#include "base/SysUtils.h"

namespace
{

// The text from the last dot: "." for a name without one.
std::wstring_view Extension(std::wstring_view name)
{
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring_view(L".") : name.substr(dot);
}

} // namespace

ExtensionFilter::ExtensionFilter(const std::vector<std::wstring>& entries)
{
    for (const std::wstring& entry : entries) {
        std::wstring extension = EntryExtension(entry);
        if (!extension.empty() && !Matches(extension))
            extensions_.push_back(std::move(extension));
    }
}

std::wstring ExtensionFilter::EntryExtension(std::wstring_view entry)
{
    const size_t dot = entry.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring() : std::wstring(entry.substr(dot));
}

bool ExtensionFilter::Matches(std::wstring_view name) const
{
    const std::wstring_view extension = Extension(name);
    for (const std::wstring& wanted : extensions_)
        if (base::SameIgnoringCase(extension, wanted))
            return true;
    return false;
}
