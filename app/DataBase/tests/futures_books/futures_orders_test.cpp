// The order, trade and parked-order books and the order placement's refusals: rows kept by
// key, the tab lists and their orders, the announcements of an order's outcome, the history
// pages, the freeze through a reconnection, and the requests the books send.
#include <gtest/gtest.h>

#include <QTimeZone>

#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/trading/shown_text_check.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/futures_transfers.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/remind_data.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// What the books sent, by opcode.
class Sent final : public FuturesOrderRequests, public FuturesRequests {
  public:
    // The optional flag goes unrecorded; a test can check the order itself and that it was sent,
    // not how that flag was set.
    void send(const InputOrder& r, std::optional<bool>) override {
        opcodes.push_back(3022);
        orders.push_back(r);
    }
    void send(const InputOrderAction& r) override {
        opcodes.push_back(3023);
        cancels.push_back(r);
    }
    // For this and the next requests only the opcode is kept, so tests can count them and check
    // their order but not their contents.
    void send(const InputPLOrder&) override { opcodes.push_back(3034); }
    void send(const ParkedOrder&) override { opcodes.push_back(3024); }
    void send(const RemoveParkedOrder&) override { opcodes.push_back(3026); }
    void send(const UpdatePLCondReq& r, bool) override {
        opcodes.push_back(3037);
        changes.push_back(r);
    }
    void send(const QryHisOrder&) override { opcodes.push_back(3055); }
    void send(const QryHisTrade&) override { opcodes.push_back(3056); }

    // The empty overrides leave no trace in the opcodes, so a list compared as a whole, such as
    // {3055, 3055}, is blind to these calls.
    void connect(const std::string&, int, const std::string&) override {}
    void send(const UserSystemInfo&) override {}
    void send(const ReqUserLogin&) override {}
    void send(const QryQlFutuInfo&) override {}
    void send(const QrySettlementInfoConfirm&) override {}
    void send(const QrySettlementInfo&) override {}
    void send(const SettlementInfoConfirm&) override {}
    void send(const ReqUserLogout&) override {}
    void send(const UserPasswordUpdate&) override {}
    void send(const TradingAccountPasswordUpdate&) override {}
    void send(const ApplyAccountReq&) override {}
    void send(const QryTradingAccount&) override {}
    void send(const QryInvestorPosition&) override {}
    void send(const QryOrder&) override { opcodes.push_back(3028); }
    void send(const QryTrade&) override { opcodes.push_back(3029); }
    void send(const QryParkedOrder&) override { opcodes.push_back(3030); }
    void send(const QryAccountregister&) override {}
    void send(const QryExecOrder&) override {}
    // The placement's refusal for a broken connection hangs on this answer; a test plays the break
    // by clearing the flag below.
    bool online() const override { return up; }
    void sendPLOrderQuery(const QryInvestor&) override { opcodes.push_back(3035); }
    void sendCondOrderQuery(const QryInvestor&) override { opcodes.push_back(3036); }
    void requestSetUserFutuTradeFlag() override {}
    void sendGetNotify() override {}

    bool up = true;
    // One list for both interfaces, in the order of the calls, so an exact comparison also shows
    // that nothing else recorded here was sent.
    std::vector<int> opcodes;
    std::vector<InputOrder> orders;
    std::vector<InputOrderAction> cancels;
    std::vector<UpdatePLCondReq> changes;
};

// The reminders the books showed, info and warning alike.
class Shown {
  public:
    Shown() : posts_({topics::kAddRemindInfo}) {}
    // Infos come first and warnings after them, so the result is not in the order of showing; use
    // it for counting, not for finding the newest.
    std::vector<std::string> texts() const {
        auto all = posts_.reminders(RemindType::info);
        for (const std::string& t : posts_.reminders(RemindType::warn))
            all.push_back(t);
        return all;
    }
    // Looks at warnings alone and gives an empty text when there are none. An info reminder does
    // not change the answer, and after an action that warns of nothing the previous warning is
    // still returned.
    std::string last() const {
        const auto warnings = posts_.reminders(RemindType::warn);
        return warnings.empty() ? std::string() : warnings.back();
    }
    // Counts whole texts that are equal, not parts: "下单失败" does not count a reminder that goes on
    // with a reason after it.
    int count(const std::string& text) const {
        const auto all = texts();
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }

  private:
    net_test::Posts posts_;
};

// Gives each test an open engine scope, recorders for requests and reminders, one futures contract
// and one option, and a logged-in account with positions ready. Tests then change just the
// condition they are about.
class FuturesOrderBooks : public net_test::Windows {
  protected:
    void SetUp() override {
        // The scope opens before the current port registry is asked for, and the recorders are
        // installed before a test makes a book send something.
        scope_.emplace(open("main"));
        sent_ = std::make_shared<Sent>();
        auto& ports = engine::PortRegistry::current();
        // The same object is installed under both interfaces, so requests from the books and from
        // the placement end up in one sequence of opcodes.
        ports.install<FuturesOrderRequests>(sent_);
        ports.install<FuturesRequests>(sent_);
        shown_ = std::make_shared<Shown>();
        FuturesManager& m = FuturesManager::GetInstance();
        m.brokerID = "9999";
        m.investorID = "0815";
        m.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        StockData::GetInstance().setLoaded(true);
        // These two are the known instruments; a test that needs an unknown one uses a code left
        // out here, such as "xx9999" or "nope".
        instrument("rb2505", "SHF", false);
        instrument("m2505C3000", "DCE", true);
        // Without this an ordinary order is refused before it is sent; the tests of that refusal
        // clear it themselves.
        FuturesPositions::GetInstance().positionsReady = true;
        // The terminal runs in a language; the stored texts are the Simplified ones.
        S::load(intl::supportedLocales()[1]);
    }
    // The reminder recorder goes while the scope is still open, then the scope closes, and the
    // base class cleans up last.
    void TearDown() override {
        shown_.reset();
        scope_.reset();
        Windows::TearDown();
    }

