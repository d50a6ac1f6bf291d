#include "vcl/TextFit.h"

namespace vcl
{

namespace
{

int TextWidth(HDC dc, const std::wstring& text)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace

std::wstring CutInTheMiddle(HDC dc, const std::wstring& text, int width)
{
    if (TextWidth(dc, text) <= width)
        return text;
    const size_t slash = text.rfind(L'\\');
    const std::wstring tail = slash == std::wstring::npos ? std::wstring() : text.substr(slash);
    const std::wstring head = text.substr(0, text.size() - tail.size());
    const std::wstring ellipsis = L"\x2026";
    // The longest start of `head` that fits before the ellipsis and the tail.
    size_t low = 0, high = head.size();
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        if (TextWidth(dc, head.substr(0, mid) + ellipsis + tail) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // A start that ends inside a surrogate pair loses the pair's first half.
    if (low > 0 && IS_HIGH_SURROGATE(head[low - 1]))
        --low;
    return head.substr(0, low) + ellipsis + tail;
}

} // namespace vcl
