// The futures books against hand-computed figures (reference_tables.md beside this file): the
// marking of positions, the funds, available money and equity by broker algorithm, the risk
// level, the position rows' texts, and the selection the dock's tables share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// The queries the books send, by opcode.
class Queries : public FuturesRequests {
  public:
    // The sends with empty bodies drop their request. Only the funds and position queries leave a
    // trace, so a test that expects sent to equal {3007} also proves that no position query went
    // out in between, but says nothing about the other requests.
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
    // Each recorded query is reduced to its opcode, 3007 for the funds and 3032 for the positions.
    // Its contents are not kept, so tests can check which queries went out and in what order, but
    // not for which account.
    void send(const QryTradingAccount&) override { sent.push_back(3007); }
    void send(const QryInvestorPosition&) override { sent.push_back(3032); }
    void send(const QryOrder&) override {}
    void send(const QryTrade&) override {}
    void send(const QryParkedOrder&) override {}
    void send(const QryAccountregister&) override {}
    void send(const QryExecOrder&) override {}
    void sendPLOrderQuery(const QryInvestor&) override {}
    void sendCondOrderQuery(const QryInvestor&) override {}
    void requestSetUserFutuTradeFlag() override {}
    void sendGetNotify() override {}
    // Opcodes in the order of sending. The list only grows, so a test clears it just before the
    // step it checks; otherwise queries from its own preparation would count too.
    std::vector<int> sent;
};

// Filled by position in the tests as {last, preSettle, percent}: {3650, 3600, 1} is a last price
// of 3650 over a previous settlement of 3600. The percent is taken as given and not derived from
// the two prices.
struct Quote {
    double last = 0;
    double preSettle = 0;
    double percent = 0;
};

class FuturesBooks : public net_test::Windows {
  protected:
    // The scope is opened before anything is installed or fetched, since the port registry is
    // taken through current() and the steps below are meant to act on the state of this scope. The
    // queries object is shared with the registry, so the books write into the same sent list the
    // test reads.
    void SetUp() override {
        scope_.emplace(open("main"));
        queries_ = std::make_shared<Queries>();
        engine::PortRegistry::current().install<FuturesRequests>(queries_);
        FuturesManager& m = FuturesManager::GetInstance();
        m.brokerID = "9999";
        m.investorID = "0815";
        m.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        StockData::GetInstance().setLoaded(true);
    }
    void TearDown() override {
        // The scope goes before the base class tears down, the reverse of the order in which they
        // were set up.
        scope_.reset();
        Windows::TearDown();
    }

    static FuturesPositions& book() { return FuturesPositions::GetInstance(); }
    static FuturesContracts& contracts() { return FuturesContracts::GetInstance(); }

    // A catalogue instrument with the given decimals, quoted when `quote` has a price.
    StockInfo& instrument(const std::string& code, const std::string& market, int decimals,
                          const std::string& name = "合约") {
        // The catalogue takes ownership of the new StockInfo and hands back a reference, which
        // tests keep so they can put further quotes on the same instrument.
        StockInfo& stock =
            StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, market, name));
        stock.iDecimal = decimals;
        stock.strNType = "FUTURES";
        return stock;
    }
    // Puts a fresh quote object on the instrument but tells nobody. The books mark their rows
    // again only when a test then calls updateProfitAndLoss or onAdvQuote, or adds a position
    // afterwards.
    static void quote(StockInfo& stock, const Quote& q) {
        auto advanced = std::make_shared<AdvancedQuote>();
        advanced->fPrice = q.last;
        advanced->fPercent = q.percent;
        auto h5 = std::make_shared<H5AddedInfo>();
        // The previous settlement is carried as an integer in millionths, so 3600 becomes
        // 3,600,000,000, already beyond 32 bits. Rounding rather than truncating keeps a price
        // such as 560.25 from losing a millionth to binary fractions.
        h5->iPreSettle = std::llround(q.preSettle * 1'000'000);
        advanced->pAddInfo = h5;
        stock.tAdvQuote = advanced;
        stock.iQuoteTime = 1;
    }
    // Writes straight into the contract list, as if the contract query had been answered. The
    // multiple is what turns a price into money: one hand of a contract with multiple 10 at 3650
    // is worth 36500.
    void contract(const std::string& id, const std::string& exchange, std::int64_t multiple) {
        FContractData row;
        row.InstrumentID = id;
        row.ExchangeID = exchange;
        row.volumeMultiple = multiple;
        row.multiplierText = std::to_string(multiple);
        contracts().futuContracts[id] = row;
    }
    // Builds one reply row. The book files it under id, direction and date, with 0 for long and 1
    // for short: a long rb2409 row dated '1' is "rb2409_0_1", a short au2412 row dated '2' is
    // "au2412_1_2". Costs are totals for the whole row in money, not prices per hand.
    static InvestorPosition position(std::string id, std::string exchange, bool isLong, char date,
                                     int hands, int today, double positionCost, double openCost) {
        InvestorPosition p;
        p.InstrumentID = std::move(id);
        p.ExchangeID = std::move(exchange);
        // '2' stands for long and '3' for short in the reply, which differs from the 0 and 1 in
        // the row's key.
        p.PosiDirection = isLong ? '2' : '3';
        p.PositionDate = date;
        p.HedgeFlag = '1';
        p.Position = hands;
        p.TodayPosition = today;
        p.PositionCost = positionCost;
        p.OpenCost = openCost;
        p.UseMargin = 1000;
        return p;
    }

    // Optional so that it can be filled in SetUp and emptied in TearDown, ahead of the base class,
    // instead of living until the fixture is destroyed.
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<Queries> queries_;
};