    // Adds the instrument to the shared stock data, which takes ownership, and returns a reference
    // into it. The option mark is set in both the type text and the flag, so the two agree
    // whichever of them is read.
    static StockInfo& instrument(const std::string& code, const std::string& market, bool option) {
        StockInfo& stock =
            StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, market, "合约"));
        stock.iDecimal = 0;
        stock.strNType = option ? "OPTION" : "FUTURES";
        stock.isOption = option;
        return stock;
    }
    // Builds a limit order that differs between tests in id, status, condition, time and
    // instrument. The remaining fields are fixed, so a difference in the outcome comes from these
    // arguments.
    static OrderRtn order(const std::string& id, char status, char condition = '1',
                          std::int64_t time = 100, const std::string& instrument = "rb2505") {
        OrderRtn o;
        o.OrderID = id;
        o.InstrumentID = instrument;
        o.ExchangeID = "SHFE";
        o.Direction = '0';
        o.OffsetFlag = '0';
        o.OrderPriceType = '2';
        o.LimitPrice = 3500;
        o.Volume = 1;
        o.TimeCondition = '3';
        o.HedgeFlag = '1';
        o.ContingentCondition = condition;
        o.OrderStatus = status;
        o.OrderSubmitStatus = '3';
        o.InsertTimeEx = time;
        // The system id is made different from the order id, so a cancel of "7" that carries "S7"
        // proves the stored record was used and not just the id passed in.
        o.OrderSysID = "S" + id;
        return o;
    }
    // The time argument sets only the numeric time used for sorting; the date and clock texts stay
    // the same unless a test changes them.
    static TradeRtn trade(const std::string& id, char direction, std::int64_t time,
                          const std::string& instrument = "rb2505") {
        TradeRtn t;
        t.TradeID = id;
        t.InstrumentID = instrument;
        t.ExchangeID = "SHFE";
        t.Direction = direction;
        t.OffsetFlag = '0';
        t.HedgeFlag = '1';
        t.Price = 3500;
        t.Volume = 1;
        t.TradeDate = "20240102";
        t.TradeTime = "09:00:01";
        t.TradeTimeEx = time;
        return t;
    }
    // The exchange is left empty here. The status message has a prefix before a colon, which lets
    // a test see that the column shows only the part after it.
    static ParkedOrderRtn parked(const std::string& id, char status,
                                 const std::string& instrument = "rb2505") {
        ParkedOrderRtn p;
        p.ParkedOrderID = id;
        p.InstrumentID = instrument;
        p.Direction = '1';
        p.OffsetFlag = '0';
        p.LimitPrice = 3500.5;
        p.Volume = 2;
        p.ContingentCondition = '4';
        p.Status = status;
        p.TimeCondition = '3';
        p.StatusMsg = "预埋单:未发送";
        return p;
    }
    // Takes the keys in the order of the list, so comparing with a vector checks content, order
    // and number of rows at once.
    template <class Row>
    static std::vector<std::string> keys(const BookList<Row>& list) {
        std::vector<std::string> out;
        for (const auto& [key, row] : list)
            out.push_back(key);
        return out;
    }
    static FuturesCommissionManager& orders() { return FuturesCommissionManager::GetInstance(); }
    static FuturesTradeManager& trades() { return FuturesTradeManager::GetInstance(); }
    static FuturesPrepartionManager& parkedBook() {
        return FuturesPrepartionManager::GetInstance();
    }
    // The display time zone becomes New York's as of the moment; returns the hours it stands
    // from Beijing, in seconds.
    static std::int64_t showNewYorkAt(const QDateTime& moment) {
        // The difference is worked out for the given moment and not for today, as New York stands
        // 13 hours behind Beijing in winter and 12 in summer. The zone is chosen after that, and
        // the update then applies it before the shift is read.
        TimeZoneData::Init();
        TimeZoneData::UpdateTimeDiffHourAt(moment.toSecsSinceEpoch());
        SettingData::GetInstance().tZone.setValue(std::int64_t{1});
        TimeZoneData::UpdateTimeZone();
        return TimeZoneData::iTimeDiffSecond();
    }

    // Optional, so that the scope can open in SetUp and close at a chosen point in TearDown rather
    // than with the fixture's destruction.
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<Sent> sent_;
    std::shared_ptr<Shown> shown_;
};

