// The chart's draw-line condition orders in the futures cache: the lines built from today's
// book, their locks kept per instrument, and the drawn order sent at the tapped price with its
// own side and price code.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Looks the label up in the language table loaded at the time of the call, so an expectation built
// with it holds in whichever language the test window runs.
std::string text(const char* key) {
    return S().messageByName(key).toStdString();
}

// The orders placed, with the draw-line mark each went with.
class PlacedOrders final : public FuturesOrderRequests {
  public:
    // Both vectors grow in the same call, so equal indexes belong to one order, and back() of each
    // describes the latest one.
    void send(const InputOrder& r, std::optional<bool> isConditionLine) override {
        orders.push_back(r);
        marks.push_back(isConditionLine);
    }
    // The remaining request kinds are accepted and dropped. They leave no trace in the two
    // vectors, so the tests see order inserts alone.
    void send(const InputOrderAction&) override {}
    void send(const InputPLOrder&) override {}
    void send(const ParkedOrder&) override {}
    void send(const RemoveParkedOrder&) override {}
    void send(const UpdatePLCondReq&, bool) override {}
    void send(const QryHisOrder&) override {}
    void send(const QryHisTrade&) override {}
    std::vector<InputOrder> orders;
    std::vector<std::optional<bool>> marks;
};

// Gives each test a logged-in account with loaded stock data, ready positions and two instruments,
// and swaps the outgoing request port for a recorder. Orders enter through store(), as if returned
// by the broker, and come out either as chart lines or as recorded inserts.
class DrawConditionOrders : public net_test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        placed_ = std::make_shared<PlacedOrders>();
        // The registry and the fixture share one object, so whatever the cache sends through the
        // port can be read back from placed_.
        engine::PortRegistry::current().install<FuturesOrderRequests>(placed_);
        FuturesManager& m = FuturesManager::GetInstance();
        m.brokerID = "9999";
        m.investorID = "0815";
        m.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        StockData::GetInstance().setLoaded(true);
        FuturesPositions::GetInstance().positionsReady = true;
        rb_ = &instrument("rb2505", "SHF");
        instrument("m2505", "DCE");
    }
    // The stock table takes ownership of the new entry and hands back a reference to it, which is
    // why rb_ can be a plain pointer.
    static StockInfo& instrument(const std::string& code, const std::string& market) {
        StockInfo& stock =
            StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, market, "合约"));
        stock.iDecimal = 0;
        stock.strNType = "FUTURES";
        // The last price is what a tapped trigger is compared with: 3600 lies above it, 3400 below
        // it, and 3500 meets it exactly.
        stock.tAdvQuote->fPrice = 3500;
        return stock;
    }
    // An untriggered drawn condition order: buy to open at the ask when the price reaches 3600.
    static OrderRtn drawn(const std::string& id, const std::string& instrument = "rb2505") {
        // Status 'b' and IsConditionLine 1 together make the order a chart line. The tests change
        // one field at a time to show that losing either is enough to keep it off the chart.
        OrderRtn o;
        o.OrderID = id;
        o.InstrumentID = instrument;
        o.ExchangeID = "SHFE";
        o.Direction = '0';
        o.OffsetFlag = '0';
        o.OrderPriceType = '8';
        // Zero goes with a price code that takes its price from the book. A limit of its own is
        // needed just for code '2', as in the closing order further down.
        o.LimitPrice = 0;
        o.StopPrice = 3600;
        o.Volume = 2;
        o.TimeCondition = '3';
        o.ContingentCondition = '6';
        o.OrderStatus = 'b';
        o.OrderSubmitStatus = '3';
        o.IsConditionLine = 1;
        return o;
    }
    // The last flag marks the order as coming from a fresh insert, which affects how its lock is
    // read when the line is first built.
    static void store(const OrderRtn& o, bool isNewOrder = false) {
        FuturesCommissionManager::GetInstance().addCommissionData(o, true, false, isNewOrder);
    }
    // Keeps the order in which the cache returns the lines, so comparisons against it also check
    // the sequence and not just the set of ids.
    static std::vector<std::string> shownIds(const std::string& code) {
        std::vector<std::string> ids;
        for (const auto& line : cache().getDrawConditionShow(code, true))
            ids.push_back(line.strOrderID);
        return ids;
    }
    // isMove is the inverse of a lock: true means the line can be dragged. The call goes through
    // the same line building as a paint, so it can use up the one-time unlocked state of a fresh
    // order.
    static bool unlocked(const std::string& code, const std::string& id) {
        for (const auto& line : cache().getDrawConditionShow(code, true))
            if (line.strOrderID == id) return line.isMove;
        // Records the failure without leaving the function, so a value must still be returned.
        // False could otherwise be mistaken for a locked line.
        ADD_FAILURE() << "no line " << id;
        return false;
    }
    static FuturesCache& cache() { return FuturesCache::GetInstance(); }

    std::shared_ptr<PlacedOrders> placed_;
    StockInfo* rb_ = nullptr;
};

