// What a stored value means: decimal numbers (zero or not, with the user's decimal separator), the
// words True and False in any case, and nothing else.
#include "settings/SettingValue.h"
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace
{

// Table-driven checks of the parsers that turn stored text into a tick, a whole number or an
// extension's position. Each table pairs an input with an optional result, where an empty one
// means the text is refused, which is distinct from false or zero. Tick values are tried with a
// fixed point, a fixed comma and the user's own separator.
struct ValueCase {
    const char* text;
    std::optional<bool> meaning;
};

TEST(SettingValue, NumbersAndWordsWithAPointSeparator)
{
    // The digits before the exponent decide: 0E5 is false, 0.001 is true, and -1E400 is true
    // although it lies beyond a double's range. An exponent needs digits of its own, so 1E is
    // refused, and so are surrounding blanks.
    const ValueCase cases[] = {
        {"-1", true},   {"1", true},      {"2", true},      {"1E3", true},    {"0", false},       {"0.0", false},
        {"TRUE", true}, {"false", false}, {"True", true},   {"fAlSe", false}, {"yes", {}},        {"on", {}},
        {"", {}},       {"+1", true},     {"-0", false},    {"00", false},    {"0.001", true},    {".5", true},
        {"5.", true},   {"1e+3", true},   {"1E-3", true},   {"0E5", false},   {"-0.0e-7", false}, {".", {}},
        {"-", {}},      {"1E", {}},       {"E3", {}},       {"1,5", {}},      {"0x1", {}},        {"1 ", {}},
        {" 1", {}},     {"1.2.3", {}},    {"Truee", {}},    {"Tru", {}},      {"++1", {}},        {"1e3.5", {}},
        {"INF", {}},    {"NAN", {}},      {"-1E400", true}, {"$10", {}},
    };
    // The text is quoted in the failure message so that blanks, as in "1 ", can be seen.
    for (const auto& c : cases)
        EXPECT_EQ(c.meaning, ParseTickValue(c.text, ".")) << '"' << c.text << '"';
}

TEST(SettingValue, TheFractionFollowsTheGivenSeparator)
{
    // With a comma as separator, 0.0 is refused rather than read as zero.
    const ValueCase cases[] = {
        {"0,0", false}, {"1,5", true}, {"-0,25E2", true}, {"0.0", {}}, {"1.5", {}}, {",5", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.meaning, ParseTickValue(c.text, ",")) << '"' << c.text << '"';
}

TEST(SettingValue, TheUsersSeparatorIsTheOneUsed)
{
    std::string separator = UserDecimalSeparator();
    // An empty separator would turn the first input below into "00", which also parses as false,
    // and the test would pass without trying a separator.
    ASSERT_FALSE(separator.empty());
    EXPECT_EQ(std::optional<bool>(false), ParseTickValue("0" + separator + "0"));
    EXPECT_EQ(std::optional<bool>(true), ParseTickValue("2" + separator + "5E1"));
    // Always differs from the user's separator: a comma when that is a point, otherwise a point.
    const std::string other = separator == "." ? "," : ".";
    EXPECT_EQ(std::nullopt, ParseTickValue("0" + other + "0"));
}

// The pass count and the method list's choice: decimal digits alone.
TEST(SettingValue, WholeNumbersAreDigitsAlone)
{
    // Nine digits are the most accepted: 999999999 is read, 1000000000 is not. Leading zeros are
    // allowed here, so 007 gives 7.
    const std::pair<const char*, std::optional<unsigned>> cases[] = {
        {"0", 0u},          {"3", 3u},  {"35", 35u}, {"007", 7u}, {"999999999", 999999999u},
        {"1000000000", {}}, {"", {}},   {"-1", {}},  {"+1", {}},  {"1.0", {}},
        {"1E1", {}},        {" 1", {}}, {"1 ", {}},  {"x", {}},   {"0x1", {}},
        {"1,5", {}},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(number, ParseWholeNumber(text)) << '"' << text << '"';
}

// The keys of the extension list: "Ext" in any case and the number as the program writes it.
TEST(SettingValue, ExtensionKeysAreExtAndANumberWithoutLeadingZero)
{
    EXPECT_EQ("Ext1", ExtensionKey(1));
    EXPECT_EQ("Ext35", ExtensionKey(35));
    // Refusing Ext01 leaves one spelling of the digits for each number, so it can't collide with
    // Ext1. Zero is refused as numbering starts at 1, and so is the ten-digit Ext1234567890.
    const std::pair<const char*, std::optional<unsigned>> cases[] = {
        {"Ext1", 1u},  {"ext12", 12u}, {"EXT7", 7u},  {"Ext0", {}},  {"Ext01", {}}, {"Ext", {}},
        {"Ext1x", {}}, {"Ex1", {}},    {"Text1", {}}, {"Ext 1", {}}, {"Ext-1", {}}, {"Ext1234567890", {}},
    };
    for (const auto& [key, number] : cases)
        EXPECT_EQ(number, ExtensionKeyNumber(key)) << '"' << key << '"';
}

} // namespace