// Runs pairs of condition and status through the book and checks both flags, then sends a second
// record for a known id to see that it takes the first one's place.
TEST_F(FuturesOrderBooks, OrderRowsKeepTheLaterRecordAndTheirFlagsFollowTheKind) {
    struct Case {
        char condition;
        char status;
        bool cancellable;
        bool finished;
    };
    // A row can be neither cancellable nor finished: status '5' gives false for both, with
    // condition '1' as with '6'. So one flag must not be derived as the opposite of the other.
    const Case cases[] = {
        {'1', '3', true, false},  {'1', '0', false, true}, {'1', '5', false, false},
        {'4', '1', true, false},  {'6', 'a', true, false}, {'6', 'c', false, true},
        {'6', '5', false, false}, {'2', 'b', true, false}, {'3', 'c', false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.condition) + c.status);
        // Each case gets its own id, "1" to "9"; with a shared id a later record would replace the
        // row of an earlier case.
        const std::string id = std::to_string(++n);
        orders().addCommissionData(order(id, c.status, c.condition), true);
        const FCommissionData* row = orders().getCommissionInfoByID(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->cancellable, c.cancellable);
        EXPECT_EQ(row->finished, c.finished);
    }
    // Id "1" came first with status '3' and was cancellable. The record with status '0' replaces
    // it, and the flag must drop with it.
    orders().addCommissionData(order("1", '0'), true);
    EXPECT_FALSE(orders().getCommissionInfoByID("1")->cancellable);
    const auto& texts = orders().getCommissionInfoByID("1")->texts;
    // The indexes are column positions: 3 holds the system id, 4 the direction, 7 the price and 9
    // the status. Direction and status appear as the type name joined with the code character,
    // here '0' for both.
    EXPECT_EQ(texts[3], "S1");
    EXPECT_EQ(texts[4], "TThostFtdcDirectionType_0");
    EXPECT_EQ(texts[7], "3500");
    EXPECT_EQ(texts[9], "TThostFtdcOrderStatusType_0");
}

// A draw-line order goes at the opponent's price with no price of its own: the price column
// names the type instead of a 0; a limit order shows its price.
TEST_F(FuturesOrderBooks, AnOrderPricedByItsTypeShowsTheTypeInThePriceColumn) {
    struct Case {
        char priceType;
        char direction;
        double limit;
        std::string shown;
    };
    // The expected word is looked up in the loaded language, so the table does not depend on how a
    // translation is worded.
    const auto word = [](const char* key) { return S().messageByName(key).toStdString(); };
    // The type's name stands in only where the limit is 0: type '8' with 3510 shows "3510". Type
    // 'C' also depends on the direction, '1' giving the opponent's price and '0' the queue price.
    // Type '2' with 0 shows a plain "0".
    const Case cases[] = {
        {'8', '0', 0, word("OpponentPrice")},
        {'C', '1', 0, word("OpponentPrice")},
        {'C', '0', 0, word("QueuePrice")},
        {'4', '0', 0, word("LatestPrice")},
        {'2', '0', 3500, "3500"},
        {'2', '0', 0, "0"},
        {'8', '0', 3510, "3510"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Ids "p1", "p2" and so on keep the cases in separate rows, so each price column is read
        // from its own record.
        OrderRtn o = order("p" + std::to_string(++n), 'b', '5');
        o.OrderPriceType = c.priceType;
        o.Direction = c.direction;
        o.LimitPrice = c.limit;
        orders().addCommissionData(o, true);
        const FCommissionData* row = orders().getCommissionInfoByID(o.OrderID);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->texts[7], c.shown) << c.priceType << c.direction << " " << c.limit;
    }
}

// A trade's China time shows in the display time zone, whatever the computer's zone: Beijing as
// it came, New York hours earlier and perhaps on the day before.
TEST_F(FuturesOrderBooks, ATradeShowsItsTimeInTheDisplayZone) {
    TradeRtn t = trade("z1", '0', 10);
    t.TradeDate = "20261228";
    t.TradeTime = "09:30:00";
    trades().addTradeData(t, true);
    // Joins column 12, the date, with column 11, the time, so that a shift over midnight shows in
    // one comparison.
    const auto shown = [&] {
        const auto& texts = trades().getItemTradeMap().front().second->texts;
        return texts[12] + " " + texts[11];
    };
    EXPECT_EQ(shown(), "2026/12/28 09:30:00");
    // The offset is fixed at 8 hours, 28800 seconds, so the moment does not depend on the zone of
    // the computer running the test.
    const QDateTime beijing(QDate(2026, 12, 28), QTime(9, 30), QTimeZone(8 * 3600));
    const std::int64_t shift = showNewYorkAt(beijing);
    ASSERT_EQ(shift, -13 * 3600) << "New York in winter";
    // The same trade is added again once the zone has changed. Id, exchange and side are the same,
    // so it takes the old row's place and front() still reads the one trade.
    trades().addTradeData(t, true);
    // 28800 - 46800 = -18000 seconds, five hours behind UTC: 09:30 in Beijing on the 28th becomes
    // 2026/12/27 20:30:00.
    EXPECT_EQ(shown(), beijing.toOffsetFromUtc(8 * 3600 + static_cast<int>(shift))
                           .toString("yyyy/MM/dd HH:mm:ss")
                           .toStdString());
}

