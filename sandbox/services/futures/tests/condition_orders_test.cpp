// Condition orders at the futures gateway: the rules of the book on their own, then the wire
// over loopback from a client that speaks the key transform.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/services/body.h"
#include "sandbox/services/calendar/trading_day.h"
#include "sandbox/services/china_time.h"
#include "sandbox/services/futures/condition_orders.h"
#include "sandbox/services/futures/futures_gateway_service.h"
#include "sandbox/services/market/tests/gateway_client.h"
#include "sandbox/wire.h"

namespace quillon::sandbox {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// --- the book ----------------------------------------------------------------------------

MatchingEngine::Order heldOrder(char contingent, double stop) {
    // A valid buy of 2 hands with limit 3700, under the id the tests look it up by. Tests change
    // single fields of it, so a refusal can be traced to the field they changed.
    MatchingEngine::Order o;
    o.orderId = "O1";
    o.instrument = "rb2410";
    o.exchange = "SHF";
    o.direction = '0';
    o.offset = '0';
    o.priceType = '2';
    o.limitPrice = 3700;
    o.volume = 2;
    o.timeCondition = '3';
    o.contingent = contingent;
    o.stopPrice = stop;
    return o;
}

// Kinds '5' to '8' are tried on both sides of their boundary: '5' needs a price above the trigger,
// '6' at or above, '7' below, '8' at or below. Thus 3660 meets '6' and '8' but neither '5' nor
// '7'. Kinds '1' to '4' name no price condition here and are not met; '2' and '3' belong to
// ProfitLossOrders.
TEST(ConditionOrders, EachConditionMeetsThePricesItNames) {
    struct Case {
        char contingent;
        double price;
        bool met;
    };
    // Trigger 3660 throughout.
    const Case cases[] = {
        {'5', 3660, false}, {'5', 3661, true},  {'6', 3659, false}, {'6', 3660, true},
        {'7', 3660, false}, {'7', 3659, true},  {'8', 3661, false}, {'8', 3660, true},
        {'9', 3661, true},  {'A', 3660, true},  {'B', 3659, true},  {'C', 3660, true},
        {'D', 3660, false}, {'E', 3660, true},  {'F', 3660, false}, {'H', 3660, true},
        {'1', 9999, false}, {'2', 9999, false}, {'3', 0, false},    {'4', 9999, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConditionOrders::meets(c.contingent, c.price, 3660), c.met)
            << c.contingent << " at " << c.price;
}

TEST(ConditionOrders, ATriggeredOrderBecomesAnOrdinaryOrderOnce) {
    ConditionOrders book;
    ASSERT_TRUE(book.add(heldOrder('6', 3660), 10).order);
    // One below the trigger does nothing, and neither does a high price of another contract, since
    // conditions are matched by instrument.
    EXPECT_TRUE(book.setPrice("rb2410", 3659).empty());
    EXPECT_TRUE(book.setPrice("i2409", 9999).empty());
    const auto triggered = book.setPrice("rb2410", 3660);
    ASSERT_EQ(triggered.size(), 1u);
    // Two records come back: the condition, now 'c', and a separate order with contingent '1' and
    // status '3' that the engine can take. Its id is empty because the book does not number it.
    EXPECT_EQ(triggered[0].condition.status, 'c');
    EXPECT_EQ(triggered[0].order.contingent, '1');
    EXPECT_EQ(triggered[0].order.status, '3');
    EXPECT_TRUE(triggered[0].order.orderId.empty());
    // A limit order keeps its own limit of 3700 and does not take the 3660 that triggered it.
    EXPECT_DOUBLE_EQ(triggered[0].order.limitPrice, 3700);
    EXPECT_EQ(triggered[0].order.volume, 2);
    EXPECT_TRUE(book.setPrice("rb2410", 3670).empty());
    // Triggered: no longer changed or deleted.
    EXPECT_EQ(book.remove("O1").error, 25);
    EXPECT_EQ(book.modify("O1", {}).error, 25);
}

TEST(ConditionOrders, PriceKindsOtherThanMarketAndLimitTakeThePriceThatTriggered) {
    for (const char type : {'4', '8', 'C', 'G'}) {
        ConditionOrders book;
        MatchingEngine::Order o = heldOrder('8', 3600);
        o.priceType = type;
        // These price kinds are accepted without a limit, whereas kind '2' with limit 0 is
        // refused. The limit is filled in on triggering: 3590 is the price that came, not the
        // trigger of 3600, so the two cannot be confused.
        o.limitPrice = 0;
        ASSERT_TRUE(book.add(o, 1).order) << type;
        const auto triggered = book.setPrice("rb2410", 3590);
        ASSERT_EQ(triggered.size(), 1u) << type;
        EXPECT_DOUBLE_EQ(triggered[0].order.limitPrice, 3590) << type;
    }
}

TEST(ConditionOrders, UnusableOrdersAndChangesAreRefusedAndChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        void (*spoil)(MatchingEngine::Order&);
    };
    // Each entry spoils one field of an otherwise valid order, so error 15 can only come from that
    // field. A lambda without captures converts to the plain function pointer in Case.
    const Case cases[] = {
        {"no hands", [](MatchingEngine::Order& o) { o.volume = 0; }},
        {"negative hands", [](MatchingEngine::Order& o) { o.volume = -3; }},
        {"no trigger", [](MatchingEngine::Order& o) { o.stopPrice = 0; }},
        {"NaN trigger",
         [](MatchingEngine::Order& o) { o.stopPrice = std::numeric_limits<double>::quiet_NaN(); }},
        {"limit without price", [](MatchingEngine::Order& o) { o.limitPrice = 0; }},
        {"unknown price kind", [](MatchingEngine::Order& o) { o.priceType = 'Z'; }},
        {"unknown validity", [](MatchingEngine::Order& o) { o.timeCondition = 0; }},
        {"not a condition", [](MatchingEngine::Order& o) { o.contingent = '1'; }},
    };
    for (const Case& c : cases) {
        // A new book for each case, so that an order wrongly kept by one case cannot hide in the
        // next.
        ConditionOrders book;
        MatchingEngine::Order o = heldOrder('6', 3660);
        c.spoil(o);
        EXPECT_EQ(book.add(o, 1).error, 15) << c.what;
        EXPECT_TRUE(book.orders().empty()) << c.what;
    }
    ConditionOrders book;
    ASSERT_TRUE(book.add(heldOrder('6', 3660), 1).order);
    ConditionOrders::Change bad{.stopPrice = nan, .volume = 1};
    EXPECT_EQ(book.modify("O1", bad).error, 15);
    // A refused change must leave the row as it was, so the trigger is still 3660 and not NaN.
    EXPECT_DOUBLE_EQ(book.orders()[0].stopPrice, 3660);
    // The same bad values with an unknown id give 25, not 15: the missing order is reported ahead
    // of the bad values.
    EXPECT_EQ(book.modify("O9", bad).error, 25);
}

// --- the wire ----------------------------------------------------------------------------

// A client of the futures gateway that speaks the key transform, as the terminal does.
class FuturesClient : public loopback::GatewayClient {
  public:
    explicit FuturesClient(std::uint16_t port) : GatewayClient(port, Keys::fromGateway) {}
};

// One condition order as the terminal's order insert writes it, and what the gateway must
// echo of it.
struct Placed {
    const char* what;
    char contingent;
    char direction;
    char offset;
    char priceType;
    double limitPrice;
    double stopPrice;
    char timeCondition;
    int volume;
    std::int32_t isConditionLine;
};

// Writes the fields in the order in which ProfitLossOrders::readInputOrder reads them, then the
// chart-line flag, which that method leaves unread. A field added or moved on one side must be
// changed on the other too.
Bytes orderInsert(const Placed& p) {
    BodyWriter w(3022);
    w.str("9999").str("0815").str("rb2410").str("SHF").u8(p.direction).u8(p.offset);
    w.f64(p.limitPrice).u32(static_cast<std::uint32_t>(p.volume)).u8(p.priceType);
    w.u8(p.timeCondition).u8('1').u8('1').u8(p.contingent).f64(p.stopPrice).u32(0).str("");
    return w.u32(static_cast<std::uint32_t>(p.isConditionLine)).take();
}

// The order return of a condition order, field by field; `time` is the gateway's insert time.
Bytes conditionRtn(std::uint16_t opcode, const std::string& id, const Placed& p, char status,
                   std::int64_t time, std::string_view message) {
    BodyWriter w(opcode);
    w.u32(0).str("");
    // Only a list row carries the "last" flag, here 1. It lies at byte 8, behind the opcode (2
    // bytes), the error (4) and the empty text (2).
    if (opcode == 3514) w.u8(1);
    w.str(id).str("rb2410").str("SHF").u8(p.direction).u8(p.offset);
    w.f64(p.limitPrice).u32(static_cast<std::uint32_t>(p.volume));
    w.u8(p.priceType).u8(p.timeCondition).u8('1').u8('1').u8(p.contingent).f64(p.stopPrice);
    // Dated on the trading day of its insert time, in China time.
    const std::string at =
        chinaTimeText(chinaTime(std::chrono::system_clock::time_point(std::chrono::seconds(time))));
    w.u32(0).u8(status).u8('3').u32(0).str(tradingDay(time)).str(at.substr(11)).str("");
    w.str(message);
    w.str("").i64(time).str("");
    return w.u32(static_cast<std::uint32_t>(p.isConditionLine)).take();
}

// The insert time of an order return of order id `id` (no exchange number, one trailing int32).
std::int64_t insertTimeOf(const Bytes& body) {
    std::int64_t t = 0;
    // Counted from the end, because the texts before it vary in length: 4 bytes of chart-line
    // flag, 2 of an empty text and the 8 of the time itself.
    const std::size_t at = body.size() - 4 - 2 - 8;
    // The number is stored lowest byte first, so the loop starts at the highest byte and shifts it
    // up.
    for (int i = 7; i >= 0; --i)
        t = (t << 8) | body[at + static_cast<std::size_t>(i)];
    return t;
}

// The id and status of an order return (a list row has its "last" flag first).
std::pair<std::string, char> idAndStatus(const Bytes& body, bool listRow = false) {
    // Skips the two opcode bytes, then reads field by field in the order conditionRtn writes,
    // because the texts have no fixed length and the status has no fixed offset.
    BodyReader r(std::span<const std::uint8_t>(body).subspan(2));
    r.u32();
    r.str();
    if (listRow) r.u8();
    std::string id = r.str();
    r.str();
    r.str();
    r.u8();
    r.u8();
    r.f64();
    r.u32();
    // Price kind, validity, two fixed codes and the contingent kind lie between the volume and the
    // trigger price.
    for (int i = 0; i < 5; ++i)
        r.u8();
    r.f64();
    r.u32();
    return {id, static_cast<char>(r.u8())};
}

Bytes header(std::uint16_t opcode, std::int32_t error = 0, std::string_view text = {}) {
    return BodyWriter(opcode).u32(static_cast<std::uint32_t>(error)).str(text).take();
}

// Every test gets a new gateway and a logged-in client, so order ids start again at O1.
class ConditionGateway : public ::testing::Test {
  protected:
    void SetUp() override {
        // At 3650 none of the conditions placed in these tests is met, so each order is first held
        // and triggers only when a test moves the price.
        service_.setPrice("rb2410", 3650);
        client_.send(BodyWriter(21200).str("futu-token").u32(0).take());
        ASSERT_TRUE(client_.nextWith(3104));
        client_.send(BodyWriter(3515).str("9999").str("0815").str("futu-pass").str("t").take());
        // The whole answer is compared, so a login that fails with an error number or a text stops
        // the test here.
        ASSERT_EQ(client_.nextWith(3515), header(3515));
    }
    // Sends the order and returns its untriggered return, checked against the table.
    Bytes place(const Placed& p, const std::string& id) {
        client_.send(orderInsert(p));
        const auto rtn = client_.nextWith(3501);
        if (!rtn) return {};
        // The insert time comes from the gateway's clock and cannot be foretold, so it is taken
        // from the return itself; all other bytes must match. The returned bytes let a test check
        // later that the time has not changed.
        EXPECT_EQ(*rtn, conditionRtn(3501, id, p, 'b', insertTimeOf(*rtn), "报单:尚未触发"))
            << p.what;
        return *rtn;
    }
    // Action '0' changes the order and '1' deletes it. A delete sends the change fields too, with
    // their default values, since the record has one layout for both.
    Bytes update(const std::string& id, char action, const ConditionOrders::Change& c) {
        BodyWriter w(3037);
        w.str("9999").str("0815").str(id).u8(action).f64(c.stopPrice).u8(c.direction);
        w.u8(c.offset).f64(c.limitPrice).u32(static_cast<std::uint32_t>(c.volume));
        return w.u8(c.priceType).u8(c.timeCondition).u8(c.contingent).take();
    }