TEST_F(DrawConditionOrders, LinesAreTheInstrumentsUntriggeredDrawnOrders) {
    // Has to exist before the first store, since the counts below include the repaint posted by
    // that one.
    net_test::Posts posts({topics::kKLineRepaint});
    store(drawn("1"));
    OrderRtn typed = drawn("2");
    // The only difference from a drawn order is the cleared mark, so its absence from the lines
    // can have no other cause.
    typed.IsConditionLine = 0;
    store(typed);
    store(drawn("3", "m2505"));
    OrderRtn triggered = drawn("4");
    triggered.OrderStatus = 'c';
    store(triggered);
    // Sets every field a line reads to a second value: a sell with offset '3' gives type tag 2,
    // price code '2' gives price type -1 with its own limit, and time condition '5' gives isGFD
    // false.
    OrderRtn closing = drawn("5");
    closing.Direction = '1';
    closing.OffsetFlag = '3';
    closing.OrderPriceType = '2';
    closing.LimitPrice = 3390;
    closing.StopPrice = 3400;
    closing.ContingentCondition = '8';
    closing.TimeCondition = '5';
    store(closing);
    // A sell takes the bid ("C") whatever its offset.
    OrderRtn sellAtBid = drawn("6");
    sellAtBid.Direction = '1';
    sellAtBid.OffsetFlag = '1';
    sellAtBid.OrderPriceType = 'C';
    store(sellAtBid);

    EXPECT_EQ(shownIds("rb2505"), (std::vector<std::string>{"1", "5", "6"}));
    EXPECT_EQ(shownIds("m2505"), (std::vector<std::string>{"3"}));
    // Orders 1, 3, 5 and 6 post one repaint each, which makes four. Order 2 is not drawn and order
    // 4 arrives already triggered, so neither posts.
    EXPECT_EQ(posts.count(topics::kKLineRepaint), 4);
    EXPECT_EQ(posts.lastAs<std::string>(topics::kKLineRepaint), "rb2505");

    // The lines follow storing order, so index 0 is order 1, index 1 is order 5 and index 2 is
    // order 6. The size is asserted first because the indexing below would otherwise run past the
    // end.
    const auto& lines = cache().getDrawConditionShow("rb2505", true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].isLong);
    EXPECT_EQ(lines[0].iOrderTypeTag, 0);
    EXPECT_EQ(lines[0].iPriceType, 1);
    EXPECT_EQ(lines[0].strPriceType, text("OpponentPrice"));
    EXPECT_EQ(lines[0].conditionPrice, 3600);
    EXPECT_EQ(lines[0].num, 2);
    EXPECT_TRUE(lines[0].isGFD);
    EXPECT_FALSE(lines[1].isLong);
    EXPECT_EQ(lines[1].iOrderTypeTag, 2);
    EXPECT_EQ(lines[1].iPriceType, -1);
    EXPECT_EQ(lines[1].price, 3390);
    EXPECT_EQ(lines[1].conditionPrice, 3400);
    EXPECT_FALSE(lines[1].isGFD);
    // A buy with code '8' and a sell with code 'C' both show price type 1: each takes the opposite
    // side of the book, so the side decides how the code is read.
    EXPECT_EQ(lines[2].iPriceType, 1);
    EXPECT_EQ(lines[2].iOrderTypeTag, 1);

    // Triggered and cancelled orders leave the chart at the next paint, with a repaint each.
    triggered = drawn("1");
    triggered.OrderStatus = 'c';
    store(triggered);
    OrderRtn cancelled = drawn("5");
    cancelled.OrderStatus = '5';
    store(cancelled);
    EXPECT_EQ(shownIds("rb2505"), (std::vector<std::string>{"6"}));
    // The four earlier repaints plus one for the triggered order and one for the cancelled order.
    EXPECT_EQ(posts.count(topics::kKLineRepaint), 6);

    // Clearing today's book forgets the lines.
    FuturesCommissionManager::GetInstance().clearItemCommissionData();
    EXPECT_TRUE(cache().drawConditionIDs.empty());
    // The lines of m2505 were already built above, so an empty result shows that built lines are
    // dropped along with the ids.
    EXPECT_TRUE(shownIds("m2505").empty());
}

