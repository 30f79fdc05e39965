/*
 * Checks what a decimal text field ends up holding after each edit, and the character filters that
 * sit beside that formatter. A table of edits drives one parameterized test: a row gives the value
 * before an edit, the value the edit proposes and the value that must come out. The plain tests
 * then chain several edits, call the static number helpers directly and run the filters on a pair
 * of values. No window is created.
 */
#include <gtest/gtest.h>

#include "app/UI/common/inputs/double_text_input_formatter.h"
#include "app/UI/common/inputs/text_editing_value.h"

namespace quillon {
namespace {

// Base and extent are both the caret, so nothing is selected. Rows that need a range spell out
// text, base and extent instead, as {"12", 0, 2} does.
TextEditingValue at(const char* text, int caret) {
    return TextEditingValue::collapsed(QString::fromUtf8(text), caret);
}

// The formatter may answer with the proposal, with the value before it, or with a completed text
// such as "0." for a lone point, so the expected value is written out in full.
struct EditCase {
    const char* name;
    int decimals;
    TextEditingValue before;
    TextEditingValue proposed;
    TextEditingValue expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(FormatEdit, KeepsProposedPreviousOrCompletedValue) {
    const EditCase& c = GetParam();
    const TextEditingValue got =
        DoubleTextInputFormatter(c.decimals).formatEditUpdate(c.before, c.proposed);
    EXPECT_EQ(got.text, c.expected.text);
    EXPECT_EQ(got.selectionBase, c.expected.selectionBase);
    EXPECT_EQ(got.selectionExtent, c.expected.selectionExtent);
}

// One row per rule, in the order the rules are tried, then the cases around
// them.
const EditCase kEdits[] = {
    {"EmptyGivesEmptyWithoutSelection", 2, at("5", 1), at("", 0), {}},
    {"LonePointBecomesZeroPoint", 2, at("", 0), at(".", 1), at("0.", 2)},
    {"LonePointAfterSelectAll", 2, {"12", 0, 2}, at(".", 1), at("0.", 2)},
    {"LonePointRefusedWithoutDecimals", 0, at("", 0), at(".", 1), at("", 0)},
    {"LeadingMinusRefused", 2, at("", 0), at("-", 1), at("", 0)},
    {"LeadingMinusBeforeNumberRefused", 2, at("3", 0), at("-3", 1), at("3", 0)},
    {"PasteOfLettersRefused", 2, at("1", 1), at("1abc", 4), at("1", 1)},
    {"TwoPointsRefused", 2, at("1.2", 3), at("1.2.3", 5), at("1.2", 3)},
    {"ExponentRefused", 2, at("1", 1), at("1e5", 3), at("1", 1)},
    {"LeadingPlusRefused", 2, at("", 0), at("+1", 2), at("", 0)},
    {"BlankRefused", 2, at("1", 1), at("1 ", 2), at("1", 1)},
    {"ThirdDecimalRefusedCaretStays", 2, at("1.23", 2), at("1.243", 3), at("1.23", 2)},
    {"PreviousCaretIsEndOfItsSelection", 2, {"1.23", 3, 1}, at("1.234", 5), at("1.23", 3)},
    {"TrailingPointRefusedWithoutDecimals", 0, at("12", 2), at("12.", 3), at("12", 2)},
    {"ThreeDecimalsAccepted", 3, at("0.12", 4), at("0.125", 5), at("0.125", 5)},
    {"FourthDecimalRefused", 3, at("0.125", 5), at("0.1255", 6), at("0.125", 5)},
    {"TrailingPointAcceptedWithDecimals", 2, at("1", 1), at("1.", 2), at("1.", 2)},
    {"LeadingPointNumberAccepted", 2, at("5", 0), at(".5", 1), at(".5", 1)},
    {"CaretAtEndOfProposedSelection", 2, at("12", 1), {"132", 2, 1}, at("132", 2)},
    {"DeletingLastCharacterLeavesEmpty", 2, at("7", 1), at("", 0), {}},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants each one once,
// so a row's name can hold no spaces.
std::string caseName(const ::testing::TestParamInfo<EditCase>& row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, FormatEdit, ::testing::ValuesIn(kEdits), caseName);

TEST(DoubleTextInputFormatter, TypingADecimalNumberStepByStep) {
    const DoubleTextInputFormatter two(2);
    // Each result becomes the previous value of the next edit, as in a real field. A wrong answer
    // at "1." would therefore carry on into the later steps.
    TextEditingValue value;
    for (const char* typed : {"1", "1.", "1.2", "1.23"}) {
        const TextEditingValue proposed = at(typed, static_cast<int>(strlen(typed)));
        value = two.formatEditUpdate(value, proposed);
        EXPECT_EQ(value, proposed) << typed;
    }
    // A third decimal is refused, so the text falls back to "1.23" and the caret to 4, where the
    // last accepted edit left it.
    value = two.formatEditUpdate(value, at("1.234", 5));
    EXPECT_EQ(value, at("1.23", 4));
}

TEST(DoubleTextInputFormatter, DecimalsCountedUpToTheNextPoint) {
    struct Row {
        const char* text;
        int digits;
    };
    // -1 (no point at all) is kept apart from 0 (a point with nothing after it). In "1.2.345" only
    // the 2 between the points counts.
    for (const Row& row : {Row{"12", -1}, Row{"1.", 0}, Row{"1.25", 2}, Row{".125", 3},
                           Row{"1.2.345", 1}, Row{"..", 0}}) {
        EXPECT_EQ(DoubleTextInputFormatter::getValueDigit(row.text), row.digits) << row.text;
    }
}

TEST(DoubleTextInputFormatter, NumbersAreDigitsWithAtMostOnePoint) {
    EXPECT_EQ(DoubleTextInputFormatter::str2Float("12.5"), 12.5);
    EXPECT_EQ(DoubleTextInputFormatter::str2Float("5."), 5.0);
    EXPECT_EQ(DoubleTextInputFormatter::str2Float(".5"), 0.5);
    // The last entry is a full-width digit one, which is a digit in Unicode but must not count as
    // one here.
    for (const char* bad : {"", ".", "1.2.3", " 1", "+1", "-1", "1e3", "nan", "inf", "１"})
        EXPECT_FALSE(DoubleTextInputFormatter::str2Float(QString::fromUtf8(bad))) << bad;
}

TEST(TextInputFilters, DropCharactersAndKeepTheCaretOnTheSameText) {
    const TextEditingValue none;
    // Caret 4 stands behind the 2; of the four characters before it only two digits survive, so it
    // moves to 2.
    const TextEditingValue digits = text_input::digitsOnly()(none, at("a1b2c", 4));
    EXPECT_EQ(digits, at("12", 2));
    const TextEditingValue blanks = text_input::denyWhitespace()(none, at("rb 24\t05", 8));
    EXPECT_EQ(blanks, at("rb2405", 6));
}

TEST(TextInputFilters, AFullTextTakesNoMoreAndALongPasteIsCut) {
    const auto limit = text_input::lengthLimit(4);
    EXPECT_EQ(limit(at("123", 3), at("1234", 4)), at("1234", 4));
    // The text is already full, so the inserted 5 is refused whole: the result is not cut to
    // "1253", and the caret returns to 2.
    EXPECT_EQ(limit(at("1234", 2), at("12534", 3)), at("1234", 2));
    EXPECT_EQ(limit(at("", 0), at("123456", 6)), at("1234", 4));
    // A negative limit means no limit.
    EXPECT_EQ(text_input::lengthLimit(-1)(at("", 0), at("123456", 6)), at("123456", 6));
}

}  // namespace
}  // namespace quillon
