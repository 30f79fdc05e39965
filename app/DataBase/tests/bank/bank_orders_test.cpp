// The bank order and trade stores, the day-orders query, and the chart's order-point queue.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/bank/bank_test_support.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::bank_test {
namespace {

using Strings = std::vector<std::string>;

// What reaches the chart markers.
class MarkerRecorder final : public BankTradeMarkers {
  public:
    // Each call becomes one line: the store tag, "one" or "list", then the match numbers, as in "4
    // list P2". An announcement without trades therefore reads "5 list".
    void onUpdateKlineOrder(int tag, const std::vector<std::string>& numbers, bool isArr) override {
        std::string line = std::to_string(tag) + (isArr ? " list" : " one");
        for (const std::string& n : numbers)
            line += " " + n;
        calls.push_back(line);
    }
    Strings calls;
};

// Puts a recorder in place of the chart markers, so tests can compare both what a store holds and
// what it hands on. The helpers build complete, valid rows; a test changes one value to reach an
// edge case. Order rows go to the commission store named by the tag passed along, while page
// trades choose their store by their own order type.
class BankOrders : public BankBooks {
  protected:
    void SetUp() override {
        BankBooks::SetUp();
        // The recorder is installed after the base has set up, so it is the one that the stores
        // under test call.
        markers_ = std::make_shared<MarkerRecorder>();
        engine::PortRegistry::current().install<BankTradeMarkers>(markers_);
    }
    // The extra text goes in at the end of the object. A key repeated there overrides the earlier
    // value, so ,"status":14 replaces the status 5. An entrust of 0 turns the row into a removal.
    static std::string order(std::int64_t number, std::int64_t entrust, const char* extra = "") {
        return fmt::format(
            R"j({{"order_no":{},"entrust_number":{},"entrust_weight":0,"remnant_number":1,"contract_id":"Au(T+D)","trade_date":"20240611","declaretime":"10.15.02","inser_time":"","match_price":1234,"status":5,"position_flag":0{}}})j",
            number, entrust, extra);
    }
    // The count stays 1 even for no rows or two rows; these replies are judged by the row list.
    static BankReply orders(const std::string& rows) {
        return reply(R"j({"actual_row":1,"delegation_detail":[)j" + rows + "]}");
    }
    // Order type 1 puts a trade in the store with tag 5, and type 2 in the deferred store with tag
    // 4.
    static std::string trade(const char* matchNo, std::int64_t orderNo, int orderType) {
        return fmt::format(
            R"j({{"matchNo":"{}","businessDirection":1,"contractId":"Au(T+D)","matchDate":"20240611","matchTime":"10.15.03","matchPrice":45630,"matchQuantity":1500000000,"matchHand":2,"amount":9126000,"orderNo":{},"orderType":{},"positionFlag":9,"realMatchData":"20240610"}})j",
            matchNo, orderNo, orderType);
    }
    // The isLastPage key is required: a page without it is not stored.
    static BankReply page(const std::string& rows) {
        return reply(
            R"j({"pageNum":1,"pages":1,"pageSize":20,"isFirstPage":true,"isLastPage":true,"list":[)j" +
            rows + "]}");
    }
    std::shared_ptr<MarkerRecorder> markers_;
};

TEST_F(BankOrders, TheDayQueryAsksForTodayOfItsStore) {
    BusinessCommissionManager::GetHInstance().refreshCommission();
    BusinessCommissionManager::GetSInstance().refreshCommission();
    EXPECT_TRUE(requests_->sent.empty());  // no trade number, and a history store never asks
    activate();
    BusinessCommissionManager::GetHInstance().refreshCommission();
    BusinessCommissionManager::GetSInstance().refreshCommission();
    // The history store adds nothing, so the third query comes from the spot store alone.
    ASSERT_EQ(requests_->delegates.size(), 3u);  // two from the activation
    const IcbcMetalDelegateNB& q = requests_->delegates.back();
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    // The client number and the store tag travel with the query, and all three dates are today in
    // dashed form, unlike the eight digits used in replies.
    EXPECT_EQ(q.iClientID, 88);
    EXPECT_EQ(q.strStartDay, today);
    EXPECT_EQ(q.strEndDay, today);
    EXPECT_EQ(q.strDay, today);
    EXPECT_EQ(q.iQueryKind, 1);
    EXPECT_EQ(q.iRequestTag, 3);
    EXPECT_EQ(BusinessManager::getCurDay(), today);
}

TEST_F(BankOrders, OrderRowsBecomeTextsAndReplaceByNumber) {
    Posts posts({topics::kUpdateBOrder});
    BusinessCommissionManager& deferred = BusinessCommissionManager::GetInstance();
    bank().mapBContract["Au(T+D)"] = {"Au(T+D)", 1, 1};
    // The second row has the order number 0 and is skipped, which leaves one entry from two rows.
    BusinessCommissionManager::addCommissionJN(orders(order(7001, 2) + "," + order(0, 2)), 2);
    ASSERT_EQ(deferred.mapCommission.size(), 1u);
    // The price 1234 is in hundredths and reads "12.34" at price unit 1. The entrust of 2 and the
    // remnant of 1 come next, then the texts for position flag 0 and status 5.
    EXPECT_EQ(deferred.mapCommission.at("7001").arrText,
              (Strings{"Au(T+D)", "10:15:02", "12.34", "2", "1", "开仓", "完全成交"}));
    BusinessCommissionManager::addCommissionJN(orders(order(7001, 3, R"j(,"status":14)j")), 2);
    // The same order number replaces the entry instead of adding one. Status 14 has no text of its
    // own and falls back to the unknown one, as -1 does below.
    EXPECT_EQ(deferred.mapCommission.size(), 1u);
    EXPECT_EQ(deferred.mapCommission.at("7001").arrText[6], "未知状态");
    EXPECT_EQ(posts.lastAs<topics::CustomEventData>(topics::kUpdateBOrder)->tag, 2);
    // Price unit 0: thousandths more.
    bank().mapBContract["Au(T+D)"].iPriceUnit = 0;
    BusinessCommissionManager::addCommissionJN(orders(order(7002, 1)), 2);
    // The text is cut to two decimals, while fPrice keeps the full value: 1234 / 100 x 0.001 =
    // 0.01234.
    EXPECT_EQ(deferred.mapCommission.at("7002").arrText[2], "0.01");
    EXPECT_DOUBLE_EQ(deferred.mapCommission.at("7002").fPrice, 0.01234);
    EXPECT_EQ(BusinessCommissionManager::getOrderStatus(-1), "未知状态");
}

TEST_F(BankOrders, ARemovalRowRemovesOnlyWhatIsHeld) {
    BusinessCommissionManager& spot = BusinessCommissionManager::GetSInstance();
    BusinessCommissionManager::addCommissionJN(orders(order(7001, 2)), 3);
    // The shown list is filled by hand so that the test can see a removal reach it as well as the
    // map.
    spot.arrCommissionShow.push_back({"7001", spot.mapCommission.at("7001")});
    // Order 9999 is not held, so its removal row must leave the shown entry of 7001 alone.
    BusinessCommissionManager::addCommissionJN(orders(order(9999, 0)), 3);
    EXPECT_EQ(spot.arrCommissionShow.size(), 1u);
    // An entrust of 0 for a held order takes it out of both the map and the shown list.
    BusinessCommissionManager::addCommissionJN(orders(order(7001, 0)), 3);
    EXPECT_TRUE(spot.mapCommission.empty());
    EXPECT_TRUE(spot.arrCommissionShow.empty());
}

TEST_F(BankOrders, AReplyThatChangedNoRowIsAnnouncedUnderItsOwnStore) {
    activate();  // the latest query was the deferred store's (tag 2)
    Posts posts({topics::kUpdateBOrder});
    // The notice carries the tag passed with the reply. Taking it from the latest query would give
    // 2 here.
    BusinessCommissionManager::addCommissionJN(orders(""), 3);
    EXPECT_EQ(posts.lastAs<topics::CustomEventData>(topics::kUpdateBOrder)->tag, 3);
    // Tag 7 belongs to a history store, whose replies come in through addCommissionJ.
    BusinessCommissionManager::addCommissionJ(orders(""), 7);
    EXPECT_EQ(posts.lastAs<topics::CustomEventData>(topics::kUpdateBOrder)->tag, 7);
    // No such store, no row list, a refused reply: nothing.
    BusinessCommissionManager::addCommissionJ(orders(""), 5);
    BusinessCommissionManager::addCommissionJN(reply(R"j({"actual_row":0})j"), 2);
    BusinessCommissionManager::addCommissionJN(std::nullopt, 2);
    EXPECT_EQ(posts.count(topics::kUpdateBOrder), 2);
}

TEST_F(BankOrders, ABadRowStopsTheReplyAndKeepsTheRowsBefore) {
    Posts posts({topics::kUpdateBOrder});
    BusinessCommissionManager& deferred = BusinessCommissionManager::GetInstance();
    // In turn: a null time, a price sent as text, a time that does not parse, and a status that is
    // not a whole number. Each overrides the valid value of the second row.
    const Strings bad = {R"j(,"declaretime":null)j", R"j(,"match_price":"12")j",
                         R"j(,"declaretime":"xx.yy")j", R"j(,"status":1.5)j"};
    for (const std::string& extra : bad) {
        // Cleared on each pass, so the one entry found afterwards is the good row of this reply
        // and not one left from the last.
        deferred.clearCommissionData();
        BusinessCommissionManager::addCommissionJN(
            orders(order(7001, 1) + "," + order(7002, 1, extra.c_str())), 2);
        EXPECT_EQ(deferred.mapCommission.size(), 1u) << extra;
    }
    // The good row is stored but not announced, so listeners are not told of a reply that was read
    // only in part.
    EXPECT_EQ(posts.total(), 0);
}

TEST_F(BankOrders, PageTradesGoToTheirStoresAndToTheMarkers) {
    Posts posts({topics::kUpdateBOrder});
    bank().mapBContract["Au(T+D)"] = {"Au(T+D)", 1, 1};
    BusinessHistory::addHistoryDataJNew(page(trade("M1", 11, 1) + "," + trade("M2", 12, 2)));
    const BHistoryData& t = BusinessHistory::GetInstance().mapHistory.at("M1");
    // Quantity 1,500,000,000 is divided by 1,000,000,000 and reads 1.5; price and amount are in
    // hundredths, so 45630 reads 456.3 and 9126000 reads 91260.
    EXPECT_EQ(t.arrText,
              (Strings{"Au(T+D)", "11", "1.5", "456.3", "91260", "10:15:03", "20240611", "其他"}));
    EXPECT_TRUE(t.bBuy);
    // Timestamps are milliseconds at a fixed offset of eight hours. The first uses matchDate, the
    // second realMatchData, a day earlier here; both take the time of day from matchTime.
    EXPECT_EQ(
        t.timeStamp,
        QDateTime(QDate(2024, 6, 11), QTime(10, 15, 3), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
    EXPECT_EQ(
        t.timeStampByInser,
        QDateTime(QDate(2024, 6, 10), QTime(10, 15, 3), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
    EXPECT_TRUE(BusinessHistory::GetDInstance().mapAllHistory.contains("M2"));
    // Markers hear of each page trade separately and in row order, whereas the order notice below
    // goes out once for the whole page.
    EXPECT_EQ(markers_->calls, (Strings{"5 one M1", "4 one M2"}));
    EXPECT_EQ(posts.lastAs<topics::CustomEventData>(topics::kUpdateBOrder)->tag, 4);
    EXPECT_EQ(posts.count(topics::kUpdateBOrder), 1);

    // No trade handed over: both stores are announced, the tag-4 store first.
    posts.clear();
    // An order number of 0 keeps the trade from being handed to the markers, which brings on the
    // notice for both stores.
    BusinessHistory::addHistoryDataJNew(page(trade("M3", 0, 1)));
    EXPECT_EQ(posts.count(topics::kUpdateBOrder), 2);
    EXPECT_EQ(posts.lastAs<topics::CustomEventData>(topics::kUpdateBOrder)->tag, 5);
    // A date of ten characters shows whole, and its dashes parse.
    std::string dashed = trade("M5", 15, 1);
    // The search text is ten characters long with its quotes. It finds matchDate only, since
    // realMatchData holds 20240610.
    dashed.replace(dashed.find("\"20240611\""), 10, "\"2024-06-12\"");
    BusinessHistory::addHistoryDataJNew(page(dashed));
    const BHistoryData& d = BusinessHistory::GetInstance().mapHistory.at("M5");
    EXPECT_EQ(d.arrText[6], "2024-06-12");
    EXPECT_EQ(
        d.timeStamp,
        QDateTime(QDate(2024, 6, 12), QTime(10, 15, 3), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
    // Without "isLastPage" nothing is stored.
    BusinessHistory::addHistoryDataJNew(reply(R"j({"list":[)j" + trade("M4", 14, 1) + "]}"));
    EXPECT_FALSE(BusinessHistory::GetInstance().mapAllHistory.contains("M4"));
}

TEST_F(BankOrders, TheChartReadsTheTradeStoreThenTheDeferredOne) {
    BusinessHistory::addHistoryDataJNew(page(trade("M2", 12, 2)));
    std::vector<const BHistoryData*> found;
    // The trade store is empty, so the deferred one is read. The result points at stored trades
    // and must not be used after they are cleared.
    EXPECT_EQ(BusinessHistory::getStockOrder("Au(T+D)", found), 1);
    EXPECT_EQ(found[0]->strMatchNo, "M2");
    BusinessHistory::addHistoryDataJNew(page(trade("M1", 11, 1)));
    // One trade found, not two: as soon as the trade store has a match the deferred one is not
    // added, and the earlier result is replaced.
    EXPECT_EQ(BusinessHistory::getStockOrder("Au(T+D)", found), 1);
    EXPECT_EQ(found[0]->strMatchNo, "M1");
    EXPECT_EQ(BusinessHistory::findTrade(4, "M2")->iAmount, 9126000);
    // A logout that keeps the trade number keeps the chart's trades.
    bank().clearData(true);
    // Only the day's trades in mapHistory go. The chart reads mapAllHistory, which is emptied when
    // the trade number is dropped too.
    EXPECT_TRUE(BusinessHistory::GetInstance().mapHistory.empty());
    EXPECT_EQ(BusinessHistory::getStockOrder("Au(T+D)", found), 1);
    bank().clearData(false);
    EXPECT_EQ(BusinessHistory::getStockOrder("Au(T+D)", found), 0);
}

TEST_F(BankOrders, OrderPointsAnnounceEveryStoreThatTookEntries) {
    const char* points = R"j([
        {"a":2,"b":1,"c":"Au(T+D)","d":"20240611","e":2,"f":"P1","g":"10.15.03","h":"20240611","i":0,"j":3,"k":45630},
        {"a":2,"b":2,"c":"Au(T+D)","d":"20240611","e":1,"f":"P2","g":"11.00.00","h":"","i":1,"j":2,"k":45700},
        {"a":2,"b":2,"c":"Au(T+D)","d":"20240611","e":1,"f":"","g":"11.00.00","h":"","i":1,"j":2,"k":45700}])j";
    BusinessHistory::addOrderPointDataJ(reply(points));
    // Each store announces its entries as one list, tag 4 before tag 5. The third entry has no
    // match number and appears in neither.
    EXPECT_EQ(markers_->calls, (Strings{"4 list P2", "5 list P1"}));
    const BHistoryData& p2 = BusinessHistory::GetDInstance().mapAllHistory.at("P2");
    EXPECT_FALSE(p2.bBuy);
    // Without an order date the second timestamp stays 0 instead of copying the match time.
    EXPECT_EQ(p2.timeStampByInser, 0);
    // Order points serve the chart only, so no table texts are made and the day's map stays empty.
    EXPECT_TRUE(p2.arrText.empty());
    EXPECT_TRUE(BusinessHistory::GetInstance().mapHistory.empty());
    // The pending list is emptied once announced; otherwise the next notice would repeat these
    // trades.
    EXPECT_TRUE(BusinessHistory::GetInstance().arrPointUpdate.empty());

    markers_->calls.clear();
    BusinessHistory::addOrderPointDataJ(reply(R"j([{"f":""}])j"));
    // A reply whose entries were all skipped is announced with an empty list, while the empty
    // reply that follows it makes no call.
    EXPECT_EQ(markers_->calls, Strings{"5 list"});
    BusinessHistory::addOrderPointDataJ(reply("[]"));
    // A bad entry keeps what came before it, unannounced.
    BusinessHistory::addOrderPointDataJ(reply(
        R"j([{"c":"Au(T+D)","d":"20240611","f":"P3","g":"10.00.00","h":"","k":1},{"f":"P4","d":"bad","g":"x","h":"","k":1}])j"));
    EXPECT_EQ(markers_->calls, Strings{"5 list"});
    // P3 was stored before the bad date of P4 ended the reply.
    EXPECT_TRUE(BusinessHistory::GetInstance().mapAllHistory.contains("P3"));
}

// ---- The order-point queue ----

class OrderPointQueue : public BankOrders {
  protected:
    void SetUp() override {
        BankOrders::SetUp();
        // Spans are dropped while trade points are switched off, so the setting has to be on
        // before a test adds any.
        SettingData::GetInstance().showTradePoint.setValue(true);
    }
    static std::int64_t at(int day, int hour, int minute = 0, int second = 0) {
        return QDateTime(QDate(2024, 6, day), QTime(hour, minute, second), QTimeZone(8 * 3600))
            .toSecsSinceEpoch();
    }
    // A window covers whole days and includes its last second, from 00:00:00 to 23:59:59.
    static TimerInterval days(int first, int last) { return {at(first, 0), at(last, 23, 59, 59)}; }
    // A code that is not queued gives an empty list, the same as a code without windows.
    static std::vector<TimerInterval> queue(const std::string& code) {
        for (const auto& [c, windows] : BusinessCache::GetInstance().mapOrderPointMsg)
            if (c == code) return windows;
        return {};
    }
    static void add(const char* code, std::int64_t first, std::int64_t last) {
        BusinessCache::GetInstance().addOrderPointMsg(code, first, last);
    }
};

TEST_F(OrderPointQueue, SpansWidenToWholeDaysAndMerge) {
    add("Au(T+D)", at(3, 10, 15), at(4, 14));
    EXPECT_EQ(queue("Au(T+D)"), (std::vector<TimerInterval>{days(3, 4)}));
    EXPECT_TRUE(BusinessCache::GetInstance().hasTimer());

    // Withdrawing the code empties its windows, so the next steps start from nothing.
    BusinessCache::GetInstance().hideOrderPointMsgByCode("Au(T+D)");
    add("Au(T+D)", at(1, 9), at(1, 10));
    add("Au(T+D)", at(5, 9), at(5, 10));
    // Days 4 to 6 take in the window of day 5 and become one; day 1 does not touch them and stays
    // apart.
    add("Au(T+D)", at(4, 9), at(6, 10));
    EXPECT_EQ(queue("Au(T+D)"), (std::vector<TimerInterval>{days(1, 1), days(4, 6)}));
    // A span from day 1 to 5 reaches both windows. The end comes from the later one, so the result
    // runs to day 6.
    add("Au(T+D)", at(1, 9), at(5, 10));
    EXPECT_EQ(queue("Au(T+D)"), (std::vector<TimerInterval>{days(1, 6)}));
    // The next day does not meet: 23:59:59 and 00:00:00 are a second apart.
    add("Ag(T+D)", at(1, 9), at(1, 10));
    add("Ag(T+D)", at(2, 9), at(2, 10));
    EXPECT_EQ(queue("Ag(T+D)"), (std::vector<TimerInterval>{days(1, 1), days(2, 2)}));
}

TEST_F(OrderPointQueue, NothingQueuesWhileTheMarkersAreOff) {
    SettingData::GetInstance().showTradePoint.setValue(false);
    add("Au(T+D)", at(3, 10), at(3, 11));
    EXPECT_TRUE(BusinessCache::GetInstance().mapOrderPointMsg.empty());
    // A refused span does not start the timer either.
    EXPECT_FALSE(BusinessCache::GetInstance().hasTimer());
}

TEST_F(OrderPointQueue, ATickSendsTwoAndRemovesOnlyWhatItSent) {
    // Requests are sent for an active account, so it is activated before the windows are added.
    activate();
    add("Au(T+D)", at(1, 9), at(1, 10));
    add("Ag(T+D)", at(1, 9), at(1, 10));
    add("Ag(T+D)", at(3, 9), at(3, 10));
    add("Au99.99", at(2, 9), at(2, 10));
    BusinessCache& cache = BusinessCache::GetInstance();
    // The ticks are called by hand, so the test does not wait for the timer. Four windows are
    // queued and the first tick takes one from each of the first two codes.
    cache.refreshOrderPointMsg();
    EXPECT_EQ(requests_->sent, (Strings{"4053 Au(T+D) 2024-06-01 2024-06-01",
                                        "4053 Ag(T+D) 2024-06-01 2024-06-01"}));
    // The windows not sent stay for the next ticks.
    cache.refreshOrderPointMsg();
    cache.refreshOrderPointMsg();
    EXPECT_EQ(requests_->sent.size(), 4u);
    EXPECT_TRUE(cache.mapOrderPointMsg.empty());
    // With the queue empty a further tick sends nothing, so four windows cost exactly four
    // requests.
    cache.refreshOrderPointMsg();
    EXPECT_EQ(requests_->sent.size(), 4u);
}

TEST_F(OrderPointQueue, TheTimerSendsEveryTwoSecondsUntilTheDataAreCleared) {
    activate();
    add("Au(T+D)", at(1, 9), at(1, 10));
    // The wait allows four seconds, enough for a tick of two seconds to arrive late. The local
    // copy shares the same request log.
    auto sent = requests_;
    EXPECT_TRUE(
        pumpOutside([&] { return sent->sent.size() == 1; }, std::chrono::milliseconds(4000)));
    // Clearing the account stops the timer along with emptying the quote codes, so no tick runs on
    // for an account that is gone.
    bank().clearData(false);
    EXPECT_FALSE(BusinessCache::GetInstance().hasTimer());
    EXPECT_TRUE(BusinessCache::GetInstance().setQuoteCode.empty());
}

TEST_F(OrderPointQueue, APositionedStoreIsAnnouncedOnce) {
    // The counter is declared before the subscription, so it outlives the listener that writes to
    // it.
    int events = 0;
    auto subscription = EventDispatch::GetInstance()
                            .getStream(EventCode::updateIcbcPositioned)
                            .listen([&](const std::any&) { ++events; });
    BusinessCache& cache = BusinessCache::GetInstance();
    cache.addPositioned(BusinessPositionedTag::CommissionDTag);
    // The tag is already in the set, so this call adds no event; two different tags make two.
    cache.addPositioned(BusinessPositionedTag::CommissionDTag);
    cache.addPositioned(BusinessPositionedTag::CommissionSTag);
    // The events arrive through the event loop, so the test pumps it until both are counted.
    EXPECT_TRUE(pumpOutside([&] { return events == 2; }));
}

}  // namespace
}  // namespace quillon::bank_test