TEST_F(DrawConditionOrders, LocksAreStoredPerInstrumentAndFreshOrdersStartUnlocked) {
    // Locks are stored under strCodeMarket, while lines are asked for by the bare instrument code,
    // so both spellings appear in this test.
    const std::string key = rb_->strCodeMarket;
    store(drawn("1"));
    store(drawn("2"));
    EXPECT_TRUE(unlocked("rb2505", "1"));

    // One call changes the line already built, the lock memory and the stored list, which the
    // three checks below read through separate routes.
    cache().saveLockDataByCode(key, "1", true);
    EXPECT_FALSE(unlocked("rb2505", "1"));
    EXPECT_TRUE(unlocked("rb2505", "2"));
    EXPECT_EQ(UserDefault::GetStringListForKey("conditionLockDataKey_" + key),
              (std::vector<std::string>{"1"}));

    // A restart: the lines of stored ids come back locked, the others unlocked.
    cache().conditionLockData.clear();
    // The built lines must go as well as the lock memory. Lines left over would still carry their
    // old lock state and hide whether the stored list was read.
    cache().drawConditionShow.clear();
    cache().loadLockDataByCode(key);
    EXPECT_FALSE(unlocked("rb2505", "1"));
    EXPECT_TRUE(unlocked("rb2505", "2"));

    // Unlocking the only locked line removes the key; the line can be dragged again.
    cache().saveLockDataByCode(key, "1", false);
    EXPECT_TRUE(unlocked("rb2505", "1"));
    EXPECT_FALSE(cache().conditionLockData.contains(key));
    EXPECT_TRUE(UserDefault::GetStringListForKey("conditionLockDataKey_" + key).empty());

    // An id that comes with a fresh insert is drawn unlocked once, whatever an old lock says;
    // then the lock store decides.
    cache().saveLockDataByCode(key, "7", true);
    store(drawn("7"), true);
    EXPECT_TRUE(unlocked("rb2505", "7"));
    // The same question gets the opposite answer because the call before it used up the fresh
    // mark; from here the saved lock applies.
    EXPECT_FALSE(unlocked("rb2505", "7"));

    // Another instrument's chart keeps the lock memory of all.
    store(drawn("8", "m2505"));
    EXPECT_EQ(shownIds("m2505"), (std::vector<std::string>{"8"}));
    EXPECT_FALSE(unlocked("rb2505", "7"));
}