// ---- Marking ------------------------------------------------------------------------------

struct MarkCase {
    const char* name;
    const char* market;
    const char* exchange;
    bool isLong;
    char date;
    // The contract multiple. Row f sets it to 0, which leaves no way to turn prices into money, so
    // its profits are 0 and its texts dashes.
    std::int64_t V;
    // Previous settlement price and last price. They go into the quote in the opposite order, last
    // price first.
    double S, L;
    // Hands held in the row, and how many of them were opened today.
    int N, T;
    double positionCost, openCost;
    // Expected profit against the open cost, and expected profit against the position cost. Row b,
    // a short: 4 hands × 10 × 2990 = 119600, so P = 120400 − 119600 = 800 and M = 120100 − 119600
    // = 500. For a long row the signs turn round.
    double P, M;
    const char* profitText;
    const char* markText;
    // The gap between the last price and the average open price, positive when it favours the
    // position. In row b the average is 120400 / 40 = 3010, so a short at 2990 shows 20.
    const char* diffText;
    // That gap as a share of the average open price, not of the settlement: row b gives 20 / 3010
    // = 0.66%, where 20 / 3000 would have given 0.67%.
    const char* ratioText;
    // Row f expects true although its profit is 0, so a row that cannot be marked counts as a loss
    // here.
    bool isLoss;
};

TEST_F(FuturesBooks, MarksEachRowByItsExchangesRule) {
    const MarkCase cases[] = {
        {"a", "DCE", "DCE", true, '1', 1, 30, 31, 5, 2, 151, 150, 5, 4, "+5", "4", "1", "3.33%",
         false},
        {"b", "DCE", "DCE", false, '1', 10, 3000, 2990, 4, 1, 120100, 120400, 800, 500, "+800",
         "500", "20", "0.66%", false},
        {"c", "SHF", "SHFE", true, '1', 10, 3600, 3650, 2, 2, 72400, 72400, 600, 600, "+600", "600",
         "30", "0.83%", false},
        {"d", "SHF", "SHFE", true, '2', 10, 3600, 3650, 3, 0, 108000, 108900, 600, 1500, "+600",
         "1500", "20", "0.55%", false},
        {"e", "INE", "INE", false, '1', 1000, 500, 510, 1, 1, 505000, 505000, -5000, -5000, "-5000",
         "-5000", "-5", "-0.99%", true},
        {"f", "CZC", "CZCE", true, '1', 0, 6000, 6100, 2, 1, 12000, 12000, 0, 0, "--", "--", "--",
         "--%", true},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::string("x") + c.name + "2409";
        quote(instrument(id, c.market, 0), {c.L, c.S, 1});
        contract(id, c.exchange, c.V);
        // The contract and the quote are already in place when the row arrives, so it is marked at
        // once. The closing true says this row ends the list.
        book().addPositionData(
            position(id, c.exchange, c.isLong, c.date, c.N, c.T, c.positionCost, c.openCost), true);
        const FPositionData* row =
            book().getPositionInfoByID(id + (c.isLong ? "_0_" : "_1_") + c.date);
        // Assert rather than expect: a wrong key gives a null row, and the checks below would
        // dereference it.
        ASSERT_NE(row, nullptr);
        EXPECT_DOUBLE_EQ(row->openProfit, c.P);
        EXPECT_DOUBLE_EQ(row->markedProfit, c.M);
        EXPECT_EQ(row->texts[6], c.profitText);
        EXPECT_EQ(row->texts[9], c.markText);
        EXPECT_EQ(row->texts[7], c.diffText);
        EXPECT_EQ(row->texts[10], c.ratioText);
        EXPECT_EQ(row->isLoss, c.isLoss);
        EXPECT_EQ(row->texts[2], std::to_string(static_cast<int>(c.L)));
        // Empties the book so that the next case starts without this row.
        book().clearOrder();
    }
}

