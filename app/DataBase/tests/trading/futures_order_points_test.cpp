// The futures order points for the charts: merging of the requested spans, the queue that sends
// one per tick, the pages and pushes and what each announces, the record texts.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/kline/kline_order_records.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/bank/bank_order_points.h"
#include "app/DataBase/trading/bank/business_records.h"
#include "app/DataBase/trading/futures/futures_order_points.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/trading/simulated/simulated_order_points.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Takes the place of the port through which the order points send their queries, and keeps what
// was sent. Span queries become texts such as "rb2409 100-300", so one comparison covers
// instrument, span and order of sending.
class RecordedStatistics : public FuturesStatisticsRequests {
  public:
    void send(const QryHisOrderInsert& r) override {
        sent.push_back(r.InstrumentID + " " + std::to_string(r.StartTime) + "-" +
                       std::to_string(r.EndTime));
    }
    void send(const QryTradePreference&) override { sent.push_back("3061"); }
    void send(const QryRiskAnalysis&) override { sent.push_back("3062"); }
    // Only the latest volume query is kept, so a test has to check it before sending the next.
    void send(const QryHisTradeAmount& r) override { amount = r; }
    std::vector<std::string> sent;
    QryHisTradeAmount amount;
};

// Builds an order point with a fixed insert time, 2024-06-10 06:13:20 UTC. The id may be empty,
// which the tests use for rows that must not be announced.
RspOrderInsert point(std::string id, std::string instrument, char direction = '0',
                     char offset = '0') {
    RspOrderInsert r;
    r.OrderID = std::move(id);
    r.InstrumentID = std::move(instrument);
    r.Direction = direction;
    r.OffsetFlag = offset;
    r.InsertTime = 1'718'000'000;
    return r;
}

// Sets up the state in which order points are asked for and sent: markers switched on, account
// logged in and the recording port installed. Tests that need another state change one of these
// settings themselves.
class FuturesOrderPointsTest : public net_test::Windows {
  protected:
    void SetUp() override {
        scope_.emplace(open("main"));
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        requests_ = std::make_shared<RecordedStatistics>();
        // The test keeps its own shared pointer to the installed port, so it can read the recorded
        // queries afterwards.
        engine::PortRegistry::current().install<FuturesStatisticsRequests>(requests_);
        SettingData::GetInstance().showTradePoint.setValue(true);
        FuturesManager::GetInstance().futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        // Each announcement becomes its own list of ids, so the tests see how rows were grouped
        // and not just which ones arrived.
        updates_ = observe(topics::kUpdateKlineOrder, [this](const KLineOrderUpdate& u) {
            std::vector<std::string> ids;
            for (const auto& r : u.data)
                ids.push_back(r->id);
            announced_.push_back(ids);
        });
    }
    void TearDown() override {
        // The callback writes into announced_, so it is detached before the scope and the fixture
        // go.
        updates_ = {};
        scope_.reset();
        Windows::TearDown();
    }
    static FuturesOrderPoints& points() { return FuturesOrderPoints::GetInstance(); }

    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<RecordedStatistics> requests_;
    engine::Subscription updates_;
    std::vector<std::vector<std::string>> announced_;
};

TEST(OrderPointSpans, MergeWhereTheyOverlapOrTouchAndStayApartOtherwise) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int64_t, std::int64_t>> added;
        std::vector<TimerInterval> expected;
    };
    // The spans of a case are added one after another to the same list. In the first bridge case
    // 15-55 touches 10-20, 30-40 and 50-60, and all of them fold into 10-60; in the second, 18-32
    // reaches only the first two, so 90-99 stays.
    const std::vector<Case> cases = {
        {"one span", {{10, 20}}, {{10, 20}}},
        {"disjoint spans keep their order",
         {{10, 20}, {40, 50}, {0, 5}},
         {{10, 20}, {40, 50}, {0, 5}}},
        {"an overlap widens the span", {{10, 20}, {15, 30}}, {{10, 30}}},
        {"touching spans merge", {{10, 20}, {20, 30}}, {{10, 30}}},
        {"a span inside adds nothing", {{10, 40}, {15, 20}}, {{10, 40}}},
        {"a bridge folds the spans it joins", {{10, 20}, {30, 40}, {50, 60}, {15, 55}}, {{10, 60}}},
        {"a bridge of two leaves the third",
         {{10, 20}, {30, 40}, {90, 99}, {18, 32}},
         {{10, 40}, {90, 99}}},
        {"an upside-down span is turned", {{10, 20}, {35, 15}}, {{10, 35}}},
    };
    for (const Case& c : cases) {
        std::vector<TimerInterval> list;
        for (auto [a, b] : c.added)
            addTimerInterval(list, a, b);
        // The comparison includes the order: the list is kept as added, not sorted by time, so 0-5
        // stays behind 40-50.
        EXPECT_EQ(list, c.expected) << c.what;
    }
}