    // Declared before the client, which needs its port. Members are destroyed in reverse, so the
    // client goes before the gateway.
    FuturesGatewayService service_{FuturesGatewayService::Settings{}};
    FuturesClient client_{service_.port()};
};

const Placed kBuyAbove{"buy open limit at or above", '6', '0', '0', '2', 3700, 3660, '3', 2, 0};

TEST_F(ConditionGateway, EachKindSideOffsetAndPriceKindIsHeldUntriggered) {
    const Placed cases[] = {
        kBuyAbove,
        {"sell close market at or below, until cancelled", '8', '1', '1', '1', 0, 3600, '5', 1, 0},
        {"buy close today opponent above", '5', '0', '3', '8', 0, 3655.5, '3', 3, 0},
        {"sell open queue below, from a chart line", '7', '1', '0', 'C', 0, 3640, '5', 4, 1},
        {"buy open last price at or above", '6', '0', '0', '4', 0, 3700, '3', 1, 0},
    };
    int id = 1;
    // Orders are numbered in the order they are placed, which the query below relies on when it
    // expects O1 to O5 in turn.
    for (const Placed& p : cases)
        place(p, "O" + std::to_string(id++));
    // The query lists them all, the last row marked, each with its chart-line flag.
    client_.send(BodyWriter(3036).str("9999").str("0815").take());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto row = client_.nextWith(3514);
        ASSERT_TRUE(row);
        Bytes expected = conditionRtn(3514, "O" + std::to_string(i + 1), cases[i], 'b',
                                      insertTimeOf(*row), "报单:尚未触发");
        // conditionRtn sets the flag to 1; here it is cleared for all rows but the last.
        expected[8] = i + 1 == std::size(cases) ? 1 : 0;
        EXPECT_EQ(*row, expected) << cases[i].what;
    }
}