TEST_F(FuturesBooks, TodayAndEarlierRowsOfOneShanghaiContractAreSeparateRowsSummed) {
    quote(instrument("rb2409", "SHF", 0), {3650, 3600, 1});
    contract("rb2409", "SHFE", 10);
    book().addPositionData(position("rb2409", "SHFE", true, '1', 2, 2, 72400, 72400), false);
    // False on the first row means more will follow, true here ends the reply. The totals are then
    // the sums of both rows: 600 + 600 = 1200 against open cost, and 600 + 1500 = 2100 against
    // position cost.
    book().addPositionData(position("rb2409", "SHFE", true, '2', 3, 0, 108000, 108900), true);
    EXPECT_EQ(book().getItemPositionMap(false),
              (std::vector<std::string>{"rb2409_0_1", "rb2409_0_2"}));
    EXPECT_DOUBLE_EQ(book().floatProfit, 1200);
    EXPECT_DOUBLE_EQ(book().markProfit, 2100);
}

TEST_F(FuturesBooks, RowsWithoutAUsableQuoteKeepTheirTextsAndAskTheFundsAtTheFirstQuote) {
    StockInfo& rb = instrument("rb2409", "SHF", 0);
    contract("rb2409", "SHFE", 10);
    book().addPositionData(position("rb2409", "SHFE", true, '1', 2, 2, 72400, 72400), true);
    const FPositionData* row = book().getPositionInfoByID("rb2409_0_1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->texts[6], "--");
    EXPECT_EQ(row->texts[2], "--");
    // Waiting instruments are listed by bare id, while updateProfitAndLoss below names the same
    // one with its market, as "rb2409.SHF".
    EXPECT_EQ(book().noQuoteCodes, (std::vector<std::string>{"rb2409"}));
    // A quote of last price 0 is no usable quote either.
    quote(rb, {0, 3600, 0});
    book().updateProfitAndLoss("rb2409.SHF");
    EXPECT_EQ(book().noQuoteCodes, (std::vector<std::string>{"rb2409"}));
    // Adding the position may have sent queries of its own, so the list is cleared to leave only
    // what the first usable quote causes.
    queries_->sent.clear();
    quote(rb, {3650, 3600, 1});
    FuturesSelection::GetInstance().onAdvQuote(&rb);
    // The row found before the quote is read again here, so marking has to update it in place and
    // not replace it: 3650 × 20 − 72400 = 600.
    EXPECT_EQ(row->texts[6], "+600");
    EXPECT_TRUE(book().noQuoteCodes.empty());
    EXPECT_EQ(queries_->sent, (std::vector<int>{3007}));
}

// The quotes come back with the connection, before the gateway knows the account again: funds
// asked then are answered "not logged in" in every window.
TEST_F(FuturesBooks, AQuoteBeforeTheAccountIsConfirmedOnTheNewConnectionAsksNoFunds) {
    StockInfo& rb = instrument("rb2409", "SHF", 0);
    contract("rb2409", "SHFE", 10);
    book().addPositionData(position("rb2409", "SHFE", true, '1', 2, 2, 72400, 72400), true);
    FuturesManager::GetInstance().accountConfirmed = false;
    queries_->sent.clear();
    quote(rb, {3650, 3600, 1});
    FuturesSelection::GetInstance().onAdvQuote(&rb);
    EXPECT_TRUE(queries_->sent.empty());

    FuturesManager::GetInstance().accountConfirmed = true;
    // Once the account is confirmed, asking for the totals sends the query that the earlier quote
    // held back.
    book().getTotalData();
    EXPECT_EQ(queries_->sent, (std::vector<int>{3007}));
}

TEST_F(FuturesBooks, AContractInNoListContributesNothingAndWaitsForNoQuote) {
    quote(instrument("zz2409", "DCE", 0), {10, 9, 1});
    book().addPositionData(position("zz2409", "DCE", true, '1', 1, 1, 10, 10), true);
    EXPECT_DOUBLE_EQ(book().floatProfit, 0);
    // The instrument has a quote, so what is lacking is the contract row. Waiting for a quote
    // would not help, and the row must not linger in the list.
    EXPECT_TRUE(book().noQuoteCodes.empty());
    // Without a contract row the averages are unknown.
    EXPECT_EQ(book().getPositionInfoByID("zz2409_0_1")->texts[12], "--");
}

// ---- Position rows ------------------------------------------------------------------------

TEST_F(FuturesBooks, PositionRowTextsFollowTheInstrumentsDecimalsAndCodes) {
    StockInfo& au = instrument("au2412", "SHF", 2, "沪金2412");
    quote(au, {560.5, 558, -0.1});
    contract("au2412", "SHFE", 1000);
    // The averages come from the totals divided by 2 hands × 1000 units: 1120500 / 2000 = 560.25
    // for the open price and 1116000 / 2000 = 558 for the position price. Prices drop trailing
    // zeros, so 558 shows without its two decimals.
    InvestorPosition p = position("au2412", "SHFE", false, '2', 2, 0, 1116000, 1120500);
    p.HedgeFlag = '3';
    p.MarkProfit = -12.5;
    book().addPositionData(p, true);
    const FPositionData* row = book().getPositionInfoByID("au2412_1_2");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->texts[0], "沪金2412");
    EXPECT_EQ(row->texts[1], "au2412");
    EXPECT_EQ(row->texts[2], "560.5");
    EXPECT_EQ(row->texts[3], "--");
    EXPECT_EQ(row->texts[4], "2");
    EXPECT_EQ(row->texts[5], "0");
    EXPECT_EQ(row->texts[8], "1000");
    EXPECT_EQ(row->texts[11], "1120500");
    EXPECT_EQ(row->texts[12], "560.25");
    EXPECT_EQ(row->texts[13], "1116000");
    EXPECT_EQ(row->texts[14], "558");
    // Date type and hedge flag appear as a fixed prefix followed by the raw character from the
    // reply.
    EXPECT_EQ(row->texts[15], "TThostFtdcPositionDateType_2");
    EXPECT_EQ(row->texts[16], "TThostFtdcHedgeFlagType_3");
    EXPECT_FALSE(row->isLong);
    // The last price of 560.5 lies above the settlement of 558 while the quote's percent is
    // negative, so the direction agrees with the percent and not with the two prices.
    EXPECT_FALSE(row->priceUp);
    // Short: (560.25 − 560.5) in the position's favour.
    EXPECT_EQ(row->texts[7], "-0.25");
}