// The span 150-300 overlaps 100-200 of the same contract and widens it to 100-300, while 500-600
// stays on its own. All spans of rb2409 go out before cu2409, even the one asked for after it,
// because the contracts keep the order in which they were first asked for.
TEST_F(FuturesOrderPointsTest, TheQueueSendsOneSpanPerTickInTheOrderAsked) {
    points().addOrderPointMsg("rb2409", 100, 200);
    points().addOrderPointMsg("cu2409", 50, 60);
    points().addOrderPointMsg("rb2409", 500, 600);
    points().addOrderPointMsg("rb2409", 150, 300);
    EXPECT_TRUE(points().timerRunning());
    // The ticks are called directly instead of waiting for the timer. Three spans are left after
    // merging, so the fourth tick finds an empty queue and must send nothing.
    for (int tick = 0; tick < 4; ++tick)
        points().refreshOrderPointMsg();
    EXPECT_EQ(requests_->sent,
              (std::vector<std::string>{"rb2409 100-300", "rb2409 500-600", "cu2409 50-60"}));
    EXPECT_TRUE(points().orderPointMsgs().empty());
}

TEST_F(FuturesOrderPointsTest, SpansWaitForTheLoginAndGoWithTheirChart) {
    FuturesManager::GetInstance().futuresLoginStatus = FuturesLoginStatus::FNoAccountOpening;
    points().addOrderPointMsg("rb2409", 100, 200);
    points().addOrderPointMsg("cu2409", 50, 60);
    // A tick without a login sends nothing and also keeps the queue: cu2409 still goes out after
    // the login below.
    points().refreshOrderPointMsg();
    EXPECT_TRUE(requests_->sent.empty());
    // Hiding a chart removes the waiting spans of its contract alone.
    points().hideOrderPointMsgByCode("rb2409");
    FuturesManager::GetInstance().futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
    points().refreshOrderPointMsg();
    EXPECT_EQ(requests_->sent, (std::vector<std::string>{"cu2409 50-60"}));
}

// With the markers off the request is dropped when it is made, not held back until they are
// switched on, and the timer isn't started either.
TEST_F(FuturesOrderPointsTest, NothingIsQueuedWhileTheMarkersAreOff) {
    SettingData::GetInstance().showTradePoint.setValue(false);
    points().addOrderPointMsg("rb2409", 100, 200);
    EXPECT_TRUE(points().orderPointMsgs().empty());
    EXPECT_FALSE(points().timerRunning());
}

TEST_F(FuturesOrderPointsTest, APageAnnouncesItsRowsAndEachPushOnlyItself) {
    RspHisOrderInsert page;
    // The row without an id is left out of the announcement, which names A1 alone.
    page.rows = {point("A1", "rb2409"), point("", "rb2409")};
    points().onQryHisOrderInsert(page);
    points().onQryHisOrderInsert2(point("P1", "rb2409"));
    points().onQryHisOrderInsert2(point("P2", "cu2409"));
    points().onQryHisOrderInsert2(point("", "cu2409"));
    RspHisOrderInsert next;
    next.rows = {point("B1", "rb2409")};
    points().onQryHisOrderInsert(next);
    // An empty page announces nothing, and neither does the push without an id above; that leaves
    // four announcements for six calls.
    points().onQryHisOrderInsert(RspHisOrderInsert{});
    EXPECT_EQ(announced_, (std::vector<std::vector<std::string>>{{"A1"}, {"P1"}, {"P2"}, {"B1"}}));
    std::vector<std::string> rb;
    for (const auto& p : points().getStockOrder("rb2409"))
        rb.push_back(p->key);
    // The page's row B1 comes before the pushed P1 although it arrived later, so the order
    // returned is not the order of arrival.
    EXPECT_EQ(rb, (std::vector<std::string>{"A1", "B1", "P1"}));
    EXPECT_TRUE(points().getStockOrder("ag2412").empty());
    points().clear();
    EXPECT_TRUE(points().points().empty());
}

