// The bank trades as chart markers: the order points and page trades the stores announce, the
// trades of a contract from both stores, the card texts and the spans a chart asks for.
#include <QDateTime>
#include <QTimeZone>

#include "app/DataBase/kline/kline_order_records.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/bank/bank_test_support.h"
#include "app/DataBase/trading/bank/bank_order_points.h"
#include "app/NetModule/events/kline_order_topics.h"

namespace quillon::bank_test {
namespace {

using Tone = KLineOrderCardRow::Tone;

// Installs the real marker feed behind the bank stores and records the updates it posts for
// charts. Replies enter through BusinessHistory, which stores the trades and tells the feed; the
// feed turns them into records with card rows, posted on kUpdateKlineOrder and kept in heard_ in
// order of arrival. The same feed is also asked directly, for a contract's trades and for the
// spans a chart wants loaded.
class BankMarkers : public BankBooks {
  protected:
    void SetUp() override {
        BankBooks::SetUp();
        // The fixture keeps its own share of the feed, so tests can call it directly while the
        // registry hands the same object to the stores.
        feed_ = std::make_shared<BankOrderPointFeed>();
        engine::PortRegistry::current().install<BankTradeMarkers>(feed_);
        updates_ = observe(topics::kUpdateKlineOrder,
                           [this](const KLineOrderUpdate& u) { heard_.push_back(u); });
    }
    void TearDown() override {
        // The listener writes into heard_ through this fixture, so it has to be released before
        // the rest is taken down.
        updates_ = {};
        BankBooks::TearDown();
    }
    static std::vector<std::string> ids(const std::vector<KLineOrderRecordPtr>& records) {
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back(r->id);
        return out;
    }
    // The offset is a fixed 8 x 3600 seconds, so results do not depend on the machine's time zone:
    // 10:15:03 on 10 June is 02:15:03 UTC.
    static std::int64_t chinaSeconds(int day, int h, int m, int s) {
        return QDateTime(QDate(2024, 6, day), QTime(h, m, s), QTimeZone(8 * 3600))
            .toSecsSinceEpoch();
    }