// An order's insert time and a transfer's date and time are China time as well, and show so in
// the display time zone; the order's trading day names the exchange's session and stays.
TEST_F(FuturesOrderBooks, AnOrderAndATransferShowTheirTimesInTheDisplayZone) {
    OrderRtn o = order("z1", '3');
    o.TradingDay = "20261228";
    o.InsertTime = "09:30:00";
    RspTransferFlow flow;
    flow.TradeDate = "20261228";
    flow.TradeTime = "09:30:00";
    FuturesTransfers& transfers = FuturesTransfers::GetInstance();
    // Adds both records again before reading, so each call shows the texts made under the zone and
    // the field values of that moment. Columns 14 and 15 are the order's trading day and insert
    // time, 3 and 4 the transfer's date and time.
    const auto shown = [&] {
        orders().addCommissionData(o, true);
        transfers.addTransferFlowData(flow, true);
        const auto& order = orders().getItemCommissionMap().front().second->texts;
        const auto& row = transfers.getItemTrasferFlowMap().front().second->texts;
        return std::vector<std::string>{order[14], order[15], row[3], row[4]};
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(shown(), (Texts{"20261228", "09:30:00", "2026-12-28", "09:30:00"}));
    // With one row in each list, front() in the lambda can only be the record under test; a second
    // row would make the later comparisons read the wrong one.
    ASSERT_EQ(orders().getItemCommissionMap().size(), 1u);
    ASSERT_EQ(transfers.getItemTrasferFlowMap().size(), 1u);

    const QDateTime beijing(QDate(2026, 12, 28), QTime(9, 30), QTimeZone(8 * 3600));
    ASSERT_EQ(showNewYorkAt(beijing), -13 * 3600) << "New York in winter";
    // 20:30 of the evening before in New York.
    EXPECT_EQ(shown(), (Texts{"20261228", "20:30:00", "2026-12-27", "20:30:00"}));
    // A time the gateway wrote in no known form shows as it came.
    o.InsertTime = "9h30";
    // The transfer's date is then not shifted either: with no readable time there is no moment to
    // convert, so the 28th stays, though it is still written with dashes.
    flow.TradeTime = "9h30";
    EXPECT_EQ(shown(), (Texts{"20261228", "9h30", "2026-12-28", "9h30"}));
}

// One set of orders is spread over the lists: '1' goes to the ordinary orders, '6' to the
// condition orders and '2' to the profit and loss orders, while the option order shows only when
// options are selected.
TEST_F(FuturesOrderBooks, ListsSplitByKindAndTabAndSortTimeKeysAsNumbers) {
    // 999 and 1000: as numbers 1000 is newer and comes first.
    orders().addCommissionData(order("a", '3', '1', 999), false);
    orders().addCommissionData(order("b", '3', '1', 1000), false);
    // The newest by time, yet expected last: a finished order comes after the working ones, and
    // time decides only within such a group. The same holds for "f" at 1000, which stands behind
    // the working "e" at 999.
    orders().addCommissionData(order("c", '0', '1', 2000), false);
    orders().addCommissionData(order("d", '3', '1', 50, "m2505C3000"), false);
    orders().addCommissionData(order("e", 'b', '6', 999), false);
    orders().addCommissionData(order("f", 'c', '6', 1000), false);
    // Only this last row carries the closing true, which ends the whole reply and not just the
    // list of its own kind.
    orders().addCommissionData(order("g", 'b', '2', 10), true);
    EXPECT_EQ(keys(orders().getItemCommissionMap()), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(keys(orders().getItemConditionCommissionMap()), (std::vector<std::string>{"e", "f"}));
    EXPECT_EQ(keys(orders().getItemProfitLossCommissionMap()), (std::vector<std::string>{"g"}));
    // The tab choice lives in a shared object and is read when a list is asked for, so the same
    // stored orders give other lists without being added again. It is set back at the end of the
    // test.
    FuturesSelection::GetInstance().selOptions = true;
    EXPECT_EQ(keys(orders().getItemCommissionMap()), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(orders().getItemConditionCommissionMap().empty());
    FuturesSelection::GetInstance().selOptions = false;
}

// The last row of a reply also carries the signal that the reply is complete. If a row that cannot
// be stored were dropped together with that signal, the list would wait for its end for good.
TEST_F(FuturesOrderBooks, ARowOfAnUnknownInstrumentStillEndsTheList) {
    net_test::Posts posts({topics::kUpdateFOrder});
    // Marks the ordinary list as waiting for a new reply; the closing row below has to clear the
    // mark though it stores nothing.
    orders().resetData(true);
    orders().addCommissionData(order("a", '3'), false);
    orders().addCommissionData(order("z", '3', '1', 5, "xx9999"), true);
    EXPECT_EQ(orders().getCommissionInfoByID("z"), nullptr);
    // The list is announced once for its own tag and then for 5, 4, 6 and 5 again.
    EXPECT_EQ(posts.count(topics::kUpdateFOrder), 5);
    EXPECT_FALSE(orders().resetNormal);
    EXPECT_EQ(keys(orders().getItemCommissionMap()), (std::vector<std::string>{"a"}));

    // The trade and parked books keep the same rule, here with the unknown row as the only one in
    // the reply.
    trades().resetData(true);
    trades().addTradeData(trade("t1", '0', 5, "xx9999"), true);
    EXPECT_FALSE(trades().resetTrade);
    parkedBook().setResetData(true);
    parkedBook().addPrepartionData(parked("1", '1', "xx9999"), true);
    EXPECT_FALSE(parkedBook().resetData);
    // The five announcements of the orders, plus one from the trades and one from the parked
    // orders.
    EXPECT_EQ(posts.count(topics::kUpdateFOrder), 7);
}

// Goes through the kinds of outcome, giving each one twice. Accepted condition orders, cancels and
// failures are told once per order, while a refusal with a reason is told at each call.
TEST_F(FuturesOrderBooks, AnOrdersOutcomeIsAnnouncedOnce) {
    orders().futuRtnOrderCall(order("1", 'a', '6'));
    orders().futuRtnOrderCall(order("1", 'a', '6'));
    EXPECT_EQ(shown_->count("操作成功"), 1);
    EXPECT_NE(orders().getCommissionInfoByID("1"), nullptr);

    // Status '5' alone is told as a cancel, as order "3" shows; the submit status '4' is what
    // turns it into a refusal with its message.
    OrderRtn refused = order("2", '5');
    refused.OrderSubmitStatus = '4';
    refused.StatusMsg = "报单错误:资金不足";
    orders().futuRtnOrderCall(refused);
    orders().futuRtnOrderCall(refused);
    // The reminder carries the gateway's whole message, and the second call shows it again. The
    // row's column 17 keeps only the part after the colon.
    EXPECT_EQ(shown_->count("下单失败：报单错误:资金不足"), 2);
    EXPECT_EQ(orders().getCommissionInfoByID("2")->texts[17], "资金不足");

    orders().futuRtnOrderCall(order("3", '5'));
    orders().futuRtnOrderCall(order("3", '5'));
    EXPECT_EQ(shown_->count("撤单成功"), 1);

    // A failed insert is told but not stored, so no row for "4" may be found afterwards.
    orders().futuRtnOrderCallFaile(order("4", '5'));
    orders().futuRtnOrderCallFaile(order("4", '5'));
    EXPECT_EQ(shown_->count("下单失败"), 1);
    EXPECT_EQ(orders().getCommissionInfoByID("4"), nullptr);
    OrderActionRtn action;
    action.OrderID = "1";
    // The failure of a cancel is told once per order id. Order "1" was already announced as
    // accepted, and that does not hold this reminder back.
    orders().futuRtnOrderCallFaile2(action);
    orders().futuRtnOrderCallFaile2(action);
    EXPECT_EQ(shown_->count("撤单失败"), 1);
}

// A condition order fired by the gateway comes back under the market code it was sent with;
// the exchange column still shows one form, the exchange id, and a cancel keeps what came.
TEST_F(FuturesOrderBooks, TheExchangeColumnShowsTheExchangeIdForAMarketCodeToo) {
    // Short market codes are turned into exchange ids, ids already in full form pass unchanged,
    // and an empty exchange stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"SHFE", "SHFE"}, {"SHF", "SHFE"}, {"CZC", "CZCE"},  {"CF", "CFFEX"},
        {"DCE", "DCE"},   {"INE", "INE"},  {"GFEX", "GFEX"}, {"", ""},
    };
    int n = 0;
    for (const auto& [sent, shown] : cases) {
        SCOPED_TRACE(sent);
        const std::string id = std::to_string(++n);
        OrderRtn o = order(id, '3');
        o.ExchangeID = sent;
        orders().addCommissionData(o, true);
        ASSERT_NE(orders().getCommissionInfoByID(id), nullptr);
        EXPECT_EQ(orders().getCommissionInfoByID(id)->texts[2], shown);
        TradeRtn t = trade("t" + id, '0', 100 + n);
        t.ExchangeID = sent;
        trades().addTradeData(t, true);
        const auto& list = trades().getItemTradeMap();
        // The row is searched by the trade's id because the list key also has the exchange and the
        // side in it, and the exchange is what varies here.
        const auto row = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
            return entry.second->data.TradeID == "t" + id;
        });
        ASSERT_NE(row, list.end());
        EXPECT_EQ(row->second->texts[2], shown);
        ParkedOrderRtn p = parked(id, '1');
        p.ExchangeID = sent;
        parkedBook().addPrepartionData(p, true);
        ASSERT_NE(parkedBook().getPrepartionInfoByID(id), nullptr);
        EXPECT_EQ(parkedBook().getPrepartionInfoByID(id)->texts[2], shown);
    }
    // Order "2" is the second case, received with "SHF". Its column shows "SHFE", but the request
    // must return the code the gateway itself used.
    orders().sendFutuOrderCancel("rb2505", "2");
    ASSERT_EQ(sent_->cancels.size(), 1u);
    EXPECT_EQ(sent_->cancels[0].ExchangeID, "SHF");
}