TEST_F(FuturesOrderPointsTest, TheVolumeQueryAsksBackFromTodaysMidnight) {
    const std::int64_t midnight = QDate::currentDate().startOfDay().toSecsSinceEpoch();
    struct Case {
        int kind;
        char code;
        std::int64_t length;
    };
    // The lengths are 31 days, 70 days (ten weeks) and 390 days (13 times 30). The kind goes out
    // as a character, so 0 becomes '0'.
    for (const Case& c : {Case{0, '0', 2678400}, Case{1, '1', 6048000}, Case{2, '2', 33696000}}) {
        points().sendQryHisTradeAmount(c.kind);
        EXPECT_EQ(requests_->amount.PeriodKind, c.code);
        EXPECT_EQ(requests_->amount.EndTime, static_cast<std::uint64_t>(midnight));
        EXPECT_EQ(requests_->amount.StartTime, static_cast<std::uint64_t>(midnight - c.length));
    }
}

// The card's times read the window's display zone: the texts need a window.
class FuturesOrderPointTexts : public FuturesOrderPointsTest {};

TEST_F(FuturesOrderPointTexts, TypesAndTimesReadAsOnTheCard) {
    struct Case {
        char direction;
        char offset;
        const char* type;
    };
    // The side shown depends on both flags. Direction '0' opens a long position with offset '0'
    // but closes a short one with offset '1', and offset '3' reads as a close just as '1' does.
    // The record's buy flag follows the direction alone.
    for (const Case& c : {Case{'0', '0', "多头开仓"}, Case{'1', '0', "空头开仓"},
                          Case{'0', '1', "空头平仓"}, Case{'1', '3', "多头平仓"}}) {
        FOrderPointData p{"id", point("id", "rb2409", c.direction, c.offset)};
        EXPECT_EQ(p.getOrderTypeShow(), c.type);
        EXPECT_EQ(p.toRecord()->buy, c.direction == '0');
    }
    FOrderPointData zero{"id", point("id", "rb2409")};
    // A zero insert time isn't blanked: it shows as the start of the epoch in China time, eight
    // hours after midnight UTC.
    zero.data.InsertTime = 0;
    zero.data.TradeTime = 1'718'000'000;
    zero.data.TradeVolume = 3;
    zero.data.TradeAmount = 12000;
    EXPECT_EQ(zero.getTimeShow(), "1970-01-01 08:00:00");
    EXPECT_EQ(zero.getTradeTimeShow(), "2024-06-10 14:13:20");
    const KLineOrderRecordPtr record = zero.toRecord();
    // Volume appears as a plain whole number, the amount with one decimal even when it is whole.
    EXPECT_EQ(record->card[2].value, "3");
    EXPECT_EQ(record->card[3].value, "12000.0");
    EXPECT_EQ(cardHeight(*record), 144);
}

