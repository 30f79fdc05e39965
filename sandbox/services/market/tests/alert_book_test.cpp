/*
 * Checks how AlertBook stores and fires alerts, then the bytes alerts travel as. The firing tests
 * move time by hand: a fire call takes a quote, the previous moment and the current one, and
 * returns pairs of user and alert. Calls within a test build on one another, because an alert's
 * count carries over to the next call.
 */
#include <gtest/gtest.h>

#include "sandbox/services/body.h"
#include "sandbox/services/market/alert_book.h"

namespace quillon::sandbox {
namespace {

// Only the code and the last price are set; the rest of the quote keeps its defaults.
SimQuote at(const std::string& code, std::int64_t last) {
    SimQuote q;
    q.codeMarket = code;
    q.last = last;
    return q;
}

TEST(AlertBook, EachUserKeepsTheirOwnAlerts) {
    AlertBook book;
    book.upsert(1, {0, 7, "a.SHF", 0, 100, 1, "first"});
    book.upsert(2, {0, 7, "a.SHF", 0, 200, 0, "other user"});
    // The same user and id replace the stored alert, so user 1 ends with two alerts, not three.
    book.upsert(1, {0, 7, "a.SHF", 0, 300, 0, "changed"});
    book.upsert(1, {0, 8, "b.SHF", 0, 5, 1, ""});
    ASSERT_EQ(book.list(1).size(), 2u);
    EXPECT_EQ(book.list(1)[0].remark, "changed");
    EXPECT_EQ(book.list(2)[0].value, 200);
    const std::uint32_t ids[] = {8, 9};
    // Id 9 was never stored, so the answer names 8 alone.
    EXPECT_EQ(book.remove(1, ids), std::vector<std::uint32_t>{8});
    EXPECT_EQ(book.list(1).size(), 1u);
    book.clear(1);
    EXPECT_TRUE(book.list(1).empty());
    EXPECT_EQ(book.list(2).size(), 1u);
}

TEST(AlertBook, PriceAlertsFireOnceWhenTheirSideIsReached) {
    AlertBook book;
    book.upsert(1, {0, 1, "a.SHF", 0, 100, 1, "above"});
    book.upsert(1, {0, 2, "a.SHF", 0, 90, 0, "below"});
    EXPECT_TRUE(book.fire(at("a.SHF", 95), 0, 1).empty());
    // Touching the limit is enough: 100 fires the alert set at 100, while 95 lay between the two
    // limits.
    auto fired = book.fire(at("a.SHF", 100), 1, 2);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, 1u);
    EXPECT_EQ(fired[0].second.id, 1u);
    EXPECT_EQ(fired[0].second.count, 1);
    EXPECT_TRUE(book.fire(at("a.SHF", 120), 2, 3).empty());  // already fired
    fired = book.fire(at("a.SHF", 90), 3, 4);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].second.id, 2u);
    EXPECT_TRUE(book.fire(at("b.SHF", 1), 4, 5).empty());
}

TEST(AlertBook, TimeAlertsFireWhenTheClockPassesTheirTimeUntilTheTotal) {
    AlertBook book;
    // 09:30:00 in Beijing, twice.
    book.upsert(1, {0, 3, "a.SHF", 93000, 2, 2, ""});
    // 1718064000 is 08:00 in Beijing.
    const std::int64_t day = 1718064000 - 8 * 3600;  // midnight in Beijing
    const std::int64_t nineThirty = day + 9 * 3600 + 30 * 60;
    EXPECT_TRUE(book.fire(at("a.SHF", 1), nineThirty - 10, nineThirty - 1).empty());
    EXPECT_EQ(book.fire(at("a.SHF", 1), nineThirty - 1, nineThirty).size(), 1u);
    // The interval leaves out its start and includes its end, so two adjoining steps do not both
    // fire for the same second.
    EXPECT_TRUE(book.fire(at("a.SHF", 1), nineThirty, nineThirty + 1).empty());
    EXPECT_EQ(book.fire(at("a.SHF", 1), nineThirty + 86399, nineThirty + 86400).size(), 1u);
    // The time comes round on a third day, but the total of 2 is used up.
    EXPECT_TRUE(
        book.fire(at("a.SHF", 1), nineThirty + 2 * 86400 - 1, nineThirty + 2 * 86400).empty());
    EXPECT_EQ(book.list(1)[0].count, 2);
}

TEST(AlertMessages, RecordsReadAsTheTerminalWritesThem) {
    BodyWriter w(10017);
    w.u16(22).u8(0).u32(42).u32(9).str("a.SHF").u32(0).i64(3700'000000).u8(1).str("破");
    std::uint32_t user = 0;
    const auto alert = alerts::readFull(w.bytes(), 4, &user);
    ASSERT_TRUE(alert);
    EXPECT_EQ(user, 42u);
    EXPECT_EQ(*alert, (SimAlert{0, 9, "a.SHF", 0, 3700'000000, 1, "破"}));

    BodyWriter bad(10017);
    bad.u16(22).u8(0).u32(42).u32(9).str("a.SHF").u32(0).i64(1).u8(3).str("");
    EXPECT_FALSE(alerts::readFull(bad.bytes(), 4));
    // Only six bytes remain from offset 4, fewer than the leading byte and the two 32-bit numbers
    // take.
    EXPECT_FALSE(alerts::readFull(std::vector<std::uint8_t>(10, 0), 4));

    const auto list = alerts::listBody(42, {*alert, {0, 10, "b.SHF", 93000, 3, 2, "t"}});
    BodyWriter expected(10017);
    // The fixed parts of both records come first and their remarks follow together in the same
    // order, whereas a single record ends with its own remark.
    expected.u16(21)
        .u16(2)
        .u8(0)
        .u32(42)
        .u32(9)
        .str("a.SHF")
        .u32(0)
        .i64(3700'000000)
        .u8(1)
        .u8(0)
        .u32(42)
        .u32(10)
        .str("b.SHF")
        .u32(93000)
        .i64(3)
        .u8(2)
        .str("破")
        .str("t");
    EXPECT_EQ(list, expected.bytes());
}

}  // namespace
}  // namespace quillon::sandbox