TEST_F(DrawConditionOrders, TheDrawnOrderGoesWithItsOwnSideAndPriceCode) {
    struct Case {
        int priceType;
        bool isLong;  // the order's own side
        int offset;
        // Compared with the last price of 3500 to choose the condition: 3500 and 3600 give '6',
        // 3400 gives '8'.
        double trigger;
        char priceCode;
        char condition;
        char offsetFlag;
    };
    // Price type 1 takes the opposite side of the book and type 2 the own side. A buy therefore
    // sends '8' for type 1 and 'C' for type 2, and a sell the reverse. The offset never changes
    // the price code, but it does set the flag: 0, 1 and 2 become '0', '1' and '3'.
    const Case cases[] = {
        // The trigger at the last price is "at or above".
        {1, true, 0, 3500, '8', '6', '0'},
        // Closing a short buys at the ask; closing a long sells at the bid.
        {1, true, 1, 3400, '8', '8', '1'},
        {1, false, 1, 3600, 'C', '6', '1'},
        {1, false, 0, 3600, 'C', '6', '0'},
        {2, false, 0, 3400, '8', '8', '0'},
        {2, true, 1, 3400, 'C', '8', '1'},
        {0, true, 0, 3600, '1', '6', '0'},
        {3, false, 2, 3600, '4', '6', '3'},
        {-1, true, 0, 3600, '2', '6', '0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.priceType << " " << c.isLong << " " << c.offset);
        FutuDrawConditionData order;
        order.iPriceType = c.priceType;
        order.isLong = c.isLong;
        order.iOrderTypeTag = c.offset;
        // Set for all cases though only price type -1 sends it; the others must go out with a
        // limit of 0.
        order.price = 3555;
        order.num = 3;
        order.isGFD = false;
        // An impossible stored trigger proves that StopPrice comes from the tapped price passed in
        // and not from the waiting order.
        order.conditionPrice = std::numeric_limits<double>::infinity();
        cache().drawConditionData = order;
        cache().sendConditionOrder(*rb_, c.trigger);
        // Sending consumes the waiting order, so a second tap cannot place it again.
        EXPECT_FALSE(cache().drawConditionData);
        ASSERT_FALSE(placed_->orders.empty());
        const InputOrder& sent = placed_->orders.back();
        EXPECT_EQ(sent.InstrumentID, "rb2505");
        EXPECT_EQ(sent.Direction, c.isLong ? '0' : '1');
        EXPECT_EQ(sent.OffsetFlag, c.offsetFlag);
        EXPECT_EQ(sent.OrderPriceType, c.priceCode);
        EXPECT_EQ(sent.ContingentCondition, c.condition);
        EXPECT_EQ(sent.StopPrice, c.trigger);
        EXPECT_EQ(sent.LimitPrice, c.priceCode == '2' ? 3555 : 0);
        EXPECT_EQ(sent.Volume, 3);
        EXPECT_EQ(sent.TimeCondition, '5');
        EXPECT_EQ(placed_->marks.back(), std::optional<bool>(true));
    }
    // Nothing waits: a tap sends nothing.
    const std::size_t count = placed_->orders.size();
    cache().sendConditionOrder(*rb_, 3600);
    EXPECT_EQ(placed_->orders.size(), count);
}

TEST_F(DrawConditionOrders, TheReviewStateGatesConditionOrders) {
    // A null warning means that no reminder is expected. State 2 is silent because it passes,
    // while state 7 is refused without a text.
    const struct {
        int state;
        bool allowed;
        const char* warning;
    } cases[] = {// The risk confirmation's texts in the language shown.
                 {2, true, nullptr},
                 {0, false, "futuAuthKey_5"},
                 {1, false, "futuAuthKey_0"},
                 {3, false, "futuAuthKey_3"},
                 {7, false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Made anew for each state, so a warning from the previous case cannot be counted here.
        net_test::Posts posts({topics::kAddRemindInfo});
        FuturesManager::GetInstance().profitRiskTag = c.state;
        EXPECT_EQ(FuturesSelection::GetInstance().judgeFutuProfitRisk(), c.allowed);
        const auto warnings = posts.reminders(RemindType::warn);
        if (c.warning)
            EXPECT_EQ(warnings,
                      (std::vector<std::string>{S().messageByName(c.warning).toStdString()}));
        else
            EXPECT_TRUE(warnings.empty());
    }
}

}  // namespace
}  // namespace quillon