// The times on every kind of marker card are China time from the gateways and show in the
// display time zone, as the order and trade lists do, whatever the computer's zone.
TEST_F(FuturesOrderPointsTest, EveryMarkerCardShowsItsTimesInTheDisplayZone) {
    // 09:30 in Beijing on a winter morning, the close an hour later.
    const QDateTime beijing(QDate(2026, 12, 28), QTime(9, 30), QTimeZone(8 * 3600));
    // This moment is 01:30 UTC on 28 December, so it falls on the 28th in China but on the evening
    // of the 27th in New York. A card that shifted the hour and forgot the date would fail.
    const std::int64_t at = beijing.toSecsSinceEpoch();

    FOrderPointData futures{"F1", point("F1", "rb2505")};
    futures.data.InsertTime = static_cast<std::uint64_t>(at);
    futures.data.TradeTime = static_cast<std::uint64_t>(at + 3600);
    BHistoryData bank;
    bank.iDirection = 1;
    bank.contract_id = "Au(T+D)";
    bank.strMatchNo = "B1";
    bank.strMatchDate = "20261228";
    bank.strOrderDate = "2026-12-27";
    bank.strMatchTime = "09.30.00";
    ItemOrderData demo;
    demo.strID = "D1";
    demo.Data.stockCode = "XAUUSD.FXCM";
    demo.Data.iStatus = '6';
    // The simulated orders hold their times in milliseconds, unlike the futures points, which hold
    // seconds.
    demo.Data.iOrderTime = at * 1000;
    demo.Data.iCloseTime = (at + 3600) * 1000;
    // The list is sized first because the texts at 4 and 8 are written by index.
    demo.Data.arrShowData.assign(OrderRecordData::kHistoryTexts, "");
    demo.Data.arrShowData[4] = "2026/12/28 09:30:00";
    demo.Data.arrShowData[8] = "2026/12/28 10:30:00";
    ItemOrderData unclosed = demo;
    unclosed.Data.iCloseTime = 0;
    unclosed.Data.arrShowData[8] = "0000/00/00 00:00:00";

    using Texts = std::vector<std::string>;
    // Picks the card's values in the order of the labels asked for, whatever the order on the
    // card. A label that isn't on the card leaves the result shorter, so the comparison fails.
    const auto rows = [](const KLineOrderRecordPtr& record, const Texts& labels) {
        Texts out;
        for (const std::string& label : labels)
            for (const KLineOrderCardRow& row : record->card)
                if (row.label == label) out.push_back(row.value);
        return out;
    };
    // Every case holds a function and not a finished record, because the cards must be built again
    // after the display zone has changed. The lambdas capture by reference, so the records above
    // have to outlive the table.
    const struct Case {
        const char* kind;
        std::function<KLineOrderRecordPtr()> card;
        Texts labels;
        Texts china;
        Texts newYork;
    } cases[] = {
        {"futures",
         [&] { return futures.toRecord(); },
         {"成交时间", "下单时间"},
         {"2026-12-28 10:30:00", "2026-12-28 09:30:00"},
         {"2026-12-27 21:30:00", "2026-12-27 20:30:00"}},
        // The bank's own date form stays; the order date carries the match time.
        {"bank",
         [&] { return bankTradeRecord(bank); },
         {"成交时间", "下单时间"},
         {"20261228 09:30:00", "2026-12-27 09:30:00"},
         {"20261227 20:30:00", "2026-12-26 20:30:00"}},
        {"simulated",
         [&] { return simulatedOrderRecord(demo); },
         {"下单时间", "平仓时间"},
         {"2026-12-28 09:30:00", "2026-12-28 10:30:00"},
         {"2026-12-27 20:30:00", "2026-12-27 21:30:00"}},
        // No close time keeps the table's text of none.
        {"simulated without a close",
         [&] { return simulatedOrderRecord(unclosed); },
         {"下单时间", "平仓时间"},
         {"2026-12-28 09:30:00", "0000-00-00 00:00:00"},
         {"2026-12-27 20:30:00", "0000-00-00 00:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(rows(c.card(), c.labels), c.china);
    }

    TimeZoneData::Init();
    // The differences are taken for the tested moment, so New York counts with its winter offset
    // whatever the season in which the test runs. The chosen zone is set after that, and
    // UpdateTimeZone then makes it the current one.
    TimeZoneData::UpdateTimeDiffHourAt(at);
    SettingData::GetInstance().tZone.setValue(std::int64_t{1});
    TimeZoneData::UpdateTimeZone();
    // New York in winter is UTC-5 and China UTC+8, which makes the difference -13 hours. Without
    // it the texts below could not match, so the test stops here.
    ASSERT_EQ(TimeZoneData::iTimeDiffSecond(), -13 * 3600) << "New York in winter";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(rows(c.card(), c.labels), c.newYork);
    }

    // Bank texts in no known form show as they came.
    bank.strMatchDate = "28.12.2026";
    // New York is still the display zone, but a date that can't be read isn't shifted: the match
    // time stays 09:30, and only its dots become colons.
    EXPECT_EQ(rows(bankTradeRecord(bank), {"成交时间"}), (Texts{"28.12.2026 09:30:00"}));
}

}  // namespace
}  // namespace quillon