TEST_F(FuturesOrderBooks, CancelsAndChangesCarryTheStoredOrder) {
    orders().addCommissionData(order("7", '3', '1'), false);
    orders().addCommissionData(order("8", 'a', '6'), true);
    orders().sendFutuOrderCancel("rb2505", "7");
    // An empty order id and an empty instrument each stop the request, so of these three calls
    // only the first is sent.
    orders().sendFutuOrderCancel("rb2505", "");
    orders().sendFutuOrderCancel("", "7");
    ASSERT_EQ(sent_->cancels.size(), 1u);
    EXPECT_EQ(sent_->cancels[0].OrderSysID, "S7");
    EXPECT_EQ(sent_->cancels[0].ExchangeID, "SHFE");

    // An unknown id sends nothing, and neither does the change to a price of 0 below. The three
    // recorded requests are the cancel and the changes to 3400 and 3600.
    orders().sendFutuCPOrderCancel("nope");
    orders().sendFutuCPOrderCancel("8");
    orders().sendFutuCPOrderModify("8", 0, 3500);
    orders().sendFutuCPOrderModify("8", 3400, 3500);
    orders().sendFutuCPOrderModify("8", 3600, 3500);
    ASSERT_EQ(sent_->changes.size(), 3u);
    EXPECT_EQ(sent_->changes[0].ActionFlag, '1');
    // This is the zero character and not '0': the cancel leaves the direction unset, where the
    // stored order has '0'.
    EXPECT_EQ(sent_->changes[0].Direction, 0);
    // The condition is chosen anew from the prices: 3400, below 3500, gives '8', and 3600, above
    // it, gives '6'. The stored order's own condition is therefore not simply copied.
    EXPECT_EQ(sent_->changes[1].ContingentCondition, '8');
    EXPECT_EQ(sent_->changes[2].ContingentCondition, '6');
    EXPECT_EQ(sent_->changes[2].LimitPrice, 3500);
}

