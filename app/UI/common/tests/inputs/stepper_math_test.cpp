/*
 * Checks the arithmetic behind the up and down arrows of number fields, from text to text, and the
 * rounding used to write a number with fixed decimals. Both tests walk a table of rows, and a step
 * that must leave the field alone is told from a result by an empty optional.
 */
#include <gtest/gtest.h>

#include "app/UI/common/inputs/stepper_math.h"

namespace quillon {
namespace {

// An empty, zero or negative text starts from the fallback: "0" with 3500 and step 0.2 gives
// 3500.2 up and 3500.0 down. A step of 0 means one unit of the last decimal, so "1.25" with two
// digits goes to 1.26.
struct StepCase {
    const char* text;
    const char* fallback;
    double step;
    int digits;
    const char* up;    // null: no change
    const char* down;  // null: no change
};

// With no decimals the step up lands on a multiple of the step: 23 + 10 = 33 becomes 40, while
// down is plainly 13. Down stops at zero, so 1.2 less 5 gives "0.0".
TEST(StepperMath, StepsUpAndDownAsTheFieldsDo) {
    const StepCase cases[] = {
        {"23", "", 10, 0, "40", "13"},
        {"1.2", "", 0.5, 1, "1.7", "0.7"},
        {"1.2", "", 5, 1, "6.6", "0.0"},
        {"6.6", "", 5, 1, "11.9", "1.6"},
        {"0", "3500", 0.2, 1, "3500.2", "3500.0"},
        {"3500.2", "3500", 0.2, 1, "3500.4", "3500.0"},
        {"1.25", "", 0, 2, "1.26", "1.24"},
        {"0.01", "", 0, 2, "0.02", "0.00"},
        {"0.00", "", 0, 2, "0.01", "0.00"},
        {"0.00", "7.5", 0, 2, "7.51", "7.50"},
        {"3", "", 5, 0, "10", "0"},
        {"0", "12", 5, 0, "20", "12"},
        {"", "", 1, 0, "1", "0"},
        {"", "", 0, 0, "1", "0"},
        {"9999999.99", "", 0.01, 2, "10000000.00", "9999999.98"},
        // A negative text (only updateText can bring one) starts from the fallback.
        {"-4", "2", 1, 0, "3", "2"},
        // Not a number: nothing happens.
        {"abc", "", 1, 0, nullptr, nullptr},
        {"0", "abc", 1, 0, nullptr, nullptr},
        // The fallback is only read where it is used.
        {"5", "abc", 1, 0, "6", "4"},
    };
    for (const StepCase& c : cases) {
        const auto up = stepper::stepUp(c.text, c.fallback, c.step, c.digits);
        const auto down = stepper::stepDown(c.text, c.fallback, c.step, c.digits);
        SCOPED_TRACE(::testing::Message() << c.text << " fallback " << c.fallback << " step "
                                          << c.step << " digits " << c.digits);
        // Asserted first, so that below a present result implies a non-null expected text.
        ASSERT_EQ(up.has_value(), c.up != nullptr);
        ASSERT_EQ(down.has_value(), c.down != nullptr);
        if (up) {
            EXPECT_EQ(up->toStdString(), c.up);
        }
        if (down) {
            EXPECT_EQ(down->toStdString(), c.down);
        }
    }
}

// Exact halves move away from zero, so 2.5 gives 3 and -1.5 gives -2. A value that rounds to zero
// loses its minus sign, as -0.004 does.
TEST(StepperMath, FixedDecimalsRoundAnExactHalfUp) {
    struct Row {
        double value;
        int digits;
        const char* text;
    };
    const Row rows[] = {{0.125, 2, "0.13"}, {0.5, 0, "1"},        {2.5, 0, "3"},
                        {1.005, 2, "1.00"},  // 1.005 is stored just below the half
                        {9.995, 2, "9.99"}, {9.9951, 2, "10.00"}, {3500, 1, "3500.0"},
                        {0, 3, "0.000"},    {-0.004, 2, "0.00"},  {-1.5, 0, "-2"}};
    for (const Row& row : rows)
        EXPECT_EQ(stepper::toFixed(row.value, row.digits).toStdString(), row.text) << row.value;
}

}  // namespace
}  // namespace quillon
