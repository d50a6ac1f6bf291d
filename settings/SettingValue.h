#pragma once
// What a stored option value means: a decimal number (zero or not) or the words True/False.

#include <optional>
#include <string>

// Ticked for a decimal number other than zero or "True", not ticked for a number equal to zero or
// "False" (the words in any letter case). A number has an optional sign, digits with an optional
// fraction after decimalSeparator, and an optional exponent (E or e, optional sign, digits).
// Anything else, the empty text included, means nothing.
std::optional<bool> ParseTickValue(const std::string& text, const std::string& decimalSeparator);

// The same with the user's decimal separator.
std::optional<bool> ParseTickValue(const std::string& text);

// The user's decimal separator ("." when the system gives none).
std::string UserDecimalSeparator();

// A whole number written in decimal digits alone (no sign, blank or separator), up to 999999999;
// nothing for anything else.
std::optional<unsigned> ParseWholeNumber(const std::string& text);