TEST_F(FuturesOrderBooks, HistoryPagesMoveTheirCursorAndAnnounceOnce) {
    net_test::Posts posts({topics::kUpdateFOrder});
    FuturesCommissionManager& history = FuturesCommissionManager::GetHisInstance();
    // Sends the first 3055 query for the range; the pages are then handed in by hand, as the
    // recorder does not answer.
    history.getFirstCommissionData(1000, 2000);
    HisOrderRtn page;
    page.HasMore = true;
    for (std::int64_t t : {1900, 1800, 1700})
        page.rows.push_back({order(std::to_string(t), '0', '6', t)});
    history.addCommissionData2(page);
    EXPECT_EQ(posts.count(topics::kUpdateFOrder), 1);
    // The next page ends one before the oldest row received, 1700 - 1 = 1699, so that row is not
    // asked for a second time.
    EXPECT_EQ(history.hisNextEndTime, 1699);
    // Every kind goes into the history's one list.
    EXPECT_EQ(history.getItemCommissionMap().size(), 3u);
    history.getMoreCommissionData();
    page.HasMore = false;
    page.rows = {{order("1600", '0', '1', 1600)}};
    history.addCommissionData2(page);
    EXPECT_EQ(posts.count(topics::kUpdateFOrder), 2);
    // With no more pages the cursor returns to 0.
    EXPECT_EQ(history.hisNextEndTime, 0);
    // A page without rows is still announced, so a view waiting for the answer learns that it
    // came.
    history.addCommissionData2(HisOrderRtn{});
    EXPECT_EQ(posts.count(topics::kUpdateFOrder), 3);
    EXPECT_EQ(sent_->opcodes, (std::vector<int>{3055, 3055}));
}

// While the connection comes back the stored rows are gone but the user keeps seeing the old
// lists. They change in one step when a reply is complete, not row by row.
TEST_F(FuturesOrderBooks, AReconnectionKeepsTheShownListsUntilTheNextCompleteReply) {
    orders().addCommissionData(order("1", '3'), true);
    trades().addTradeData(trade("t1", '0', 10), true);
    parkedBook().addPrepartionData(parked("1", '1'), true);
    EXPECT_EQ(orders().getItemCommissionMap().size(), 1u);
    EXPECT_EQ(trades().getItemTradeMap().size(), 1u);
    EXPECT_EQ(parkedBook().getItemPrepartionMap().size(), 1u);

    // The reset comes first, while the rows are still there to be kept on show; the clearing then
    // empties the maps behind them.
    resetFuturesOrderBooks(true);
    clearFuturesOrderBooks();
    EXPECT_TRUE(orders().orderMap.empty());
    EXPECT_EQ(keys(orders().getItemCommissionMap()), (std::vector<std::string>{"1"}));
    EXPECT_EQ(trades().getItemTradeMap().size(), 1u);
    EXPECT_EQ(parkedBook().getItemPrepartionMap().size(), 1u);

    // This row is stored but not the last of its reply, so the list still shows the old order "1".
    orders().addCommissionData(order("2", '3'), false);
    EXPECT_EQ(keys(orders().getItemCommissionMap()), (std::vector<std::string>{"1"}));
    // The closing row ends the freeze. Order "3" with time 200 comes before "2" with the default
    // 100, and "1" is gone because the new reply did not contain it.
    orders().addCommissionData(order("3", '3', '1', 200), true);
    EXPECT_EQ(keys(orders().getItemCommissionMap()), (std::vector<std::string>{"3", "2"}));
    // A complete reply with no row at all also ends the freeze, and the list becomes empty;
    // otherwise old trades would stay on show.
    trades().addTradeData(std::nullopt, true);
    EXPECT_TRUE(trades().getItemTradeMap().empty());
    parkedBook().addPrepartionData(std::nullopt, true);
    EXPECT_TRUE(parkedBook().getItemPrepartionMap().empty());
}

