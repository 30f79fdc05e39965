/*
 * Checks each record case by writing, rereading and truncating; the last two start from the
 * expected bytes, not a fresh write.
 */
#include "app/DataBase/tests/trading/record_cases.h"

namespace quillon {

TEST_P(RecordBytes, WritesTheFieldsInOrder) {
    EXPECT_EQ(GetParam().write(), GetParam().expected);
}

TEST_P(RecordBytes, ReadsBackWhatItWrites) {
    EXPECT_EQ(GetParam().reread(GetParam().expected), GetParam().expected);
}

TEST_P(RecordBytes, ABodyCutShortFailsWithTheReadersError) {
    const RecordCase& c = GetParam();
    // A cut longer than the body would form an invalid iterator range.
    ASSERT_GE(c.expected.size(), c.cut);
    const Bytes cut(c.expected.begin(), c.expected.end() - static_cast<std::ptrdiff_t>(c.cut));
    EXPECT_TRUE(c.failsShort(cut));
}

}  // namespace quillon
