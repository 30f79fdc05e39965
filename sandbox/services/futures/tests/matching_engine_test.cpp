/*
 * Drives the matching engine directly, without a gateway, by feeding it prices and orders and
 * checking the events, positions and funds that result. Each test builds its own engine, and most
 * set a price first, because an order cannot fill without one. Orders can fill in place or on a
 * later setPrice, so the tests look at the events of both. Times are small made-up numbers, as no
 * test here depends on a clock.
 */
#include <gtest/gtest.h>

#include <optional>

#include "sandbox/services/futures/matching_engine.h"

namespace quillon::sandbox {
namespace {

// The limit is the default price kind. Market orders pass '1' and a price of 0, since their limit
// plays no part in the fill.
MatchingEngine::Order engineTestOrder(std::string id, char direction, char offset, double price,
                                      int volume, char priceType = '2') {
    MatchingEngine::Order o;
    o.orderId = std::move(id);
    o.instrument = "rb2410";
    o.exchange = "SHFE";
    o.direction = direction;
    o.offset = offset;
    o.limitPrice = price;
    o.volume = volume;
    o.priceType = priceType;
    return o;
}

TEST(MatchingEngine, ALimitRestsUntilThePriceCrossesIt) {
    MatchingEngine engine({});
    engine.setPrice("rb2410", 3650);
    // A buy at 3640 waits while the price is above it: 3650 and 3645 leave it alone, and 3640
    // itself is enough to fill it.
    const auto placed = engine.place(engineTestOrder("b", '0', '0', 3640, 2), 1);
    ASSERT_EQ(placed.orders.size(), 1u);
    EXPECT_EQ(placed.orders[0].status, '3');
    EXPECT_TRUE(placed.trades.empty());
    EXPECT_TRUE(engine.setPrice("rb2410", 3645).trades.empty());
    const auto filled = engine.setPrice("rb2410", 3640);
    ASSERT_EQ(filled.trades.size(), 1u);
    EXPECT_DOUBLE_EQ(filled.trades[0].price, 3640);
    EXPECT_EQ(filled.orders.back().status, '0');
}

// An order that can fill on arrival takes the market price, even if its limit is far better for
// the other side: a buy at 4034 fills at 3606. One that had to wait gets its own limit: a buy at
// 3640 fills at 3640 though the price fell to 3630. An order placed before any price counts as
// arriving with the first one, so it fills at 3606 and not at 4034.
TEST(MatchingEngine, AMarketableLimitFillsAtTheMarketAndARestingOneAtItsLimit) {
    struct Case {
        const char* name;
        std::optional<double> before;  // the price known when the order comes in
        char direction;
        double limit;
        double after;  // the next price
        std::optional<double> filledAt;
    };
    const Case cases[] = {
        {"a buy far above the market", 3606, '0', 4034, 3607, 3606},
        {"a sell far below the market", 3606, '1', 3302, 3605, 3606},
        {"a buy at the market", 3606, '0', 3606, 3607, 3606},
        {"a resting buy the price falls through", 3650, '0', 3640, 3630, 3640},
        {"a resting sell the price rises through", 3650, '1', 3660, 3670, 3660},
        {"a buy before any price", std::nullopt, '0', 4034, 3606, 3606},
        {"a sell before any price", std::nullopt, '1', 3302, 3606, 3606},
        {"a buy before a price below it", std::nullopt, '0', 3500, 3606, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchingEngine engine({});
        if (c.before) engine.setPrice("rb2410", *c.before);
        auto events = engine.place(engineTestOrder("o", c.direction, '0', c.limit, 1), 1);
        // The next price is sent only if placing made no trade; otherwise the first events would
        // be lost.
        if (events.trades.empty()) events = engine.setPrice("rb2410", c.after);
        if (!c.filledAt) {
            EXPECT_TRUE(events.trades.empty());
            continue;
        }
        ASSERT_EQ(events.trades.size(), 1u);
        EXPECT_DOUBLE_EQ(events.trades[0].price, *c.filledAt);
    }
}

TEST(MatchingEngine, ACloseAsksForNoMoreThanThePositionHoldsBeyondWaitingCloses) {
    MatchingEngine engine({});
    engine.setPrice("rb2410", 3600);
    // Leaves a long position of 2 hands, from which the counts below follow.
    engine.place(engineTestOrder("open", '0', '0', 0, 2, '1'), 1);
    EXPECT_FALSE(engine.closesTooMuch(engineTestOrder("c", '1', '1', 0, 2, '1')));
    EXPECT_TRUE(engine.closesTooMuch(engineTestOrder("c", '1', '1', 0, 3, '1')));
    // No short position to close with a buy, and an opening order is never a close.
    EXPECT_TRUE(engine.closesTooMuch(engineTestOrder("c", '0', '1', 0, 1, '1')));
    EXPECT_FALSE(engine.closesTooMuch(engineTestOrder("o", '1', '0', 0, 9, '1')));
    // A close resting in the book holds its lots.
    engine.place(engineTestOrder("rest", '1', '3', 3700, 1), 2);
    EXPECT_TRUE(engine.closesTooMuch(engineTestOrder("c", '1', '4', 0, 2, '1')));
    EXPECT_FALSE(engine.closesTooMuch(engineTestOrder("c", '1', '4', 0, 1, '1')));
    // After this fill the position holds 1 hand, which the resting close already claims, so none
    // is left to close.
    engine.place(engineTestOrder("all", '1', '1', 0, 1, '1'), 3);
    EXPECT_TRUE(engine.closesTooMuch(engineTestOrder("c", '1', '1', 0, 1, '1')));
    // A close beyond it that comes in anyway (a stop that fired) is refused, not filled.
    const auto refused = engine.place(engineTestOrder("more", '1', '1', 0, 1, '1'), 4);
    ASSERT_EQ(refused.orders.size(), 1u);
    EXPECT_EQ(refused.orders[0].status, '5');
    EXPECT_EQ(refused.orders[0].submitStatus, '4');
    EXPECT_TRUE(refused.trades.empty());
    // The refused close took nothing from the position: the hand reserved by the resting order is
    // still there.
    EXPECT_EQ(engine.positions().at(0).volume, 1);
}

TEST(MatchingEngine, AMarketOrderFillsAtTheCurrentPrice) {
    MatchingEngine engine({});
    engine.setPrice("rb2410", 3650);
    const auto events = engine.place(engineTestOrder("m", '1', '0', 0, 1, '1'), 1);
    ASSERT_EQ(events.trades.size(), 1u);
    EXPECT_DOUBLE_EQ(events.trades[0].price, 3650);
    ASSERT_EQ(engine.positions().size(), 1u);
    // A sell that opens creates a short position, code '3', instead of reducing a long one.
    EXPECT_EQ(engine.positions()[0].posiDirection, '3');
}

TEST(MatchingEngine, ALimitedTickFillsPartlyAndTheRestLater) {
    MatchingEngine::Settings settings;
    // At most 2 hands per tick, so the 5 hands fill as 2, 2 and 1 over three prices. The same
    // price sent twice counts as two ticks.
    settings.volumePerTick = 2;
    MatchingEngine engine(settings);
    engine.setPrice("rb2410", 3650);
    engine.place(engineTestOrder("b", '0', '0', 3640, 5), 1);
    const auto first = engine.setPrice("rb2410", 3639);
    ASSERT_EQ(first.trades.size(), 1u);
    EXPECT_EQ(first.trades[0].volume, 2);
    EXPECT_EQ(first.orders.back().status, '1');
    engine.setPrice("rb2410", 3638);
    const auto last = engine.setPrice("rb2410", 3638);
    EXPECT_EQ(last.trades.at(0).volume, 1);
    EXPECT_EQ(last.orders.back().status, '0');
    EXPECT_EQ(engine.positions().at(0).volume, 5);
}

TEST(MatchingEngine, ACancelEndsOnlyAnOpenOrder) {
    MatchingEngine engine({});
    engine.setPrice("rb2410", 3650);
    engine.place(engineTestOrder("b", '0', '0', 3600, 1), 1);
    const auto cancelled = engine.cancel("b");
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->status, '5');
    // A second cancel finds the order closed and returns nothing, just as for an unknown id.
    EXPECT_FALSE(engine.cancel("b"));
    EXPECT_FALSE(engine.cancel("unknown"));
    // 3500 is below the limit of 3600 and would have filled the order if it were still open.
    EXPECT_TRUE(engine.setPrice("rb2410", 3500).trades.empty());
}

TEST(MatchingEngine, ClosingBooksTheProfitAndFundsFollowTheTicks) {
    MatchingEngine engine({});  // multiplier 10, margin 0.1, 2 a hand
    engine.setPrice("rb2410", 3600);
    engine.place(engineTestOrder("open", '0', '0', 0, 2, '1'), 1);
    engine.setPrice("rb2410", 3610);
    MatchingEngine::Funds f = engine.funds();
    // The price rose 10 on 2 hands with multiplier 10, which makes 200. The margin follows the
    // current price of 3610, not the opening price of 3600.
    EXPECT_DOUBLE_EQ(f.positionProfit, 200);
    EXPECT_DOUBLE_EQ(f.margin, 3610 * 2 * 10 * 0.1);
    const auto closed = engine.place(engineTestOrder("close", '1', '1', 0, 1, '1'), 2);
    ASSERT_EQ(closed.trades.size(), 1u);
    // One hand closed at 3610 earns 10 * 10 = 100, which moves from position profit to close
    // profit.
    EXPECT_DOUBLE_EQ(closed.trades[0].closeProfit, 100);
    f = engine.funds();
    EXPECT_DOUBLE_EQ(f.closeProfit, 100);
    // Opening 2 hands and closing 1 makes 3 hands at 2 each.
    EXPECT_DOUBLE_EQ(f.commission, 6);
    EXPECT_EQ(engine.positions().at(0).volume, 1);
    // Balance plus close profit, less commission, plus the remaining hand's profit of 100, less
    // its margin of 3610 * 10 * 0.1 = 3610: 996,584.
    EXPECT_DOUBLE_EQ(f.available, 1'000'000 + 100 - 6 + 100 - 3610);
}

}  // namespace
}  // namespace quillon::sandbox