    std::shared_ptr<BankOrderPointFeed> feed_;
    engine::Subscription updates_;
    std::vector<KLineOrderUpdate> heard_;
};

TEST_F(BankMarkers, OrderPointsReachTheChartsAsTradesOfTheirContract) {
    BusinessHistory::addOrderPointDataJ(reply(R"j([
        {"a":912600,"b":1,"c":"Au(T+D)","d":"20240611","e":2,"f":"P1","g":"10.15.03","h":"20240610","i":0,"j":3,"k":45630},
        {"a":457000,"b":2,"c":"Au(T+D)","d":"20240611","e":1,"f":"P2","g":"11.00.00","h":"","i":1,"j":2,"k":45700},
        {"a":100,"b":1,"c":"Ag(T+D)","d":"20240611","e":1,"f":"P3","g":"11.30.00","h":"","i":0,"j":3,"k":600}])j"));
    // One notice per store that took entries, the deferred store first.
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_EQ(heard_[0].tag, KLineOrderType::Icbc);
    // P2 comes second in the reply but is heard first, because the notices are grouped by store
    // and not by entry.
    EXPECT_EQ(ids(heard_[0].data), (std::vector<std::string>{"P2"}));
    EXPECT_EQ(ids(heard_[1].data), (std::vector<std::string>{"P1", "P3"}));

    const KLineOrderRecord& p1 = *heard_[1].data[0];
    EXPECT_EQ(p1.code, "Au(T+D)");
    // The buy flag and the card tone go together in these entries: P1 buys and is shown as Rise,
    // P2 sells and is shown as Fall.
    EXPECT_TRUE(p1.buy);
    // Placed by the order date with the match time; without an order date by the match.
    EXPECT_EQ(p1.time, chinaSeconds(10, 10, 15, 3));
    EXPECT_EQ(heard_[0].data[0]->time, chinaSeconds(11, 11, 0, 0));
    EXPECT_FALSE(heard_[0].data[0]->buy);
    std::vector<std::string> rows;
    for (const KLineOrderCardRow& row : p1.card)
        rows.push_back(row.label + "=" + row.value);
    // The stored amount 912600 is in hundredths and reads 9126, and the dots in the reply's times
    // become colons. The order time borrows the match time, since the reply gives only a date for
    // the order.
    EXPECT_EQ(rows, (std::vector<std::string>{"品种=Au(T+D)", "类型=多头开仓", "成交数量=2",
                                              "成交金额=9126", "成交时间=20240611 10:15:03",
                                              "下单时间=20240610 10:15:03"}));
    EXPECT_EQ(p1.card[1].tone, Tone::Rise);
    EXPECT_EQ(heard_[0].data[0]->card[1].tone, Tone::Fall);
    EXPECT_EQ(cardHeight(p1), 144);

    // A reload reads both stores, only the chart's contract.
    EXPECT_EQ(ids(feed_->getStockOrder(stock("Au(T+D).ICBCM"))),
              (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(ids(feed_->getStockOrder(stock("Ag(T+D).ICBCM"))), (std::vector<std::string>{"P3"}));
    EXPECT_TRUE(feed_->getStockOrder(stock("Au99.99.ICBCM")).empty());
}

TEST_F(BankMarkers, APageTradeShowsAloneAndAnEmptyReplyAnnouncesNothingToAdd) {
    BusinessHistory::addHistoryDataJNew(reply(
        R"j({"pageNum":1,"pages":1,"pageSize":20,"isFirstPage":true,"isLastPage":true,"list":[)j"
        R"j({"matchNo":"M1","businessDirection":2,"contractId":"Au(T+D)","matchDate":"20240611","matchTime":"10.15.03","matchPrice":45630,"matchQuantity":1000000000,"matchHand":1,"amount":0,"orderNo":11,"orderType":1,"positionFlag":9,"realMatchData":"20240611"}]})j"));
    // The page has a single trade, and it is announced at once as an update with one record.
    ASSERT_EQ(heard_.size(), 1u);
    ASSERT_EQ(heard_[0].data.size(), 1u);
    // Direction 2 with position flag 9 is a sale from storage.
    EXPECT_EQ(heard_[0].data[0]->card[1].value, "卖出库存");
    // An amount of 0 is shown as "0"; the row is not dropped.
    EXPECT_EQ(heard_[0].data[0]->card[3].value, "0");
    // Entries without a match number are stored nowhere; the spot store says so, empty.
    BusinessHistory::addOrderPointDataJ(reply(
        R"j([{"a":1,"b":1,"c":"Au(T+D)","d":"20240611","e":1,"f":"","g":"10.00.00","h":"","i":0,"j":3,"k":1}])j"));
    // The empty update still goes out, so the chart learns that its request was answered.
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_TRUE(heard_[1].data.empty());
}

TEST_F(BankMarkers, TypeTextsByDirectionAndPositionFlag) {
    // The text depends on both numbers together: direction 1 opens a long position with flag 0 but
    // closes a short one with flag 1. An unknown flag, here 5, or an unknown direction, here 3,
    // falls back to the same text.
    const struct {
        int direction;
        int flag;
        const char* text;
    } cases[] = {{1, 0, "多头开仓"}, {2, 0, "空头开仓"}, {1, 1, "空头平仓"}, {2, 1, "多头平仓"},
                 {1, 9, "买进库存"}, {2, 9, "卖出库存"}, {2, 5, "其他状态"}, {3, 0, "其他状态"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        BHistoryData trade;
        trade.iDirection = c.direction;
        trade.iPositionFlag = c.flag;
        EXPECT_EQ(bankTradeTypeShow(trade), c.text);
    }
}

TEST_F(BankMarkers, AChartAsksForItsSpanOnlyWhileTheAccountTradesTheContract) {
    // The setting is switched on first because the queue refuses spans while it is off. The empty
    // queue below is then due to the inactive account alone.
    SettingData::GetInstance().showTradePoint.setValue(true);
    const std::int64_t first = chinaSeconds(11, 10, 0, 0);
    feed_->addOrderPointMsg(stock("Au(T+D).ICBCM"), first, first + 3600);
    EXPECT_TRUE(BusinessCache::GetInstance().mapOrderPointMsg.empty());
    activate();
    EXPECT_TRUE(feed_->trades(stock("Au(T+D).ICBCM")));
    // The same call as before now queues, as the account became active in between.
    feed_->addOrderPointMsg(stock("Au(T+D).ICBCM"), first, first + 3600);
    ASSERT_EQ(BusinessCache::GetInstance().mapOrderPointMsg.size(), 1u);
    // The queue holds the bare contract without the ".ICBCM" suffix, and withdrawing takes that
    // bare form too.
    EXPECT_EQ(BusinessCache::GetInstance().mapOrderPointMsg[0].first, "Au(T+D)");
    // A closed chart withdraws its code.
    feed_->hideOrderPointMsgByCode("Au(T+D)");
    EXPECT_TRUE(BusinessCache::GetInstance().mapOrderPointMsg.empty());
}

}  // namespace
}  // namespace quillon::bank_test