// Four trades are added and three rows remain. The repeated one replaces itself, while the same id
// on the other side is a trade of its own.
TEST_F(FuturesOrderBooks, TradesAreKeyedByIdExchangeAndSideAndNewestFirst) {
    trades().addTradeData(trade("t1", '0', 999), false);
    trades().addTradeData(trade("t1", '0', 999), false);
    trades().addTradeData(trade("t1", '1', 1000), false);
    trades().addTradeData(trade("t2", '0', 5, "m2505C3000"), true);
    EXPECT_EQ(trades().tradeMap.size(), 3u);
    EXPECT_EQ(keys(trades().getItemTradeMap()), (std::vector<std::string>{"t1SHFE1", "t1SHFE0"}));
    const auto& texts = trades().tradeMap.at("t1SHFE0")->texts;
    // The clock text is shown as it came, and the date 20240102 gets its slashes.
    EXPECT_EQ(texts[11], "09:00:01");
    EXPECT_EQ(texts[12], "2024/01/02");

    FuturesTradeManager& futuresHistory = FuturesTradeManager::GetHisInstance();
    // Which history book is returned depends on the tab at the moment of the call, so the
    // reference for options must be taken while options are selected.
    FuturesSelection::GetInstance().selOptions = true;
    FuturesTradeManager& optionHistory = FuturesTradeManager::GetHisInstance();
    FuturesSelection::GetInstance().selOptions = false;
    EXPECT_NE(&futuresHistory, &optionHistory);
    net_test::Posts posts({topics::kUpdateFOrder});
    HisTradeRtn page;
    page.HasMore = true;
    page.rows = {{trade("h1", '0', 500)}, {trade("h2", '0', 400)}};
    futuresHistory.getHisTradeData(0, 1000);
    futuresHistory.addTradeData2(page);
    // The oldest row is at 400, so the next query would end at 399.
    EXPECT_EQ(futuresHistory.hisNextEndTime, 399);
    EXPECT_EQ(posts.count(topics::kUpdateFOrder), 1);
    // The page went into the futures history alone; the option history is a separate book and
    // stays untouched.
    EXPECT_TRUE(optionHistory.tradeMap.empty());
}

// As text "9" would come before "12"; as numbers the order is 12, 11, 10, 9. Order "11" is added
// last and still takes its place by id.
TEST_F(FuturesOrderBooks, ParkedOrdersSortByIdAsNumbersAndOnlyUnsentOnesGo) {
    for (const char* id : {"9", "10", "12"})
        parkedBook().addPrepartionData(parked(id, '1'), false);
    parkedBook().addPrepartionData(parked("11", '2'), true);
    EXPECT_EQ(keys(parkedBook().getItemPrepartionMap()),
              (std::vector<std::string>{"12", "11", "10", "9"}));
    // Status '2' can no longer be removed while '1' can, and both keep their place in the list.
    EXPECT_FALSE(parkedBook().getPrepartionInfoByID("11")->cancellable);
    EXPECT_TRUE(parkedBook().getPrepartionInfoByID("9")->cancellable);
    const auto& texts = parkedBook().getPrepartionInfoByID("9")->texts;
    EXPECT_EQ(texts[6], "3500.5");
    // The part before the colon of the status message is cut off for display.
    EXPECT_EQ(texts[12], "未发送");
    // An empty id sends nothing, so the single 3026 belongs to "9".
    parkedBook().sendRemoveOrder("");
    parkedBook().sendRemoveOrder("9");
    EXPECT_EQ(sent_->opcodes, (std::vector<int>{3026}));
}

TEST_F(FuturesOrderBooks, AnOrderBeforeThePositionsIsRefusedAloud) {
    FuturesPositions::GetInstance().positionsReady = false;
    EXPECT_FALSE(FuturesPlacement::sendFuturesOrderDefault("rb2505", true, false, 1, 3500));
    EXPECT_TRUE(sent_->orders.empty());
    EXPECT_EQ(shown_->last(), "持仓数据尚未加载完成，订单未发送，请稍后再试");
    // Parked orders wait at the broker and need no positions.
    EXPECT_TRUE(FuturesPlacement::sendFuturesParkedOrderDefault("rb2505", 0, true, false, 1, 3500));
    // Positions are still not ready here, yet the text is about the instrument: that check comes
    // before the one for the positions.
    EXPECT_FALSE(FuturesPlacement::sendFuturesOrderDefault("nope", true, false, 1, 3500));
    EXPECT_EQ(shown_->last(), "品种数据错误");
}