TEST_F(ConditionGateway, ThePriceThatMeetsTheConditionPlacesAnOrderThatFills) {
    // Kept for its insert time: the triggered return must still carry the time of placing, not
    // that of triggering.
    const Bytes held = place(kBuyAbove, "O1");
    service_.setPrice("rb2410", 3655);
    // 3655 is above the market but below the trigger, so nothing may arrive. The wait is bounded,
    // as silence can only be shown by letting time pass.
    EXPECT_FALSE(client_.next(300ms));
    service_.setPrice("rb2410", 3660);
    const auto triggered = client_.nextWith(3501);
    ASSERT_TRUE(triggered);
    EXPECT_EQ(*triggered,
              conditionRtn(3501, "O1", kBuyAbove, 'c', insertTimeOf(held), "报单:已触发"));
    // The ordinary order: accepted, then filled at its limit (the market is below it).
    const auto accepted = client_.nextWith(3501);
    ASSERT_TRUE(accepted);
    // The new order takes the next number of the same sequence, so it is O2 beside the condition
    // O1.
    EXPECT_EQ(idAndStatus(*accepted), (std::pair<std::string, char>{"O2", '3'}));
    const auto filled = client_.nextWith(3501);
    ASSERT_TRUE(filled);
    EXPECT_EQ(idAndStatus(*filled), (std::pair<std::string, char>{"O2", '0'}));
    const auto trade = client_.nextWith(3502);
    ASSERT_TRUE(trade);
    // No second trigger.
    service_.setPrice("rb2410", 3670);
    client_.send(BodyWriter(3036).str("9999").str("0815").take());
    const auto row = client_.nextWith(3514);
    ASSERT_TRUE(row);
    // A triggered condition stays in the list with status 'c', under its own id and not that of
    // the order it sent.
    EXPECT_EQ(idAndStatus(*row, true), (std::pair<std::string, char>{"O1", 'c'}));
}