TEST_F(FuturesBooks, AnInstrumentTheCatalogueLacksShowsUnderItsRawId) {
    book().addPositionData(position("qq2409", "DCE", true, '1', 1, 1, 10, 10), true);
    const FPositionData* row = book().getPositionInfoByID("qq2409_0_1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->texts[0], "qq2409");
    EXPECT_TRUE(row->codeKey.empty());
    // The row stays in the list even though it has no catalogue entry to follow, so a held
    // position is not lost from view.
    EXPECT_EQ(book().getItemPositionMap(false), (std::vector<std::string>{"qq2409_0_1"}));
}

TEST_F(FuturesBooks, AReplysFigureThatIsNoNumberOrNegativeIsNotShown) {
    quote(instrument("rb2409", "SHF", 0), {3650, 3600, 1});
    contract("rb2409", "SHFE", 10);
    InvestorPosition p = position("rb2409", "SHFE", true, '1', 2, 2, 72400, 72400);
    // One figure of each kind: the margin that is no number lands in text 8, the negative open
    // cost in text 11, and both turn into dashes.
    p.UseMargin = std::numeric_limits<double>::quiet_NaN();
    p.OpenCost = -5;
    book().addPositionData(p, true);
    const FPositionData* row = book().getPositionInfoByID("rb2409_0_1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->texts[8], "--");
    EXPECT_EQ(row->texts[11], "--");
}

TEST_F(FuturesBooks, LotsBeyondThirtyTwoBitsAverageWithoutOverflow) {
    quote(instrument("rb2409", "SHF", 0), {3000, 3000, 0});
    // The average divides 6e13 by 2e10 units and gives 3000. With the product of hands and
    // multiple held in 32 bits the divisor would be wrong.
    contract("rb2409", "SHFE", 10'000);
    // 2,000,000 hands of 10,000 units: 2e10 units, beyond 32 bits.
    book().addPositionData(position("rb2409", "SHFE", true, '2', 2'000'000, 0, 6e13, 6e13), true);
    EXPECT_EQ(book().getPositionInfoByID("rb2409_0_2")->texts[12], "3000");
}

TEST_F(FuturesBooks, ARowOfNoHandsLeavesTheBookAndTheListEndStillMarks) {
    quote(instrument("rb2409", "SHF", 0), {3650, 3600, 1});
    contract("rb2409", "SHFE", 10);
    book().addPositionData(position("rb2409", "SHFE", true, '1', 2, 2, 72400, 72400), true);
    queries_->sent.clear();
    // Zero hands removes the row already held under the same key. As the message also ends the
    // list, the totals are worked out again and the funds asked for, even though nothing is left
    // to mark.
    book().addPositionData(position("rb2409", "SHFE", true, '1', 0, 0, 0, 0), true);
    EXPECT_EQ(book().getPositionInfoByID("rb2409_0_1"), nullptr);
    EXPECT_DOUBLE_EQ(book().floatProfit, 0);
    EXPECT_EQ(queries_->sent, (std::vector<int>{3007}));
}

TEST_F(FuturesBooks, ARowWithoutAnExchangeFollowsItsInstrumentsQuotes) {
    StockInfo& rb = instrument("rb2409", "SHF", 0);
    quote(rb, {3650, 3600, 1});
    contract("rb2409", "SHFE", 10);
    // With the exchange empty, the row must find its market through the catalogue. Otherwise it
    // would miss both the first marking and the later quote, which takes it from 600 to 3660 × 20
    // − 72400 = 800.
    book().addPositionData(position("rb2409", "", true, '1', 2, 2, 72400, 72400), true);
    const FPositionData* row = book().getPositionInfoByID("rb2409_0_1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->texts[2], "3650");
    EXPECT_EQ(row->texts[6], "+600");
    quote(rb, {3660, 3600, 1});
    FuturesSelection::GetInstance().onAdvQuote(&rb);
    EXPECT_EQ(row->texts[2], "3660");
    EXPECT_EQ(row->texts[6], "+800");
}

TEST_F(FuturesBooks, APositionAReplyNoLongerListsLeavesTheBook) {
    quote(instrument("rb2409", "SHF", 0), {3650, 3600, 1});
    contract("rb2409", "SHFE", 10);
    book().addPositionData(position("rb2409", "SHFE", true, '1', 1, 1, 36040, 36040), false);
    // The option has neither a catalogue entry nor a contract row, so it adds nothing to the
    // totals. Any profit left after the next reply would come from the rb2409 row, which alone
    // stands at 36500 − 36040 = 460.
    book().addPositionData(position("m2409C3000", "DCE", true, '1', 2, 2, 100, 100), true);
    ASSERT_NE(book().getPositionInfoByID("rb2409_0_1"), nullptr);
    // The take-profit closed the last lot: the gateway lists only the option.
    book().addPositionData(position("m2409C3000", "DCE", true, '1', 2, 2, 100, 100), true);
    EXPECT_EQ(book().getPositionInfoByID("rb2409_0_1"), nullptr);
    EXPECT_NE(book().getPositionInfoByID("m2409C3000_0_1"), nullptr);
    EXPECT_DOUBLE_EQ(book().floatProfit, 0);
    // A reply of no rows at all empties the book.
    book().addPositionData(std::nullopt, true);
    EXPECT_EQ(book().getPositionInfoByID("m2409C3000_0_1"), nullptr);
    // Rows arriving over several messages all stay.
    book().addPositionData(position("rb2409", "SHFE", true, '1', 1, 1, 36040, 36040), false);
    book().addPositionData(position("rb2409", "SHFE", true, '2', 2, 0, 72000, 72000), false);
    // An end without a row closes a reply that already brought two, so both stay. The same call
    // empties the book only when no row came since the last end.
    book().addPositionData(std::nullopt, true);
    EXPECT_EQ(book().getItemPositionMap(false),
              (std::vector<std::string>{"rb2409_0_1", "rb2409_0_2"}));
}

// ---- Funds, equity and risk ---------------------------------------------------------------

TradingAccount account() {
    TradingAccount a;
    a.Available = 10000;
    a.TotalMargin = 7300;
    a.FrozenCash = 100;
    a.FrozenMargin = 50;
    a.FrozenCommission = 5;
    return a;
}

TEST_F(FuturesBooks, AvailableAndEquityFollowTheFloatingProfitOfOtherAlgorithms) {
    StockInfo& rb = instrument("rb2409", "SHF", 0);
    quote(rb, {3650, 3600, 1});
    contract("rb2409", "SHFE", 10);
    book().addPositionData(position("rb2409", "SHFE", true, '1', 2, 2, 72400, 72400), true);
    // The floating profit is already 600 when the account arrives. Under this algorithm the
    // reply's available money is taken to include it, so only later changes count: at 3660 the
    // profit is 800, and available money and equity each rise by 200.
    book().callTotalData(account());
    EXPECT_DOUBLE_EQ(book().getFutuAvailable(), 10000);
    EXPECT_DOUBLE_EQ(book().dynamicEquity, 17455);
    const RiskLevel risk = book().getLevelRisk();
    EXPECT_EQ(risk.code, "1");
    EXPECT_EQ(risk.word, "中");
    // 7300 / 17455 is 41.8%, shown rounded to a whole percent.
    EXPECT_EQ(risk.percent, "42%");
    quote(rb, {3660, 3600, 1});
    FuturesSelection::GetInstance().onAdvQuote(&rb);
    EXPECT_DOUBLE_EQ(book().getFutuAvailable(), 10200);
    EXPECT_DOUBLE_EQ(book().dynamicEquity, 17655);
    EXPECT_EQ(book().getShowTotalData(0), "+800.00");
    EXPECT_EQ(book().getShowTotalData(1), "17655.00");
    EXPECT_EQ(book().getShowTotalData(2), "10200.00");
    EXPECT_EQ(book().getShowTotalData(3), "7300.00");
    EXPECT_EQ(book().getShowTotalData(4), "155.00");
    EXPECT_EQ(book().getShowTotalData(7), "--");
    EXPECT_EQ(book().fundTexts()[3], "10200.00");
    EXPECT_EQ(book().fundTexts()[9], "800.00");
    EXPECT_EQ(book().fundTexts()[6], "155.00");
}

TEST_F(FuturesBooks, AlgorithmTwoLetsOnlyLossesIntoTheAvailableFunds) {
    // Set before the position and the account, because the algorithm decides how both figures are
    // worked out. Here the whole floating profit goes into the equity, 17455 + 600 = 18055, while
    // available money stays at the reply's 10000.
    FuturesManager::GetInstance().brokerAlgoType["9999"] = "2";
    StockInfo& rb = instrument("rb2409", "SHF", 0);
    quote(rb, {3650, 3600, 1});
    contract("rb2409", "SHFE", 10);
    book().addPositionData(position("rb2409", "SHFE", true, '1', 2, 2, 72400, 72400), true);
    book().callTotalData(account());
    EXPECT_DOUBLE_EQ(book().getFutuAvailable(), 10000);
    EXPECT_DOUBLE_EQ(book().dynamicEquity, 18055);
    quote(rb, {3660, 3600, 1});
    book().updateProfitAndLoss("rb2409.SHF");
    EXPECT_DOUBLE_EQ(book().getFutuAvailable(), 10000);
    EXPECT_DOUBLE_EQ(book().dynamicEquity, 18255);
    // At 3590 the row is worth 71800 against a cost of 72400, a loss of 600. Now the loss does
    // reach the available money, 10000 − 600 = 9400, and the equity falls to 17455 − 600 = 16855.
    quote(rb, {3590, 3600, -1});
    book().updateProfitAndLoss("rb2409.SHF");
    EXPECT_DOUBLE_EQ(book().getFutuAvailable(), 9400);
    EXPECT_DOUBLE_EQ(book().dynamicEquity, 16855);
}

TEST_F(FuturesBooks, RiskLevelsAtTheirBoundaries) {
    struct Case {
        double margin, equity;
        const char *code, *word, *percent;
    };
    // The level is judged on the unrounded rate: 66.66% is still medium and 66.67% already high,
    // though both show as 67%. A margin or an equity of zero gives level 0 instead of a division
    // by zero.
    const Case cases[] = {{0, 100, "0", "低", "0%"},       {100, 0, "0", "低", "0%"},
                          {0, 0, "0", "低", "0%"},         {3333, 10000, "0", "低", "33%"},
                          {6666, 10000, "1", "中", "67%"}, {6667, 10000, "2", "高", "67%"},
                          {5000, 10000, "1", "中", "50%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        // The two figures are set directly, without an account reply, so the rate depends on
        // nothing but these values.
        book().tradingAccount.TotalMargin = c.margin;
        book().dynamicEquity = c.equity;
        const RiskLevel risk = book().getLevelRisk();
        EXPECT_EQ(risk.code, c.code);
        EXPECT_EQ(risk.word, c.word);
        EXPECT_EQ(risk.percent, c.percent);
    }
}

TEST_F(FuturesBooks, ARiskRateOfFiguresThatAreNoNumbersShowsNoRisk) {
    // 0/0 and NaN figures give 0, not the high level a NaN rate would read as.
    book().tradingAccount.TotalMargin = std::numeric_limits<double>::quiet_NaN();
    book().dynamicEquity = std::numeric_limits<double>::quiet_NaN();
    const RiskLevel risk = book().getLevelRisk();
    EXPECT_EQ(risk.code, "0");
    EXPECT_EQ(risk.percent, "0%");
}

TEST_F(FuturesBooks, SummaryCellsHideKeepAndFallBack) {
    // Before an account has arrived, the cells show the texts kept from earlier, by cell number. A
    // cell with no kept text shows dashes, and the tip gives the time kept along with them.
    FuturesManager::GetInstance().totalShowCache = {{"0", "+12.00"},
                                                    {"1008611", "20240102 09:00:00"}};
    EXPECT_EQ(book().getShowTotalData(0), "+12.00");
    EXPECT_EQ(book().getShowTotalData(1), "--");
    EXPECT_EQ(book().getShowTotalTips(), "更新时间：20240102 09:00:00");
    // The first account reply switches the cells to live figures, drops the tip about old data and
    // overwrites the kept texts. A zero profit carries no plus sign.
    book().callTotalData(account());
    EXPECT_EQ(book().getShowTotalTips(), "");
    EXPECT_EQ(book().getShowTotalData(0), "0.00");
    EXPECT_EQ(FuturesManager::GetInstance().totalShowCache["0"], "0.00");
    SettingData::GetInstance().showTradeData.setValue(true);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(book().getShowTotalData(i), "* * * *");
    SettingData::GetInstance().showTradeData.setValue(false);
}

TEST_F(FuturesBooks, FundTextsAreTwoDecimalsAndFiguresThatAreNoNumbersShowDashes) {
    TradingAccount a = account();
    // 12.3456 checks that the text is rounded and not cut, giving 12.35. The infinite and the
    // negative figure turn into dashes, while one the account leaves at zero still shows as 0.00.
    a.PreSettlementReserve = 12.3456;
    a.Commission = std::numeric_limits<double>::infinity();
    a.DepositAmount = -1;
    book().callTotalData(a);
    EXPECT_EQ(book().fundTexts()[0], "12.35");
    EXPECT_EQ(book().fundTexts()[1], "--");
    EXPECT_EQ(book().fundTexts()[7], "--");
    EXPECT_EQ(book().fundTexts()[16], "0.00");
}

TEST_F(FuturesBooks, MarginOfOneHandAndTheHandsTheFundsCarry) {
    StockInfo& rb = instrument("rb2409", "SHF", 0);
    quote(rb, {3650, 3600, 1});
    contract("rb2409", "SHFE", 10);
    InstrumentMarginRate rate;
    rate.InstrumentID = "rb2409";
    rate.LongMarginRatio = 0.1;
    // A short ratio of 0 makes the margin per hand 0. The hands that can be traded must then come
    // out as 0 and not as the result of a division by zero.
    rate.ShortMarginRatio = 0;
    contracts().callContractInfo(rate);
    book().callTotalData(account());
    // One hand takes 3650 × 10 × 0.1 = 3650 of margin. The available 10000 covers 2.7 hands, which
    // is rounded down to 2.
    EXPECT_DOUBLE_EQ(book().getMarginByMoney(rb, true), 3650);
    EXPECT_EQ(FuturesSelection::GetInstance().getTradingLot(&rb, true), 2);
    EXPECT_EQ(FuturesSelection::GetInstance().getTradingLot(&rb, false), 0);
    EXPECT_EQ(contracts().futuContracts["rb2409"].rateTexts[0], "0.1");
}

// ---- Estimates and selection --------------------------------------------------------------

TEST_F(FuturesBooks, EstimatedCloseResultsByDirectionAndNoneForARowOfNoHands) {
    quote(instrument("rb2409", "SHF", 0), {3650, 3600, 1});
    contract("rb2409", "SHFE", 10);
    FuturesSelection& s = FuturesSelection::GetInstance();
    // The cost per unit is 109500 / (3 × 10) = 3650 in both directions, so the long and the short
    // estimates below are mirror images.
    book().addPositionData(position("rb2409", "SHFE", true, '2', 3, 0, 109500, 109500), false);
    book().addPositionData(position("rb2409", "SHFE", false, '2', 3, 0, 109500, 109500), true);
    // Two pairs of hands and price, each estimated on its own: (3700 − 3650) × 2 × 10 = 1000 and
    // (3600 − 3650) × 1 × 10 = −500.
    EXPECT_EQ(s.estimatedProfitAndLoss(2, 3700, 1, 3600, "rb2409_0_2", "rb2409"),
              (std::array<std::string, 2>{"1000", "-500"}));
    EXPECT_EQ(s.estimatedProfitAndLoss(2, 3700, 1, 3600, "rb2409_1_2", "rb2409"),
              (std::array<std::string, 2>{"-1000", "500"}));
    // No hands in the first pair and no price in the second: either gap is enough to give dashes.
    EXPECT_EQ(s.estimatedProfitAndLoss(0, 3700, 1, 0, "rb2409_0_2", "rb2409"),
              (std::array<std::string, 2>{"--", "--"}));
    // A row of no hands (as a book may hold it between replies) has no cost per hand.
    book().positionMap["rb2409_0_2"].data.Position = 0;
    EXPECT_EQ(s.estimatedProfitAndLoss(2, 3700, 1, 3600, "rb2409_0_2", "rb2409"),
              (std::array<std::string, 2>{"--", "--"}));
}

TEST_F(FuturesBooks, SelectingARowPostsOnceAndFollowsTheBook) {
    StockInfo& rb = instrument("rb2409", "SHF", 0);
    contract("rb2409", "SHFE", 10);
    book().addPositionData(position("rb2409", "SHFE", true, '1', 5, 5, 1, 1), true);
    FuturesSelection& s = FuturesSelection::GetInstance();
    int posts = 0;
    auto heard = observe(topics::kSelectFutuOrderItem, [&] { ++posts; });
    // Repeating the same row and tab must not post again, or listeners that select in answer to
    // the post could go round in circles.
    s.selectItem("rb2409_0_1", 0, &rb);
    s.selectItem("rb2409_0_1", 0, &rb);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(s.isSelOrderItem("rb2409_0_1", 0));
    EXPECT_EQ(s.getSelOrderId(), "rb2409_0_1");
    EXPECT_EQ(s.getSelStockInfo(), &rb);
    const auto sel = s.getPositionSelData();
    EXPECT_TRUE(sel.isSel);
    EXPECT_EQ(sel.position, 5);
    // The same instrument again without a row posts nothing.
    s.selectStockInfo(&rb);
    EXPECT_EQ(posts, 1);
    // Each tab keeps its own instrument.
    s.switchOptions(true);
    EXPECT_EQ(s.getSelStockInfo(), nullptr);
    s.switchOptions(false);
    EXPECT_EQ(s.getSelStockInfo(), &rb);
    // The selection looks its row up in the book each time, so once the row is gone nothing counts
    // as selected and the tip is empty.
    book().clearOrder();
    EXPECT_FALSE(s.getPositionSelData().isSel);
    EXPECT_EQ(s.getCloseTips("rb2409_0_1"), "");
}

TEST_F(FuturesBooks, ChargeKeysAndTheDoubleEncodedList) {
    // The key is the run of letters before the digits, in upper case, so every month of a product
    // shares one entry whatever the case of its code.
    EXPECT_EQ(FuturesSelection::chargeKey("rb2409"), "RB");
    EXPECT_EQ(FuturesSelection::chargeKey("SR409"), "SR");
    FuturesSelection& s = FuturesSelection::GetInstance();
    // The body is a JSON string that itself contains JSON, so it has to be parsed twice. The two
    // raw literals are joined by the compiler into one text.
    ASSERT_TRUE(s.applyCharges(R"("{\"mcodes\":[{\"mcode\":\"rb\",\"futuresmargin\":\"10%\",)"
                               R"(\"contrier\":2}]}")"));
    std::vector<topics::FutuChargeAnswer> answers;
    auto heard = observe(topics::kContractData,
                         [&](const topics::FutuChargeAnswer& a) { answers.push_back(a); });
    // Another month than any in the list is asked for on purpose: rb2501 finds the entry stored
    // for "rb", while cu2501 has none and is still answered, with found unset.
    s.getFutuChargeData("rb2501");
    s.getFutuChargeData("cu2501");
    ASSERT_EQ(answers.size(), 2u);
    // An ordered_json comparison also looks at the order of the keys, so margin has to come before
    // contrier here. The entry keeps the text "10%"; the number 10 appears only in the answer.
    EXPECT_EQ(s.futuChargeData["RB"], (nlohmann::ordered_json{{"margin", "10%"}, {"contrier", 2}}))
        << "the entry is kept as it arrived";
    EXPECT_EQ(answers[0].strCodeMarket, "rb2501");
    EXPECT_TRUE(answers[0].found);
    EXPECT_EQ(answers[0].margin, 10);
    EXPECT_EQ(answers[0].contrier, 2);
    EXPECT_EQ(answers[1].strCodeMarket, "cu2501");
    EXPECT_FALSE(answers[1].found);
    // Text that cannot be parsed is reported through the return value and must not throw.
    EXPECT_FALSE(s.applyCharges("not json"));
}

}  // namespace
}  // namespace quillon