// What the user reads when a placement is refused: the Simplified text in Simplified Chinese,
// no character of another script in English or Traditional, and nothing sent.
TEST_F(FuturesOrderBooks, PlacementRefusalsReadInTheWindowsLanguage) {
    using P = FuturesPlacement;
    struct Case {
        const char* name;
        // Places the order and returns whether it was accepted; every case in the table must
        // return false.
        std::function<bool()> place;
        const char* simplified;
    };
    // Returns a function that keeps its own copies of the code and the volume, so it can be called
    // again for each language.
    const auto ordering = [](const char* code, std::int64_t volume) {
        return
            [code, volume] { return P::sendFuturesOrderDefault(code, true, false, volume, 3500); };
    };
    // Uses the full order form, which answers an unknown instrument with another text than the
    // default form used for the next case.
    const auto unknown = [] {
        P::Order o;
        o.instrumentId = "nope";
        o.volume = 1;
        return P::sendFuturesOrder(o);
    };
    // This case and the offline one change shared state and do not undo it; the loop sets both
    // values back before each case.
    const auto unloaded = [] {
        FuturesPositions::GetInstance().positionsReady = false;
        return P::sendFuturesOrderDefault("rb2505", true, false, 1, 3500);
    };
    const auto offline = [this] {
        sent_->up = false;
        return P::sendFuturesOrderDefault("rb2505", true, false, 1, 3500);
    };
    // The exchange takes no market orders and today's limits are not known.
    const auto noLimits = [] {
        return P::sendFuturesPLOrderDefault("rb2505", true, false, 1, 3500, 0, 3000);
    };
    // The last argument is the stop and the one before it the profit, 0 meaning not given. A stop
    // of 3900 is above the last price of 3500, and the profit of 3000 below is under it; each is
    // on the wrong side for this order.
    const auto stopAbove = [] {
        return P::sendFuturesPLOrderDefault("rb2505", true, false, 1, 3500, 0, 3900);
    };
    const auto profitBelow = [] {
        return P::sendFuturesPLOrderDefault("rb2505", true, false, 1, 3500, 3000, 0);
    };
    const auto noPosition = [] {
        return P::judgeFuturesOrderLossProfit("rb2505", 3000, 1, 1, "none", 0);
    };
    // The volume 1 << 31 is 2147483648, one more than a signed 32-bit number can hold. It is
    // refused like a volume of 0 instead of being cut down to another number.
    const Case cases[] = {
        {"UnknownInstrument", unknown, "未查到当前品种信息"},
        {"NoInstrumentData", ordering("nope", 1), "品种数据错误"},
        {"NoLots", ordering("rb2505", 0), "手数不在可设范围"},
        {"LotsBeyondTheWire", ordering("rb2505", std::int64_t{1} << 31), "手数不在可设范围"},
        {"PositionsUnloaded", unloaded, "持仓数据尚未加载完成，订单未发送，请稍后再试"},
        {"Offline", offline, "期货服务连接中断，订单未发送，请稍后再试"},
        {"NoDayLimits", noLimits, "当日涨跌停价未知，止损止盈单未发送，请稍后再试"},
        {"StopAboveTheLast", stopAbove, "止损价格不在可设范围"},
        {"ProfitBelowTheLast", profitBelow, "止盈价格不在可设范围"},
        {"NoSuchPosition", noPosition, "订单数据错误"},
    };
    // The stop and profit checks need a last price to compare with. The stock is found by code and
    // market joined with a dot, as it was added in SetUp.
    StockData::GetInstance().getStock("rb2505.SHF")->tAdvQuote->fPrice = 3500;
    trading_test::inEveryLanguage([&](int language, intl::ScreenLanguageCheck& check) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in language " + std::to_string(language));
            FuturesPositions::GetInstance().positionsReady = true;
            sent_->up = true;
            EXPECT_FALSE(c.place());
            // Reads the newest warning, so each case must bring up its own text before the next
            // one runs.
            trading_test::expectShownIn(check, language, shown_->last(), c.simplified);
        }
    });
    // Checked once at the end, for all languages and cases together.
    EXPECT_TRUE(sent_->orders.empty());
}

// The refusals of a transfer and the gateway's order failures read in the window's language;
// the reason the gateway gives stays as it sent it.
TEST_F(FuturesOrderBooks, TransferRefusalsAndOrderFailuresReadInTheWindowsLanguage) {
    // A constexpr pointer that is only read by value, so the lambdas without a capture can use it
    // as well.
    constexpr const char* kPeer = "资金不足";
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* simplified;
    };
    FuturesTransfers& transfers = FuturesTransfers::GetInstance();
    // The ids 70, 71 and 72 differ so that one order's announcement does not hold back another's.
    // The transfer cases fail on an amount of 0, on a missing bank account and on an empty time
    // range.
    const Case cases[] = {
        {"NoAmount", [&] { transfers.sendFutuMoney(false, 0, "", "", ""); }, "输入金额错误"},
        {"NotSigned", [&] { transfers.sendFutuMoney(true, 100, "", "", "6222"); },
         "未找到银行账号，请检查是否完成银期签约"},
        {"NoTimeRange", [&] { transfers.getFirstTrasferFlowData(0, 0); }, "时间错误"},
        {"Refused",
         [] {
             OrderRtn o = order("70", '5');
             o.OrderSubmitStatus = '4';
             o.StatusMsg = kPeer;
             orders().futuRtnOrderCall(o);
         },
         "下单失败：资金不足"},
        {"Failed", [] { orders().futuRtnOrderCallFaile(order("71", '0')); }, "下单失败"},
        {"CancelFailed",
         [] {
             OrderActionRtn a;
             a.OrderID = "72";
             orders().futuRtnOrderCallFaile2(a);
         },
         "撤单失败"},
    };
    trading_test::inEveryLanguage([&](int language, intl::ScreenLanguageCheck& check) {
        // The gateway's reason stays Chinese in every window language; without this exception the
        // check for foreign characters would reject it in English.
        check.allow({kPeer});
        // Failures are told once per order, and the same ids return in each language. Without
        // clearing these records the second language would show no new reminder, and last() would
        // give the text of an earlier case.
        orders().insertNotified.clear();
        orders().cancelNotified.clear();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in language " + std::to_string(language));
            c.act();
            const std::string shown = shown_->last();
            trading_test::expectShownIn(check, language, shown, c.simplified);
            // Only the refused order's text ends with the gateway's reason, so the search for it
            // is left out for the other cases.
            if (std::string_view(c.simplified).ends_with(kPeer)) {
                EXPECT_NE(shown.find(kPeer), std::string::npos) << "the gateway's reason is kept";
            }
        }
    });
    EXPECT_TRUE(sent_->orders.empty());
}

}  // namespace
}  // namespace quillon
