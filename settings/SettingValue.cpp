/*
 * Turns the text of a stored option into a tick state or a whole number, or into nothing when the
 * text as a whole does not fit. ParseTickValue tries a number first and the words after it. Only
 * whether the number is zero matters, so its size is never computed and cannot overflow. The
 * decimal separator comes from the user's locale unless the caller passes one.
 */
#include "settings/SettingValue.h"

#include <windows.h>

#include <cctype>

namespace
{

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// A decimal number: true when it is one, with nonZero telling whether any digit of its mantissa is
// not 0 (the exponent cannot make a number zero).
bool ParseDecimal(const std::string& text, const std::string& separator, bool& nonZero)
{
    size_t i = 0, n = text.size();
    nonZero = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++digits)
        nonZero |= text[i] != '0';
    if (!separator.empty() && text.compare(i, separator.size(), separator) == 0) {
        i += separator.size();
        for (; i < n && IsDigit(text[i]); ++i, ++digits)
            nonZero |= text[i] != '0';
    }
    // Digits on both sides of the separator count together: with "." as separator, "5." and ".5"
    // pass, while "." and "-" do not.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over, a trailing blank included, makes the text no number.
    return i == n;
}

} // namespace

std::optional<bool> ParseTickValue(const std::string& text, const std::string& decimalSeparator)
{
    bool nonZero = false;
    if (ParseDecimal(text, decimalSeparator, nonZero))
        return nonZero;
    if (EqualsNoCase(text, "True"))
        return true;
    if (EqualsNoCase(text, "False"))
        return false;
    return std::nullopt;
}

std::optional<bool> ParseTickValue(const std::string& text)
{
    return ParseTickValue(text, UserDecimalSeparator());
}

std::string UserDecimalSeparator()
{
    char buffer[8] = {}; // the system allows up to four characters and the NUL
    int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer);
    // The length counts the NUL, so "," answers 2; 0 is a failure and 1 an empty separator.
    if (length <= 1)
        return ".";
    return std::string(buffer, static_cast<size_t>(length - 1));
}

std::optional<unsigned> ParseWholeNumber(const std::string& text)
{
    // Nine digits always fit, while ten could pass 4294967295 and wrap.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    unsigned number = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return number;
}