TEST_F(ConditionGateway, ATriggeredLimitAwayFromTheMarketRests) {
    // The price 3639 meets the trigger below 3640, but a sell with limit 3700 cannot fill there.
    // Triggering only places the order; filling follows the engine's usual rules.
    const Placed sellBelow{"sell open limit below", '7', '1', '0', '2', 3700, 3640, '3', 1, 0};
    place(sellBelow, "O1");
    service_.setPrice("rb2410", 3639);
    ASSERT_TRUE(client_.nextWith(3501));  // triggered
    const auto accepted = client_.nextWith(3501);
    ASSERT_TRUE(accepted);
    EXPECT_FALSE(client_.nextWith(3502));
    client_.send(BodyWriter(3028).str("9999").str("0815").str("").str("").take());
    const auto order = client_.nextWith(3028);
    ASSERT_TRUE(order);
    // The order query shows the resting O2, still queueing, rather than the condition O1 that sent
    // it.
    EXPECT_EQ(idAndStatus(*order, true), (std::pair<std::string, char>{"O2", '3'}));
}

TEST_F(ConditionGateway, AChangeIsAnsweredAndTheNewTriggerHolds) {
    const Bytes held = place(kBuyAbove, "O1");
    // Differs from kBuyAbove in side, offset, condition and prices alike, so a field the change
    // failed to carry over would show in the return.
    Placed changed{"changed", '8', '1', '1', '2', 3590, 3600, '5', 3, 0};
    client_.send(
        update("O1", '0',
               {changed.stopPrice, changed.direction, changed.offset, changed.limitPrice,
                changed.volume, changed.priceType, changed.timeCondition, changed.contingent}));
    EXPECT_EQ(client_.nextWith(3037), header(3037));
    // Id and insert time stay those of the original order; only the changeable fields are new.
    EXPECT_EQ(client_.nextWith(3501),
              conditionRtn(3501, "O1", changed, 'b', insertTimeOf(held), "报单:尚未触发"));
    // The old trigger no longer fires; the new one does.
    service_.setPrice("rb2410", 3660);
    EXPECT_FALSE(client_.next(300ms));
    service_.setPrice("rb2410", 3600);
    EXPECT_EQ(client_.nextWith(3501),
              conditionRtn(3501, "O1", changed, 'c', insertTimeOf(held), "报单:已触发"));
}

