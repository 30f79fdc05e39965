/*
 * Pins down the number parsing, splitting and ini reading that turn raw text into fields. The two
 * integer readers differ in how they treat stray characters: one rejects the whole text, the other
 * keeps the digits before them.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tickwire/time/ini_reader.h"
#include "tickwire/time/text_fields.h"

namespace tickwire {
namespace {

// Blanks are removed before the check, so "1 2" is 12, and a sign alone is no number. Values
// beyond 32 bits stop at the nearest limit rather than wrapping or failing.
TEST(TextFields, WholeTextIntegersRejectAnyStrayCharacter) {
    struct Case {
        std::string_view text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"21", 21},
        {"  7", 7},
        {"-5", -5},
        {"+5", 5},
        {"1 2", 12},
        {"- 3", -3},
        {"2a", std::nullopt},
        {"a2", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeTextInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextFields, LeadingIntegersStopAtTheFirstOtherCharacter) {
    struct Case {
        std::string_view text;
        int32_t value;
    };
    // Leading blanks and a sign are accepted, then digits up to the first other character, so "+4
    // 5" is 4 here. Without a digit the result is 0, which the caller cannot tell from a real
    // zero.
    const Case cases[] = {
        {"3", 3},
        {" \t-12x", -12},
        {"09", 9},
        {"x1", 0},
        {"", 0},
        {"+4 5", 4},
        {"12345678901", 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leadingInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextFields, SplittingKeepsOrDropsTheEmptyLastPiece) {
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(splitAll("a,,b,", ','), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(splitAll("", ','), (Pieces{""}));
    // The empty piece at the end goes, but the one between the commas stays, so field positions do
    // not shift.
    EXPECT_EQ(splitFields("a,,b,", ','), (Pieces{"a", "", "b"}));
    EXPECT_EQ(splitFields("", ','), (Pieces{}));
}

TEST(IniReader, ReadsSectionsKeysCommentsAndContinuations) {
    using Map = std::map<std::string, std::string>;
    struct Case {
        std::string_view what;
        std::string_view text;
        Map expected;
    };
    // Keys of the map are section, plus sign and name. A line without '=' after a value joins it
    // with a line break, while blank and remark-only lines add nothing.
    const Case cases[] = {
        {"key before any section", "a=1\n", Map{{"+a", "1"}}},
        {"trimmed key and value, comment dropped", "[S]\n  key \t=  value  # remark\r\n",
         Map{{"S+key", "value"}}},
        {"section name kept as written; [] changes nothing", "[ S ]\na=1\n[]\nb=2\n",
         Map{{" S +a", "1"}, {" S +b", "2"}}},
        {"continued value gets a line break per line", "[S]\nk=a,\nb\n# only a remark\nc\n\nz=9\n",
         Map{{"S+k", "a,\nb\nc"}, {"S+z", "9"}}},
        {"a line with '=' ends the value", "[S]\nk=a\nm=b\n", Map{{"S+k", "a"}, {"S+m", "b"}}},
        {"first value of a name wins", "[S]\nk=1\nk=2\n", Map{{"S+k", "1"}}},
        {"a section line ends the value instead of joining it", "[A]\nk=1\n[B]\nk=2\n",
         Map{{"A+k", "1"}, {"B+k", "2"}}},
        {"lines without '=' outside a value are ignored", "junk\n[S]\nk=v", Map{{"S+k", "v"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readIniFile(c.text, '#', '='), c.expected) << c.what;
}

}  // namespace
}  // namespace tickwire
