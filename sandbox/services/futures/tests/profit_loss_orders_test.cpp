/*
 * Drives ProfitLossOrders directly with hand-built orders and prices. An order goes in through
 * add, reached takes a price for one instrument and returns the orders it triggers, and fired
 * turns such an order into the one for the market. The status byte tells the story: 'b' while
 * waiting, 'c' once triggered, '5' once deleted. The last test covers the step before that,
 * telling a stop order from an ordinary one while it is still bytes.
 */
#include <gtest/gtest.h>

#include "sandbox/services/body.h"
#include "sandbox/services/futures/profit_loss_orders.h"

namespace quillon::sandbox {
namespace {

MatchingEngine::Order held(std::string id, char direction, char contingent, double trigger) {
    MatchingEngine::Order o;
    o.orderId = std::move(id);
    o.instrument = "rb2409";
    o.exchange = "SHF";
    o.direction = direction;
    o.offset = '3';
    o.volume = 1;
    o.priceType = '2';
    // The limit lies well away from the 3500 used as trigger, below it for a sell and above it for
    // a buy, so limit and trigger cannot be mistaken for each other.
    o.limitPrice = direction == '1' ? 3200 : 3800;
    o.contingent = contingent;
    o.stopPrice = trigger;
    return o;
}

// Which side of its trigger each kind waits on: a sell closes a long (stop below, profit
// above), a buy closes a short (stop above, profit below); the trigger itself fires.
TEST(ProfitLossOrders, EachKindFiresOnItsSideOfTheTrigger) {
    struct Case {
        const char* name;
        char direction;
        char contingent;
        double waits;
        double fires;
    };
    // For the first row, 3501 is still above the stop of 3500 and nothing happens, while 3500
    // itself fires.
    const Case cases[] = {{"stop-loss of a long", '1', '2', 3501, 3500},
                          {"take-profit of a long", '1', '3', 3499, 3500},
                          {"stop-loss of a short", '0', '2', 3499, 3500},
                          {"take-profit of a short", '0', '3', 3501, 3500}};
    for (const Case& c : cases) {
        ProfitLossOrders orders;
        orders.add(held("p", c.direction, c.contingent, 3500), 7);
        EXPECT_TRUE(orders.reached("rb2409", c.waits).empty()) << c.name;
        // Another instrument at the firing price must neither fire the order nor use it up, since
        // the next call still expects it.
        EXPECT_TRUE(orders.reached("m2409", c.fires).empty()) << c.name;
        const auto fired = orders.reached("rb2409", c.fires);
        ASSERT_EQ(fired.size(), 1u) << c.name;
        EXPECT_EQ(fired[0].status, 'c') << c.name;
        EXPECT_TRUE(orders.reached("rb2409", c.fires).empty()) << c.name << ": fires once";
    }
}

TEST(ProfitLossOrders, AFiredOrderGoesToTheMarketAndADeleteEndsOnlyAWaitingOne) {
    ProfitLossOrders orders;
    // The returned reference is read before the next add, while it still stands for p1.
    const auto& kept = orders.add(held("p1", '1', '2', 3500), 7);
    EXPECT_EQ(kept.status, 'b');
    EXPECT_EQ(kept.insertTime, 7);
    orders.add(held("p2", '1', '3', 3600), 8);

    // 3490 is below p1's stop of 3500 but short of p2's profit price of 3600, so only p1 fires.
    const auto fired = orders.reached("rb2409", 3490);
    ASSERT_EQ(fired.size(), 1u);
    // The market order takes the new id O9 and drops its condition (contingent '1'), while
    // direction, offset and volume carry over.
    const MatchingEngine::Order market = ProfitLossOrders::fired(fired[0], "O9");
    EXPECT_EQ(market.orderId, "O9");
    EXPECT_EQ(market.priceType, '1');
    EXPECT_EQ(market.direction, '1');
    EXPECT_EQ(market.offset, '3');
    EXPECT_EQ(market.contingent, '1');
    EXPECT_EQ(market.volume, 1);

    EXPECT_FALSE(orders.remove("p1")) << "a triggered order cannot be deleted";
    EXPECT_FALSE(orders.remove("nope"));
    const auto removed = orders.remove("p2");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->status, '5');
    EXPECT_FALSE(orders.remove("p2"));
    EXPECT_TRUE(orders.reached("rb2409", 3700).empty()) << "a deleted order never fires";
    // A deleted order keeps its id on record although it can no longer fire or be deleted again.
    EXPECT_TRUE(orders.holds("p2"));
}

TEST(ProfitLossOrders, TellsAStopOrderFromAnOrdinaryOneByItsTrigger) {
    // Only the contingent byte varies, so any difference in the answers comes from it.
    const auto body = [](char contingent) {
        BodyWriter w;
        w.str("9999").str("0815").str("rb2409").str("SHF").u8('1').u8('3').f64(3200).u32(2);
        w.u8('2').u8('3').u8('1').u8('1').u8(contingent).f64(3500).u32(0).str("");
        return w.take();
    };
    for (char c : {'2', '3'})
        EXPECT_TRUE(ProfitLossOrders::asksProfitLoss(body(c))) << c;
    for (char c : {'1', '4', '6'})
        EXPECT_FALSE(ProfitLossOrders::asksProfitLoss(body(c))) << c;
    // Three bytes end long before the contingent byte, and such a body counts as an ordinary
    // order.
    EXPECT_FALSE(ProfitLossOrders::asksProfitLoss(std::vector<std::uint8_t>{1, 2, 3}));

    const auto bytes = body('2');
    BodyReader r(bytes);
    const MatchingEngine::Order o = ProfitLossOrders::readInputOrder(r);
    EXPECT_EQ(o.instrument, "rb2409");
    EXPECT_EQ(o.exchange, "SHF");
    EXPECT_EQ(o.direction, '1');
    EXPECT_EQ(o.offset, '3');
    EXPECT_EQ(o.limitPrice, 3200);
    EXPECT_EQ(o.volume, 2);
    EXPECT_EQ(o.timeCondition, '3');
    EXPECT_EQ(o.stopPrice, 3500);
    // Nothing left over shows that the reader also consumed the fields after the trigger price.
    EXPECT_EQ(r.remaining(), 0u);
}

}  // namespace
}  // namespace quillon::sandbox