TEST_F(ConditionGateway, ADeleteIsAnsweredOnceAndABadChangeIsRefused) {
    const Bytes held = place(kBuyAbove, "O1");
    client_.send(update("O1", '0', {.stopPrice = 3660, .volume = 0}));
    // A refused change gets only this answer and leaves the order held, so the delete that follows
    // still finds it.
    EXPECT_EQ(client_.nextWith(3037), header(3037, 15, "条件单参数错误"));
    client_.send(update("O1", '1', {}));
    EXPECT_EQ(client_.nextWith(3037), header(3037));
    // The deleted order still shows kBuyAbove's 2 hands, so the refused volume of 0 left no trace.
    Bytes deleted = conditionRtn(3501, "O1", kBuyAbove, '5', insertTimeOf(held), "报单:已撤单");
    EXPECT_EQ(client_.nextWith(3501), deleted);
    client_.send(update("O1", '1', {}));
    EXPECT_EQ(client_.nextWith(3037), header(3037, 25, "条件单已触发或已删除"));
    // The second delete sends no further order return, only the error 25 above.
    EXPECT_FALSE(client_.next(300ms));
    // High enough to meet the trigger of 3660, had the order still been waiting.
    service_.setPrice("rb2410", 3700);
    EXPECT_FALSE(client_.nextWith(3501));
}

TEST_F(ConditionGateway, OtherIdsTakeTheOtherPathAndBadOrdersAreNotHeld) {
    client_.send(update("P7", '1', {}));
    // P7 is not a held condition order, yet the answer is error 0 and not the 25 that O1 gets once
    // deleted.
    EXPECT_EQ(client_.nextWith(3037), header(3037));
    Placed noHands = kBuyAbove;
    noHands.volume = 0;
    client_.send(orderInsert(noHands));
    const auto refused = client_.nextWith(3022);
    ASSERT_TRUE(refused);
    const Bytes start = header(3022, 15, "条件单参数错误");
    // Only the leading opcode, error and text are compared; whatever the answer holds after them
    // is left open.
    EXPECT_TRUE(std::equal(start.begin(), start.end(), refused->begin()));
    client_.send(BodyWriter(3036).str("9999").str("0815").take());
    // An empty list is answered by a bare header with -100 and no row, which also proves that the
    // refused order was not kept.
    EXPECT_EQ(client_.nextWith(3514), header(3514, -100));
}

}  // namespace
}  // namespace quillon::sandbox
