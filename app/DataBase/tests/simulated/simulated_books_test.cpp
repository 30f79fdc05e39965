// The simulated books against the hand-computed figures of reference_tables.md beside this
// file, and the merging of the channel's reports: accounts, funds texts, orders, history,
// positions, settlement and the hand-over to a chart window.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <QtTest/QTest>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/kline/kline_order_records.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/trading/shown_text_check.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/trading/simulated/simulated_order_points.h"
#include "app/DataBase/trading/simulated_records.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/remind_data.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using net_test::Posts;

// What the books send, as plain texts.
class SentRequests : public SimulatedRequests {
  public:
    // Placements are kept whole because a test compares their fields. The other requests become
    // one line of the request number and the arguments that tell them apart; the times and prices
    // they carry are left out.
    void sendPlaceOrder(const SimulatedOrderData& o) override { orders.push_back(o); }
    void sendApplyAccount(int kind, const std::string& user) override {
        sent.push_back("31001 " + std::to_string(kind) + " " + user);
    }
    void sendApplyMoney(const std::string& account) override { sent.push_back("30019 " + account); }
    void sendReacquireOrder() override { sent.push_back("31010"); }
    void sendCloseOrder(const std::string&, const std::string& id) override {
        sent.push_back("30013 " + id);
    }
    void sendWithdraw(const std::string&, const std::string& id) override {
        sent.push_back("30004 " + id);
    }
    void sendChangeOrder(const std::string& id, double, double) override {
        sent.push_back("30014 " + id);
    }
    void sendHistoryOrder(std::int64_t, std::int64_t, const std::string& account) override {
        sent.push_back("31002 " + account);
    }
    void sendTDSettle(const std::string& account, std::int64_t, std::int64_t) override {
        sent.push_back("31006 " + account);
    }
    std::vector<std::string> sent;
    std::vector<SimulatedOrderData> orders;
};

// One row of the test catalogue. The tests look the instrument up by code and market joined with a
// dot, as in "EURUSD.FXCM".
struct Instrument {
    const char* code;
    const char* market;
    StockAccountType type;
    const char* currency;
    int decimals;
};

constexpr auto kFX = StockAccountType::StockAccountType_FXSpot;
constexpr auto kFn = StockAccountType::StockAccountType_FnFut;
constexpr auto kTD = StockAccountType::StockAccountType_AccountTD;
constexpr auto kSH = StockAccountType::StockAccountType_SHSZ;

// One main window with user 12, nine catalogue instruments and a recorder in place of the outgoing
// requests. A test feeds replies and reports straight into the books, as the channel would, and
// then reads the books' lists, the shown texts, the posts and the recorded requests. No account is
// open at the start; funds() or a reply opens one.
class SimulatedBooks : public net_test::Windows {
  protected:
    void SetUp() override {
        scope_.emplace(open("main"));
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        requests_ = std::make_shared<SentRequests>();
        // The recorder goes into the registry of the engine now in scope, so this has to follow
        // the emplace at the top.
        engine::PortRegistry::current().install<SimulatedRequests>(requests_);
        UserData& user = UserData::GetInstance();
        // This id is the first part of the account strings: with 12 they read "12.TD", "12.FXSpot"
        // and so on, which the replies built below rely on.
        user.setUserID(12);
        user.setIsVisitor(false);
        user.setDataFinish(true);
        StockData& data = StockData::GetInstance();
        data.setLoaded(true);
        // The list type is spelled out because nested braces alone give the loop nothing to deduce
        // an element type from.
        for (const Instrument& i : std::initializer_list<Instrument>{
                 {"EURUSD", "FXCM", kFX, "USD", 4},
                 {"USDJPY", "FXCM", kFX, "JPY", 3},
                 {"XAUUSD", "FXCM", kFX, "USD", 2},
                 {"EURGBP", "FX", kFX, "GBP", 4},
                 {"GBPUSD", "FX", kFX, "USD", 4},
                 {"600519", "SH", kSH, "CNY", 2},
                 {"Au(T+D)", "ICBCM", kTD, "CNY", 2},
                 {"GC", "CMX", kFn, "EUR", 1},
                 {"rb2410", "SHF", StockAccountType::StockAccountType_CnFut, "CNY", 0},
             }) {
            auto stock = std::make_unique<StockInfo>();
            stock->init(false, true, i.decimals, 0, std::string(i.code) + "名", i.code, i.currency,
                        i.market, "T");
            // The account type decides which account an instrument trades on, for example 12.TD
            // for Au(T+D). It is set before the move below, after which the pointer is empty.
            stock->eAccountType = i.type;
            data.addStock(std::move(stock));
        }
        // Pounds are turned into dollars through this pair. Without the entry the EURGBP rate and
        // profit cases would have no GBPUSD quote to work with.
        data.mapIndirectCur["GBP"] = {"GBPUSD.FX", false};
    }
    void TearDown() override {
        // The scope ends before the base class takes its windows down.
        scope_.reset();
        Windows::TearDown();
    }

    static SimulatedManager& books() { return SimulatedManager::GetInstance(); }
    static StockInfo& stock(const std::string& key) {
        // The result is dereferenced unchecked, so the key must name an instrument added in SetUp.
        return *StockData::GetInstance().getStock(key);
    }
    // Writes the prices straight into the stored quote and tells nobody. A test that needs the
    // profits worked out again calls onAdvQuote itself afterwards.
    static void quote(const std::string& key, double last, double bid, double ask) {
        StockInfo& s = stock(key);
        s.tAdvQuote->fPrice = last;
        s.tAdvQuote->fBid = bid;
        s.tAdvQuote->fAsk = ask;
        s.iQuoteTime = 1'700'000'000;
    }
    // Opens the account and fills its figures in one step: the first two both take the given
    // amount, then comes the leverage, and the last two start at 0. The user must be set already,
    // because the account string is built from the id and is dereferenced unchecked.
    static void funds(StockAccountType type, double available, int leverage) {
        books().arrStockAccount[type] = *SimulatedManager::getAccountStrByTag(type);
        books().arrSimulateData[type] = {available, available, leverage, 0, 0};
    }
    // An order report of the user's account for an instrument.
    static OrderCallback report(const std::string& id, const std::string& code,
                                const std::string& market, char status) {
        OrderCallback o;
        o.strOrderID = id;
        // The client order number of the placement: "c" and the order's id.
        o.strClientOrderID = "c" + id;
        o.strCode = code;
        o.strMarket = market;
        // The statuses used in these tests are '0' for a new order, '2' filled, '4' cancelled, '5'
        // refused and '6' closed; '9' stands in for one the books do not handle.
        o.iStatus = status;
        o.iDirection = 'B';
        o.oderType = '0';
        // 100000 units are one hand of a currency pair, which is why the texts below show a
        // quantity of "1".
        o.iQuantity = o.iAvailable = 100000;
        // Order times are in milliseconds, unlike the quote time above, which is in seconds.
        o.iOrderTime = 1'700'000'000'000;
        o.fPrice = o.fTradePrice = 1.1;
        o.fMultiplier = 1;
        o.strAccount = "12.FXSpot";
        return o;
    }

    // A history reply of an account with one closed EURUSD order.
    static HistoryOrder page(const char* account, const char* id) {
        HistoryOrder p;
        p.strAccount = account;
        MultiorderData r;
        r.strOrderID = id;
        r.strCode = "EURUSD";
        r.strMarket = "FXCM";
        r.iStatus = '6';
        r.iOrderTime = 1000;
        p.list.push_back(r);
        return p;
    }

    // Optional so that a test can leave the engine's scope while the event loop runs and enter it
    // again later.
    std::optional<engine::Engine::Scope> scope_;
    // Shared with the port registry, so the test reads the same object the books send through.
    std::shared_ptr<SentRequests> requests_;
};

TEST_F(SimulatedBooks, HandsOfWireQuantitiesAndTheSmallestStep) {
    // The size is stored for the product "rb" and found again for the contract "rb2410". 35 units
    // at 10 a hand are 3.5 hands and show as "3": the part of a hand is cut off, whereas a
    // currency pair keeps its decimals, as 150000 units show "1.5".
    books().updateHands2Future("SHF", "rb", 10);
    const struct {
        const char* key;
        std::int64_t units;
        const char* hands;
        double minUnit;
    } cases[] = {
        {"EURUSD.FXCM", 100000, "1", 0.01},
        {"EURUSD.FXCM", 150000, "1.5", 0.01},
        {"600519.SH", 300, "300", 100},
        {"Au(T+D).ICBCM", 3000, "3", 1000},
        {"XAUUSD.FXCM", 2, "2", 1},
        {"rb2410.SHF", 35, "3", 10},
        {"GC.CMX", 7, "7", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const StockInfo& s = stock(c.key);
        EXPECT_EQ(simulated_text::handsText(books().handsOf(s.strMarket, s.strCode, c.units)),
                  c.hands);
        EXPECT_DOUBLE_EQ(books().getMinUnit(s), c.minUnit);
    }
    // Without a stored size one unit is one hand: the market is known here but the product "cu" is
    // not, and in the next line the market is missing as well.
    EXPECT_EQ(books().getHands2CodeMarket("SHF", "cu2410"), 1);
    EXPECT_EQ(books().getHands2CodeMarket("NOPE", "rb"), 1);
    // The gold contracts have sizes from the start, without any update: 100 for this one and 1000
    // for Au(T+D).
    EXPECT_EQ(books().getHands2CodeMarket("ICBCM", "mAu(T+D)"), 100);
}

// Typed text times the size of a hand, rounded: "1.5" of Au(T+D) is 1.5 × 1000 = 1500 units, and
// "0.000001" of EURUSD is 0.1 unit and so 0. Text that is not a number gives 0 as well.
TEST_F(SimulatedBooks, TypedHandsBecomeTheNearestWholeUnit) {
    const struct {
        const char* text;
        const char* key;
        std::int64_t units;
    } cases[] = {
        {"2", "GC.CMX", 2},
        {"0.15", "EURUSD.FXCM", 15000},
        // 0.29 × 100000 is 28999.999999999996 in binary: it is 29000 units, not 28999.
        {"0.29", "EURUSD.FXCM", 29000},
        {"0.015", "EURUSD.FXCM", 1500},
        {"0.000001", "EURUSD.FXCM", 0},
        {"1.5", "Au(T+D).ICBCM", 1500},
        {"abc", "GC.CMX", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SimulatedCache::changeNumber(c.text, stock(c.key)), c.units);
    }
}

// The limit is available money times leverage, divided by the price of one hand and cut down to
// the step of the instrument. For EURUSD that is 100000 × 100 / (1.08 × 100000) = 92.592…, so
// 92.59.
TEST_F(SimulatedBooks, MostHandsTheFundsAllow) {
    funds(kFX, 100000, 100);
    funds(kSH, 500000, 1);
    funds(kFn, 100000, 100);
    funds(kTD, 600000, 10);
    quote("EURUSD.FXCM", 1.08, 1.0799, 1.0801);
    quote("USDJPY.FXCM", 150, 149.9, 150);
    quote("600519.SH", 10, 9.99, 10.01);
    quote("GC.CMX", 2330, 2329.9, 2330.1);
    quote("Au(T+D).ICBCM", 556, 555.9, 556.1);
    // The last price counts, not bid or ask: the ask of 1.0801 would give 92.58 and the bid of
    // 1.0799 would give 92.60.
    EXPECT_DOUBLE_EQ(books().getLotsNumber(stock("EURUSD.FXCM")), 92.59);
    // The yen price does not show in the result: 10,000,000 dollars of buying power over 100000
    // dollars a hand is 100.
    EXPECT_DOUBLE_EQ(books().getLotsNumber(stock("USDJPY.FXCM")), 100);
    EXPECT_DOUBLE_EQ(books().getLotsNumber(stock("600519.SH")), 50000);
    // 10,000,000 / 2330 is 4291.8, cut to whole hands. The gold contract below gives 6,000,000 /
    // (556 × 1000) = 10.79 and so 10; rounding up would allow more than the funds cover.
    EXPECT_DOUBLE_EQ(books().getLotsNumber(stock("GC.CMX")), 4291);
    EXPECT_DOUBLE_EQ(books().getLotsNumber(stock("Au(T+D).ICBCM")), 10);
    // A last price of 0 allows nothing rather than dividing by it.
    quote("EURUSD.FXCM", 0, 0, 0);
    EXPECT_EQ(books().getLotsNumber(stock("EURUSD.FXCM")), 0);
    EXPECT_EQ(books().getLotsNumber(stock("XAUUSD.FXCM")), 0);  // never quoted
}

// The rate is how many units of the quote currency make one dollar, so a profit is divided by it.
// The flag picks the side: for USDJPY true gives the ask of 150 and false the bid of 149.9.
TEST_F(SimulatedBooks, RatesOfTheInstrumentsCurrency) {
    quote("USDJPY.FXCM", 150, 149.9, 150);
    quote("GBPUSD.FX", 1.255, 1.25, 1.26);
    const AdvancedQuote& jpy = *stock("USDJPY.FXCM").tAdvQuote;
    // An empty quote is passed where the instrument's own prices must not matter, so the EURGBP
    // rate can come from nothing but the stored GBPUSD quote.
    const AdvancedQuote none;
    EXPECT_EQ(SimulatedManager::GetCurrentRate(none, "EURUSD.FXCM", true), 1);
    EXPECT_DOUBLE_EQ(SimulatedManager::GetCurrentRate(jpy, "USDJPY.FXCM", true), 150);
    EXPECT_DOUBLE_EQ(SimulatedManager::GetCurrentRate(jpy, "USDJPY.FXCM", false), 149.9);
    // GBPUSD is quoted the other way round, so its price is inverted: 1 / 1.25 = 0.8 from the bid
    // here, and 1 / 1.26 from the ask in the next line.
    EXPECT_DOUBLE_EQ(SimulatedManager::GetCurrentRate(none, "EURGBP.FX", true), 0.8);
    EXPECT_DOUBLE_EQ(SimulatedManager::GetCurrentRate(none, "EURGBP.FX", false), 1 / 1.26);
    // The contract is set up in EUR, yet its rate is 1: no conversion takes place for it.
    EXPECT_EQ(SimulatedManager::GetCurrentRate(none, "GC.CMX", true), 1);
    quote("GBPUSD.FX", 1.255, 0, 1.26);
    // A bid of 0 gives a rate of 0 instead of a division by it. Code that divides by the rate has
    // to expect this value.
    EXPECT_EQ(SimulatedManager::GetCurrentRate(none, "EURGBP.FX", true), 0);
}

// A long order is valued at the bid and a short one at the ask, the prices at which each could be
// closed. Two units of XAUUSD with multiplier 100 opened at 2000 gain (2010.5 − 2000) × 2 × 100 =
// 2100; the short GC loses (2340 − 2330) × 100 = 1000.
TEST_F(SimulatedBooks, ProfitOfAnOrderPerInstrumentKind) {
    // Needed for the EURGBP case: it gains 0.002 × 100000 = 200 pounds, and 200 / 0.8 = 250
    // dollars at this bid.
    quote("GBPUSD.FX", 1.255, 1.25, 1.26);
    const struct {
        const char* key;
        bool isLong;
        std::int64_t units;
        double multiplier;
        double open;
        double bid;
        double ask;
        double profit;
    } cases[] = {
        {"XAUUSD.FXCM", true, 2, 100, 2000, 2010.5, 2011, 2100},
        {"EURUSD.FXCM", false, 100000, 1, 1.1, 1.0948, 1.095, 500},
        {"Au(T+D).ICBCM", true, 2000, 1, 550, 556, 557, 12000},
        {"GC.CMX", false, 1, 100, 2330, 2339, 2340, -1000},
        {"EURGBP.FX", true, 100000, 1, 0.85, 0.852, 0.8522, 250},
        {"EURUSD.FXCM", false, 100000, 1, 1.1, 1.099, 1.1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        OrderRecordData order;
        order.stockCode = c.key;
        order.bLong = c.isLong;
        order.iVolume = c.units;
        order.fMultiplier = c.multiplier;
        order.fOpenPrice = c.open;
        // An order kept by the books has this many texts, so the one built by hand gets them too.
        order.arrShowData.assign(OrderRecordData::kOrderTexts, "");
        AdvancedQuote q;
        q.fBid = c.bid;
        q.fAsk = c.ask;
        // A tolerance is used because prices such as 1.095 have no exact binary form.
        EXPECT_NEAR(SimulatedManager::getOrderIncome(q, order), c.profit, 1e-6);
        // Breaking even counts as a loss here: the last case closes at its open price, has a
        // profit of 0 and still expects bLoss to be true.
        EXPECT_EQ(order.bLoss, !(c.profit > 1e-6));
    }
}

TEST_F(SimulatedBooks, AccountStringsOfTheUser) {
    EXPECT_EQ(SimulatedManager::getAccountStrByTag(kTD), "12.TD");
    EXPECT_EQ(SimulatedManager::getAccountStrByTag(kFX), "12.FXSpot");
    // A type without an account suffix gives no string at all, so callers must check before they
    // dereference it.
    EXPECT_FALSE(SimulatedManager::getAccountStrByTag(StockAccountType::StockAccountType_End));
    EXPECT_EQ(SimulatedManager::getAccountTypeByStr("12.FnFut"), kFn);
    // The suffix is case-sensitive and the id must be the current user's. Wrong case, another
    // user, an unknown suffix and an empty string all map to None rather than to a near match.
    for (const char* other : {"12.td", "13.TD", "12.XYZ", ""})
        EXPECT_EQ(SimulatedManager::getAccountTypeByStr(other),
                  StockAccountType::StockAccountType_None);
    books().initStockAccount({"12.TD", "12.XYZ"});
    // The entry with the unknown suffix is passed over and does not stop the others from being
    // stored.
    EXPECT_EQ(books().arrStockAccount.size(), 1u);
    EXPECT_TRUE(SimulatedCache::GetInstance().observesQuotes());
}

TEST_F(SimulatedBooks, OpeningAnAccountStoresItOnceAndAFailureSaysSo) {
    Posts posts({topics::kAddRemindInfo, topics::kUpdateTransaction});
    books().openAccount(kFn);
    // The request carries the number of the account type, 4 for this one, and the bare user id
    // rather than an account string.
    EXPECT_EQ(requests_->sent, (std::vector<std::string>{"31001 4 12"}));
    SimApplyAccount reply;
    reply.strAccount = "12.FXSpot";
    reply.type = 5;
    books().updateStockAccount(reply);
    // The same reply a second time is ignored: one update and one reminder are expected for the
    // two of them.
    books().updateStockAccount(reply);
    // A result other than 0 is a failure. It comes after the account was opened and must not
    // remove it, which the check of judgeStockAccount below confirms.
    reply.iResult = 3;
    books().updateStockAccount(reply);
    EXPECT_TRUE(books().judgeStockAccount(kFX));
    EXPECT_EQ(posts.count(topics::kUpdateTransaction), 1);
    EXPECT_EQ(posts.reminders(RemindType::info), (std::vector<std::string>{"模拟账号开户成功"}));
    EXPECT_EQ(posts.errors(), (std::vector<std::string>{"授权失败"}));
}

TEST_F(SimulatedBooks, FigureTextsAndPracticeMoney) {
    // The first argument picks the figure: 0 is the floating profit, 2 the available money and 3
    // the margin. This account is not open, so zeros are shown, with or without decimals depending
    // on the figure.
    EXPECT_EQ(books().getShowTotalData(4, kSH), "0");
    EXPECT_EQ(books().getShowTotalData(2, kSH), "0.00");
    funds(kFX, 999, 100);
    const struct {
        double profit;
        const char* text;
    } profits[] = {{12.5, "+12.50"}, {-3, "-3.00"}, {0, "0.00"}};
    // A gain gets a plus sign, a loss keeps its minus and zero has no sign; all three have two
    // decimals.
    for (const auto& p : profits) {
        books().arrSimulateData[kFX].fFloatProfit = p.profit;
        EXPECT_EQ(books().getShowTotalData(0, kFX), p.text);
    }
    EXPECT_EQ(books().getShowTotalData(1, kFX), "--");
    EXPECT_EQ(books().getShowTotalData(4, kFX), "100.00");
    SettingData::GetInstance().showTradeData.value(true);
    // With this setting on the mask replaces the figure even for an account that is not open.
    EXPECT_EQ(books().getShowTotalData(2, kSH), "* * * *");
    SettingData::GetInstance().showTradeData.value(false);

    const struct {
        StockAccountType type;
        double balance;
        // Practice money may be asked for below a limit that depends on the account: 10000 for TD
        // and 1000 for futures. A balance of exactly the limit is already too much, and a type
        // without an account may never ask.
        bool may;
    } money[] = {{kTD, 9999.99, true},
                 {kTD, 10000, false},
                 {kFn, 999, true},
                 {kFn, 1000, false},
                 {StockAccountType::StockAccountType_None, 0, false}};
    for (const auto& m : money) {
        books().arrSimulateData[m.type].fBalance = m.balance;
        EXPECT_EQ(books().isRequestMoney(m.type), m.may);
    }
    // A visitor may not ask even at a balance of 0, which would pass for a signed-in user.
    UserData::GetInstance().setIsVisitor(true);
    books().arrSimulateData[kTD].fBalance = 0;
    EXPECT_FALSE(books().isRequestMoney(kTD));
}

TEST_F(SimulatedBooks, AFundsReplyShowsOnTheCardsAtOnce) {
    // The account is entered by hand and its figures are left out, so the numbers read at the end
    // can only come from the reply.
    books().arrStockAccount[kFn] = *SimulatedManager::getAccountStrByTag(kFn);
    Posts posts({topics::kUpdateOrderTotalData});
    DataCallback reply;
    reply.fBalance = 100000;
    reply.fAvailable = 98000.5;
    reply.iLeverage = 100;
    reply.fMargin = 1999.5;
    reply.strAccount = *SimulatedManager::getAccountStrByTag(kFn);
    books().updateTransactionData(reply);
    // There is no wait before this check: the post has to be sent within the call itself.
    EXPECT_EQ(posts.count(topics::kUpdateOrderTotalData), 1);
    EXPECT_EQ(books().getShowTotalData(2, kFn), "98000.50");
    EXPECT_EQ(books().getShowTotalData(3, kFn), "1999.50");
}

TEST_F(SimulatedBooks, ErrorCodesNameTheirTextAndAnUnknownOneItsCode) {
    const std::pair<int, const char*> tips[] = {{5, "资金不足，不支持"},
                                                {15, "模拟账号与品种类型不匹配"},
                                                {16, "未知错误(16)"},
                                                {-2, "未知错误(-2)"}};
    // The tips are tried in each language, since an unknown code must stay readable as a number
    // whatever the language. Code 16 is the first above the known ones, and a negative code must
    // not fall through to a known text either.
    trading_test::inEveryLanguage([&](int language, intl::ScreenLanguageCheck& check) {
        for (const auto& [code, simplified] : tips) {
            SCOPED_TRACE(std::to_string(code) + " in language " + std::to_string(language));
            const std::string tip = SimulatedManager::errorTip(code);
            trading_test::expectShownIn(check, language, tip, simplified);
            // An unknown code is named in every language.
            if (code > 15 || code < 1) {
                EXPECT_NE(tip.find(std::to_string(code)), std::string::npos);
            }
        }
    });
    Posts posts({topics::kAddRemindInfo});
    OrderCallback o = report("A1", "EURUSD", "FXCM", '5');
    // A report with an error code is treated as a refusal: its text is shown and the order does
    // not enter the list.
    o.iErrorCode = 42;
    books().dealWithHistoryOrder(o);
    EXPECT_EQ(posts.errors(), (std::vector<std::string>{"未知错误(42)"}));
    EXPECT_EQ(books().findOrder("A1"), nullptr);
}

TEST_F(SimulatedBooks, AnOrderFromThisWindowShowsAtOnceAndItsStopsCloseIt) {
    Posts posts({topics::kAddRemindInfo, topics::kUpdateOrder, topics::kUpdateOrderTotalData});
    funds(kFX, 100000, 100);
    // Marks the placement as this window's by its client order number. The report carries "cA1" as
    // well, and that match is what makes it show at once with a success message.
    books().orderSent("cA1", "12.FXSpot");
    books().dealWithHistoryOrder(report("A1", "EURUSD", "FXCM", '0'));
    EXPECT_EQ(posts.reminders(RemindType::info), (std::vector<std::string>{"下单成功"}));
    // The posted number names the list to reload: 2 for the live orders here, 1 for the history in
    // the tests below.
    EXPECT_EQ(posts.lastAs<int>(topics::kUpdateOrder), 2);
    EXPECT_EQ(posts.count(topics::kUpdateOrderTotalData), 1);
    ASSERT_EQ(books().getList2Type(kFX)->size(), 1u);
    // The reference is used up before the next report arrives; after that the order is looked up
    // again instead of trusting the old address.
    const OrderRecordData& r = books().findOrder("A1")->Data;
    EXPECT_TRUE(r.bPending);
    ASSERT_EQ(r.arrShowData.size(), OrderRecordData::kOrderTexts);
    // The texts are read by position: 5 is the quantity in hands, 6 the price, 13 the status, 14
    // the direction and 15 the kind of order.
    EXPECT_EQ(r.arrShowData[5], "1");
    EXPECT_EQ(r.arrShowData[6], "1.1");
    EXPECT_EQ(r.arrShowData[13], "OrderStatus_New");
    EXPECT_EQ(r.arrShowData[14], "long");
    EXPECT_EQ(r.arrShowData[15], "transactionMarketPrice");

    OrderCallback filled = report("A1", "EURUSD", "FXCM", '2');
    filled.fTakeProfit = 1.2345;
    books().dealWithHistoryOrder(filled);
    EXPECT_FALSE(books().findOrder("A1")->Data.bPending);
    // Filled after it was seen: no second entry, and the stop was remembered only for a new one.
    EXPECT_EQ(books().getList2Type(kFX)->size(), 1u);

    OrderCallback fresh = report("A2", "EURUSD", "FXCM", '2');
    fresh.fTakeProfit = 1.2345;
    books().dealWithHistoryOrder(fresh);
    // A2 is first seen as already filled and with a take profit, so the books remember that it may
    // be closed by its stop. That is how its close is announced although this window never asked
    // for one.
    EXPECT_TRUE(books().judgeCloseIDBySet("A2"));
    books().dealWithHistoryOrder(report("A2", "EURUSD", "FXCM", '6'));
    // The same close is reported twice on purpose. The first one takes the order off the list and
    // uses up the remembered id, so the message appears once and A1 alone is left.
    books().dealWithHistoryOrder(report("A2", "EURUSD", "FXCM", '6'));
    const auto infos = posts.reminders(RemindType::info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "平仓成功"), 1);
    EXPECT_EQ(books().getList2Type(kFX)->size(), 1u);
}

TEST_F(SimulatedBooks, ReportsNotFromThisWindowRefreshOnceAfterThreeSeconds) {
    Posts posts({topics::kUpdateOrder, topics::kRefreshKlineOrder});
    // The test holds no scope while the event loop runs in qWait; each report enters the engine
    // just for its own call.
    scope_.reset();
    for (const char* id : {"B1", "B2", "B3"}) {
        {
            engine::Engine::Scope s(*engines_.front());
            books().dealWithHistoryOrder(report(id, "EURUSD", "FXCM", '2'));
        }
        QTest::qWait(300);
    }
    // The reports come 300 ms apart, so about 900 ms have passed here and nothing may be sent yet.
    // The next wait reaches about 4200 ms, which covers a delay of three seconds whether it counts
    // from the first report (3000) or from the last (3600).
    EXPECT_EQ(posts.count(topics::kRefreshKlineOrder), 0);
    QTest::qWait(3300);
    // Three reports lead to one refresh: they are gathered instead of each reloading the chart.
    EXPECT_EQ(posts.count(topics::kRefreshKlineOrder), 1);
    EXPECT_EQ(posts.count(topics::kUpdateOrder), 1);
    scope_.emplace(*engines_.front());
}

TEST_F(SimulatedBooks, AFailingReportStoresNothingAndClearsWhatItMust) {
    Posts posts({topics::kAddRemindInfo});
    books().orderSent("cC1", "12.FXSpot");
    books().cancelSent("C1");
    // An empty code cannot be matched to an instrument. The report still has to clear the waiting
    // placement and the waiting cancel, or a later report could be taken for their answer.
    OrderCallback broken = report("C1", "", "FXCM", '0');
    books().dealWithHistoryOrder(broken);
    EXPECT_EQ(posts.errors(), (std::vector<std::string>{"未知错误"}));
    EXPECT_TRUE(books().pendingOrders.empty());
    EXPECT_TRUE(books().pendingCancels.empty());

    books().orderSent("cC2", "12.FXSpot");
    books().insertCloseIDBySet("C2");
    // An unhandled status also ends the wait and forgets the remembered stop, so neither stays
    // behind for an order that is not stored.
    books().dealWithHistoryOrder(report("C2", "EURUSD", "FXCM", '9'));
    EXPECT_TRUE(books().pendingOrders.empty());
    EXPECT_FALSE(books().judgeCloseIDBySet("C2"));
    // Unknown instruments and domestic futures are not kept here.
    books().dealWithHistoryOrder(report("C3", "ZZZ", "FXCM", '0'));
    books().dealWithHistoryOrder(report("C4", "rb2410", "SHF", '0'));
    EXPECT_EQ(books().findOrder("C2"), nullptr);
    EXPECT_EQ(books().findOrder("C3"), nullptr);
    EXPECT_EQ(books().findOrder("C4"), nullptr);
}

TEST_F(SimulatedBooks, CancelledOrderLeavesTheLiveList) {
    Posts posts({topics::kAddRemindInfo, topics::kUpdateOrder});
    books().dealWithHistoryOrder(report("D1", "EURUSD", "FXCM", '0'));
    // A cancel is tracked by order id, not by client number, because the server has already named
    // the order by then.
    books().cancelSent("D1");
    books().dealWithHistoryOrder(report("D1", "EURUSD", "FXCM", '4'));
    // One message in all: the first report, for an order this window did not place, was stored
    // without one.
    EXPECT_EQ(posts.reminders(RemindType::info), (std::vector<std::string>{"撤单成功"}));
    EXPECT_TRUE(books().getList2Type(kFX)->empty());
    EXPECT_EQ(posts.lastAs<int>(topics::kUpdateOrder), 2);
}

// A refused request leaves nothing behind: a later report of another order, from another
// window or the burst a new chart window asks for, is not announced as this one's success.
TEST_F(SimulatedBooks, ARefusedOrderOrCancelLeavesNoSuccessForAnotherReport) {
    Posts posts({topics::kAddRemindInfo, topics::kUpdateKlineOrder});
    books().dealWithHistoryOrder(report("E1", "EURUSD", "FXCM", '0'));
    books().orderSent("cE2", "12.FXSpot");
    OrderCallback refused = report("E2", "EURUSD", "FXCM", '5');
    refused.iErrorCode = 5;
    books().dealWithHistoryOrder(refused);
    // The refused cancel is told by its error code. Its status says filled, since the order itself
    // goes on, and the waiting cancel has to be dropped all the same.
    books().cancelSent("E3");
    OrderCallback refusedCancel = report("E3", "EURUSD", "FXCM", '2');
    refusedCancel.iErrorCode = 7;
    books().dealWithHistoryOrder(refusedCancel);
    EXPECT_EQ(posts.errors().size(), 2u);

    // The orders of other requests: a new one and one cancelled elsewhere.
    books().dealWithHistoryOrder(report("E4", "EURUSD", "FXCM", '0'));
    // E1 really is cancelled by this report, but not by this window, so the list changes without a
    // message.
    books().dealWithHistoryOrder(report("E1", "EURUSD", "FXCM", '4'));
    EXPECT_TRUE(posts.reminders(RemindType::info).empty());
    EXPECT_EQ(posts.count(topics::kUpdateKlineOrder), 0);

    // This window's own next order and cancel are still told.
    books().orderSent("cE5", "12.FXSpot");
    books().dealWithHistoryOrder(report("E5", "EURUSD", "FXCM", '0'));
    books().cancelSent("E5");
    books().dealWithHistoryOrder(report("E5", "EURUSD", "FXCM", '4'));
    EXPECT_EQ(posts.reminders(RemindType::info),
              (std::vector<std::string>{"下单成功", "撤单成功"}));
}

// The gateway need not echo the client order number: a report naming none of this window's
// answers the oldest placement of its account, and only a first report of its order does.
TEST_F(SimulatedBooks, AReportWithoutThisWindowsClientNumberAnswersTheOldestPlacementOfItsAccount) {
    Posts posts({topics::kAddRemindInfo, topics::kUpdateKlineOrder});
    funds(kFX, 100000, 100);
    funds(kTD, 100000, 100);
    // Three placements: two of the FX account, one of the TD account between them.
    books().orderSent("c1", "12.FXSpot");
    books().orderSent("c2", "12.TD");
    books().orderSent("c3", "12.FXSpot");
    const struct {
        const char* id;
        const char* client;
        const char* code;
        const char* market;
        const char* account;
        std::vector<std::string> left;  // the placements still waiting after it
    } cases[] = {
        // No client number: the oldest FX placement.
        {"F1", "", "EURUSD", "FXCM", "12.FXSpot", {"c2", "c3"}},
        // A number this window never sent, and no account named: the account of the instrument.
        {"F2", "999", "Au(T+D)", "ICBCM", "", {"c3"}},
        {"F3", "", "EURUSD", "FXCM", "12.FXSpot", {}},
    };
    // Counts the placements answered so far; after each case both the messages and the chart
    // updates must have grown by exactly one.
    std::size_t told = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        OrderCallback o = report(c.id, c.code, c.market, '0');
        // Replaces the "c" plus id that report() fills in, which would not match a waiting number
        // here either.
        o.strClientOrderID = c.client;
        o.strAccount = c.account;
        books().dealWithHistoryOrder(o);
        ++told;
        EXPECT_EQ(posts.reminders(RemindType::info).size(), told) << "下单成功 for each";
        EXPECT_EQ(posts.count(topics::kUpdateKlineOrder), static_cast<int>(told));
        std::vector<std::string> left;
        for (const auto& p : books().pendingOrders)
            left.push_back(p.clientOrderId);
        // F1 takes c1, the older of the two FX placements. F2 names no account, but its instrument
        // trades on TD, so it takes c2 and leaves the older list untouched. F3 then gets c3.
        EXPECT_EQ(left, c.left);
    }

    // With nothing waiting, or for an order already known, nothing is taken for this window's.
    books().orderSent("c4", "12.FXSpot");
    OrderCallback again = report("F1", "EURUSD", "FXCM", '0');
    again.strClientOrderID.clear();
    books().dealWithHistoryOrder(again);
    OrderCallback otherAccount = report("F4", "Au(T+D)", "ICBCM", '0');
    otherAccount.strClientOrderID.clear();
    otherAccount.strAccount = "12.TD";
    books().dealWithHistoryOrder(otherAccount);
    EXPECT_EQ(posts.reminders(RemindType::info).size(), told);
    ASSERT_EQ(books().pendingOrders.size(), 1u);

    // A refusal without a client number settles the placement it answers.
    OrderCallback refused = report("", "EURUSD", "FXCM", '5');
    refused.strClientOrderID.clear();
    refused.iErrorCode = 5;
    books().dealWithHistoryOrder(refused);
    EXPECT_TRUE(books().pendingOrders.empty());
}

TEST_F(SimulatedBooks, HistoryPassesOverUnknownEntriesAndKeepsTheRest) {
    Posts posts({topics::kUpdateOrder});
    // Neither an account is named here nor was a history requested before, so the page is accepted
    // as it stands.
    HistoryOrder page;
    const auto row = [](const char* id, const char* code, char status, std::int64_t time) {
        MultiorderData r;
        r.strOrderID = id;
        r.strCode = code;
        r.strMarket = "FXCM";
        r.iStatus = status;
        r.iDirection = 'S';
        r.iQuantity = 100000;
        r.iOrderTime = time;
        r.fProfit = 0.005;
        return r;
    };
    page.list = {row("H1", "EURUSD", '6', 1000), row("H2", "NOPE", '6', 2000),
                 row("H3", "XAUUSD", '2', 3000), row("H4", "EURUSD", '4', 0)};
    // In seconds. Taken by H4 it is far later than the few seconds after 1970 of the other rows,
    // which puts H4 first.
    UserData::GetInstance().setServerTime(1'600'000'000);
    books().setHistoryData(page);
    // H2 names an instrument that is not in the catalogue and is the one row dropped; the rows
    // after it are still read.
    ASSERT_EQ(books().arrHistoryData.size(), 3u);
    // Newest first; an entry without a time takes the server clock.
    EXPECT_EQ(books().arrHistoryData[0].first, "H4");
    EXPECT_EQ(books().arrHistoryData[1].first, "H3");
    EXPECT_EQ(books().arrHistoryData[2].first, "H1");
    const auto& texts = books().arrHistoryData[2].second->Data.arrShowData;
    ASSERT_EQ(texts.size(), OrderRecordData::kHistoryTexts);
    // The row has no close time, and a missing time shows as zeros rather than as a date in 1970.
    EXPECT_EQ(texts[8], "0000/00/00 00:00:00");
    EXPECT_EQ(texts[10], "0.005");
    EXPECT_EQ(texts[13], "short");
    EXPECT_EQ(posts.lastAs<int>(topics::kUpdateOrder), 1);
    // An order-point page never touches the history list.
    books().setHistoryData(HistoryOrder{}, true);
    EXPECT_EQ(books().arrHistoryData.size(), 3u);
    EXPECT_EQ(posts.count(topics::kUpdateOrder), 1);
    std::vector<ItemOrderData*> chart;
    // Two EURUSD rows are in the history, the closed H1 and the cancelled H4, and the chart is
    // given one order.
    EXPECT_EQ(books().getStockOrder("EURUSD.FXCM", chart), 1);
}

// The order and history tables show their times in the display time zone, as every other screen
// does, whatever the computer's zone; the gateway's moments are absolute.
TEST_F(SimulatedBooks, OrderAndHistoryTimesShowInTheDisplayZone) {
    // 09:30 in Beijing on a winter morning, the close an hour later.
    const std::int64_t at =
        QDateTime(QDate(2026, 12, 28), QTime(9, 30), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
    funds(kFX, 100000, 100);
    // Run once per time zone. It feeds the same moments through both paths again, so the texts are
    // written anew under the zone then in force; texts made earlier are not compared.
    const auto texts = [&] {
        OrderCallback open = report("T1", "EURUSD", "FXCM", '2');
        open.iOrderTime = at;
        books().dealWithHistoryOrder(open);
        HistoryOrder history = page("12.FXSpot", "T2");
        history.list[0].iOrderTime = at;
        history.list[0].iCloseTime = at + 3'600'000;
        // The reply is accepted only for the account asked last, so the request has to come first.
        books().requestHistory(0, 0, kFX);
        books().setHistoryData(history);
        const auto& shown = books().arrHistoryData.at(0).second->Data.arrShowData;
        // Position 4 holds the order time in both lists and position 8 the close time in the
        // history.
        return std::vector<std::string>{books().findOrder("T1")->Data.arrShowData.at(4),
                                        shown.at(4), shown.at(8)};
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"2026/12/28 09:30:00", "2026/12/28 09:30:00",
                                                 "2026/12/28 10:30:00"}));

    TimeZoneData::Init();
    // The difference is worked out for the moment under test, in seconds, not for the day the test
    // runs. New York is 13 hours behind Beijing in winter and 12 in summer, so today's offset
    // could give a wrong hour.
    TimeZoneData::UpdateTimeDiffHourAt(at / 1000);
    SettingData::GetInstance().tZone.setValue(std::int64_t{1});
    TimeZoneData::UpdateTimeZone();
    ASSERT_EQ(TimeZoneData::iTimeDiffSecond(), -13 * 3600) << "New York in winter";
    // 09:30 less 13 hours is 20:30 of the day before, so the date has to change along with the
    // hour.
    EXPECT_EQ(texts(), (std::vector<std::string>{"2026/12/27 20:30:00", "2026/12/27 20:30:00",
                                                 "2026/12/27 21:30:00"}));
    SettingData::GetInstance().tZone.setValue(std::int64_t{0});
    TimeZoneData::UpdateTimeZone();
}

TEST_F(SimulatedBooks, AHistoryReplyShowsOnlyUnderTheAccountAskedLast) {
    Posts posts({topics::kUpdateOrder});
    books().requestHistory(10, 20, StockAccountType::StockAccountType_FXSpot);
    // This second request replaces the account the books wait for, although the first has had no
    // reply yet.
    books().requestHistory(30, 40, StockAccountType::StockAccountType_AccountTD);
    EXPECT_EQ(requests_->sent, (std::vector<std::string>{"31002 12.FXSpot", "31002 12.TD"}));
    // The spot reply comes after the TD request went out: it is dropped.
    books().setHistoryData(page("12.FXSpot", "LATE"));
    EXPECT_TRUE(books().arrHistoryData.empty());
    // A dropped reply posts nothing either, so the table is not reloaded for it.
    EXPECT_EQ(posts.count(topics::kUpdateOrder), 0);
    books().setHistoryData(page("12.TD", "OWN"));
    ASSERT_EQ(books().arrHistoryData.size(), 1u);
    EXPECT_EQ(books().arrHistoryData[0].first, "OWN");
    // The settlement always asks for the TD account; a change of user forgets both lists.
    books().requestTDSettle(30, 40);
    EXPECT_EQ(requests_->sent.back(), "31006 12.TD");
    books().clearData();
    EXPECT_TRUE(books().arrHistoryData.empty());
    EXPECT_TRUE(books().historyAccount().empty());
}

TEST_F(SimulatedBooks, PositionsAddReplaceAndRemove) {
    Posts posts({topics::kUpdateOrder, topics::kRefreshPositionCode});
    PositionCallback p;
    p.strCode = "Au(T+D)";
    p.strMarket = "ICBCM";
    p.iQuantity = 3000;
    p.iDirection = 'B';
    p.fAvgPrice = 556.5;
    p.fMargin = 12.25;
    p.strAccount = "12.TD";
    books().dealPosition(p);
    const auto rows = books().getPosiList2Type(kTD);
    ASSERT_EQ(rows.size(), 1u);
    // Positions are keyed by instrument and direction, so a long and a short one in the same
    // contract would be two rows.
    EXPECT_EQ(rows[0].first, "Au(T+D).ICBCM.B");
    // 3000 units at 1000 a hand.
    EXPECT_EQ(rows[0].second->Data.arrShowData[4], "3");
    EXPECT_EQ(rows[0].second->Data.arrShowData[6], "556.5");  // trailing zeros trimmed
    EXPECT_EQ(rows[0].second->Data.arrShowData[7], "12.25");
    p.fAvgPrice = 999;
    // The new average price of 999 is ignored because the quantity is still 3000; the row keeps
    // 556.5.
    books().dealPosition(p);  // same quantity: the first data stays
    EXPECT_EQ(books().getPosiList2Type(kTD)[0].second->Data.arrShowData[6], "556.5");
    // The code set leaves the direction out: it names instruments, not rows.
    EXPECT_EQ(books().getPositionCode(), (std::set<std::string>{"Au(T+D).ICBCM"}));
    // A quantity of 0 is how the server reports a closed position, and it removes the row.
    p.iQuantity = 0;
    books().dealPosition(p);
    EXPECT_TRUE(books().getPosiList2Type(kTD).empty());
    p.strCode = "GC";
    p.strMarket = "CMX";
    books().dealPosition(p);  // a zero for a position never stored changes nothing
    // Of the four reports the add and the removal change the rows, which accounts for the two list
    // updates. The code refresh is posted once more than that.
    EXPECT_EQ(posts.count(topics::kUpdateOrder), 2);
    EXPECT_EQ(posts.count(topics::kRefreshPositionCode), 3);
}

TEST_F(SimulatedBooks, SettlementRowsAndTheProfitOfQuotes) {
    SimTDSettle settle;
    // The date comes in seconds. The moment is still 14 November in UTC, but 06:13 on the 15th in
    // Beijing, which is the day expected below. Both 0.004 and 0 show as "--", while −0.5 is kept.
    settle.list = {{1'700'000'000, 1234.5, 0.004, 10, -0.5, 2, 0, 1}};
    books().updateSimTDSettleData(settle);
    ASSERT_EQ(books().arrTDSettleData.size(), 1u);
    EXPECT_EQ(
        books().arrTDSettleData[0].second.arrShowData,
        (std::vector<std::string>{"2023/11/15", "1234.5", "--", "10", "-0.5", "2", "--", "1"}));

    funds(kFX, 100000, 100);
    OrderCallback o = report("E1", "EURUSD", "FXCM", '2');
    o.iDirection = 'S';
    books().dealWithHistoryOrder(o);
    PositionCallback p;
    p.strCode = "EURUSD";
    p.strMarket = "FXCM";
    p.iQuantity = 100000;
    p.iDirection = 'S';
    p.strAccount = "12.FXSpot";
    books().dealPosition(p);
    quote("EURUSD.FXCM", 1.095, 1.0948, 1.095);
    // Created after the order and the position are in, so the counts cover the quote alone.
    Posts posts({topics::kUpdateOrder, topics::kUpdateOrderTotalData});
    // The code is entered by hand and the quote handed over directly; no quote feed runs in the
    // test.
    SimulatedCache::GetInstance().arrQuoteCode.insert("EURUSD.FXCM");
    SimulatedCache::GetInstance().onAdvQuote(stock("EURUSD.FXCM"));
    // The short order opened at 1.1 and the ask is 1.095, so (1.1 − 1.095) × 100000 = 500. The
    // order and the position both show it, and the account total counts it once, not as 1000.
    EXPECT_NEAR(books().arrSimulateData[kFX].fFloatProfit, 500, 1e-6);
    EXPECT_EQ(books().findOrder("E1")->Data.arrShowData[10], "500");
    EXPECT_EQ(books().getPosiList2Type(kFX)[0].second->Data.arrShowData[5], "500");
    EXPECT_EQ(posts.lastAs<int>(topics::kUpdateOrder), 2);
    EXPECT_EQ(posts.count(topics::kUpdateOrderTotalData), 1);
}

TEST_F(SimulatedBooks, HandOverCarriesAccountsAndHandsAndAsksForTheOrders) {
    books().arrStockAccount[kFX] = "12.FXSpot";
    books().updateHands2Future("FX", "XAUUSD", 100);
    const auto backup = books().backupTradeData();
    // Compared as one string, so the order of the keys matters too. The key "5" is the number of
    // the FX account type. Orders are not part of the hand-over.
    EXPECT_EQ(backup.dump(),
              R"j({"arrStockAccount":{"5":"12.FXSpot"},"arrHands2Future":{"FX":{"XAUUSD":100},)j"
              R"j("ICBCM":{"Au(T+D)":1000,"mAu(T+D)":100}}})j");
    books().clearData();
    EXPECT_TRUE(books().arrStockAccount.empty());
    // The sizes of the gold contracts are there again after clearing, so hands can be worked out
    // before any update arrives.
    EXPECT_EQ(books().getHands2CodeMarket("ICBCM", "Au(T+D)"), 1000);
    books().initFloatData(nlohmann::ordered_json());
    // An empty hand-over is ignored and asks for nothing.
    EXPECT_TRUE(requests_->sent.empty());
    books().initFloatData(backup);
    EXPECT_EQ(books().arrStockAccount.at(kFX), "12.FXSpot");
    EXPECT_EQ(books().getHands2CodeMarket("FX", "XAUUSD"), 100);
    // The receiving window asks the server for the orders itself, once, since the hand-over does
    // not carry them.
    EXPECT_EQ(requests_->sent, (std::vector<std::string>{"31010"}));
}

TEST_F(SimulatedBooks, PlacingAnOrderAddressesTheInstrumentsAccount) {
    // The quantity is already in units: 15000 is 0.15 of a hand. The prices follow as price, take
    // profit and stop loss.
    books().sendSimlatedOrder(15000, stock("EURUSD.FXCM"), 1.1, 1.2, 1.0, "B", "1");
    ASSERT_EQ(requests_->orders.size(), 1u);
    const SimulatedOrderData& o = requests_->orders[0];
    // The account comes from the type of the instrument and the user id; no account had to be
    // opened first in this test.
    EXPECT_EQ(o.strAccount, "12.FXSpot");
    EXPECT_EQ(o.strCode, "EURUSD");
    EXPECT_EQ(o.strMarket, "FXCM");
    EXPECT_EQ(o.iQuantity, 15000);
    EXPECT_EQ(o.fTakeProfit, 1.2);
    EXPECT_EQ(o.fStopLoss, 1.0);
    EXPECT_EQ(o.type, "1");
}

TEST_F(SimulatedBooks, TheChartFeedListsTheFilledAndClosedOrdersOfItsCodeKey) {
    books().dealWithHistoryOrder(report("F1", "EURUSD", "FXCM", '2'));
    books().dealWithHistoryOrder(report("N1", "EURUSD", "FXCM", '0'));  // not dealt yet
    books().dealWithHistoryOrder(report("X1", "XAUUSD", "FXCM", '2'));
    HistoryOrder points = page("12.FXSpot", "H1");
    MultiorderData& closed = points.list[0];
    closed.iDirection = 'S';
    closed.iOrderTime = 1'700'000'100'000;
    closed.fProfit = -3.456;
    // The flag marks a page of order points: it goes into the markers' own list and not into the
    // history table.
    books().setHistoryData(points, true);

    const auto records = SimulatedOrderFeed().getStockOrder(stock("EURUSD.FXCM"));
    // N1 is still pending and X1 is another instrument, which leaves F1 and H1, the live order
    // before the closed one.
    ASSERT_EQ(records.size(), 2u);
    const KLineOrderRecord& open = *records[0];
    EXPECT_EQ(open.id, "F1");
    EXPECT_EQ(open.type, KLineOrderType::Demo);
    EXPECT_EQ(open.code, "EURUSD.FXCM");
    EXPECT_EQ(open.time, 1'700'000'000);  // seconds, for the bar
    EXPECT_TRUE(open.buy);
    EXPECT_FALSE(open.closed);
    // Five rows here and seven on the closed card below: the two heights fit 24 plus 20 for each
    // row.
    EXPECT_EQ(cardHeight(open), 124);
    std::vector<std::string> rows;
    for (const KLineOrderCardRow& row : open.card)
        rows.push_back(row.label + "=" + row.value);
    // The expected gain is 0 because no quote has arrived for the order yet.
    EXPECT_EQ(rows, (std::vector<std::string>{"品种=EURUSD", "数量=1", "预计收益=0",
                                              "下单时间=2023-11-15 06:13:20", "下单价格=1.1"}));

    const KLineOrderRecord& done = *records[1];
    EXPECT_EQ(done.id, "H1");
    EXPECT_EQ(done.code, "EURUSD.FXCM");
    EXPECT_EQ(done.time, 1'700'000'100);
    EXPECT_FALSE(done.buy);
    EXPECT_TRUE(done.closed);
    EXPECT_EQ(cardHeight(done), 164);
    ASSERT_EQ(done.card.size(), 7u);
    EXPECT_EQ(done.card[2].label, "获利");
    EXPECT_EQ(done.card[2].tone, KLineOrderCardRow::Tone::Fall);
    // 100 seconds after the open order's 06:13:20. The card writes dates with dashes, the tables
    // with slashes.
    EXPECT_EQ(done.card[3].value, "2023-11-15 06:15:00");
    EXPECT_EQ(done.card[5].label, "平仓时间");
    EXPECT_EQ(SimulatedOrderFeed().getStockOrder(stock("XAUUSD.FXCM")).size(), 1u);
    EXPECT_TRUE(SimulatedOrderFeed().getStockOrder(stock("GBPUSD.FX")).empty());
}

// A marker's tap lists an order as its store holds it now; one cancelled or refused since
// (elsewhere, or by the server) is left out rather than shown as live.
TEST_F(SimulatedBooks, TheTapLeavesOutOrdersCancelledOrRefusedSinceTheirMarkerWasAdded) {
    const struct {
        char status;
        bool listed;
    } cases[] = {{'0', true}, {'2', true}, {'4', false}, {'5', false}, {'6', true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // M1 has to start as a new order in each round; without this it would still carry the
        // status of the round before.
        books().clearData();
        books().dealWithHistoryOrder(report("M1", "EURUSD", "FXCM", '0'));
        ASSERT_NE(SimulatedOrderFeed().current("M1"), nullptr);
        books().dealWithHistoryOrder(report("M1", "EURUSD", "FXCM", c.status));
        EXPECT_EQ(SimulatedOrderFeed().current("M1") != nullptr, c.listed);
        // The same for the orders of the markers' own replies.
        HistoryOrder points = page("12.FXSpot", "H1");
        points.list[0].iStatus = c.status;
        // Marker replies live in a separate list, so the rule for the status is checked there as
        // well.
        books().setHistoryData(points, true);
        EXPECT_EQ(SimulatedOrderFeed().current("H1") != nullptr, c.listed);
    }
}

// The markers' replies merge by order id: a later reply replaces the entries it names in place
// and adds the others after them; the account's end empties the merge and its index together.
TEST_F(SimulatedBooks, MarkerRepliesMergeByOrderIdAndEmptyWithTheAccount) {
    const auto reply = [](std::initializer_list<std::pair<const char*, double>> rows) {
        HistoryOrder p = page("12.FXSpot", "");
        p.list.clear();
        for (const auto& [id, profit] : rows) {
            MultiorderData r = page("12.FXSpot", id).list[0];
            r.fProfit = profit;
            p.list.push_back(r);
        }
        return p;
    };
    // Reads id and profit in list order, which shows both a wrong value and a wrong place.
    const auto merged = [] {
        std::vector<std::string> out;
        for (const auto& [id, item] : books().arrHistoryOrderPoint)
            out.push_back(id + "=" + item->Data.arrShowData[10]);
        return out;
    };
    books().setHistoryData(reply({{"H1", 1}, {"H2", 2}}), true);
    books().setHistoryData(reply({{"H2", 5}, {"H3", 3}}), true);
    // H2 takes its new profit and stays second; H3 is unknown and goes to the end.
    EXPECT_EQ(merged(), (std::vector<std::string>{"H1=1", "H2=5", "H3=3"}));
    EXPECT_NE(SimulatedOrderFeed().current("H2"), nullptr);

    books().clearData();
    EXPECT_TRUE(books().arrHistoryOrderPoint.empty());
    EXPECT_EQ(SimulatedOrderFeed().current("H2"), nullptr);
    // H3 was in third place before the clearing. An index kept from then would point past the end
    // of the emptied list, and the second reply shows that the new index works.
    books().setHistoryData(reply({{"H3", 4}}), true);
    books().setHistoryData(reply({{"H3", 6}}), true);
    EXPECT_EQ(merged(), (std::vector<std::string>{"H3=6"}));
}

TEST_F(SimulatedBooks, TheMarkersHearOfAnOrderPlacedHereOfItsCancelAndOfOrderReplies) {
    // Declared before the subscription, so the handler's reference stays valid until the
    // subscription has ended.
    std::vector<KLineOrderUpdate> heard;
    const engine::Subscription updates =
        observe(topics::kUpdateKlineOrder, [&](const KLineOrderUpdate& u) { heard.push_back(u); });
    // A fill the server reports on its own waits for the coalesced refresh.
    books().dealWithHistoryOrder(report("B1", "EURUSD", "FXCM", '2'));
    EXPECT_TRUE(heard.empty());

    books().orderSent("cP1", "12.FXSpot");
    books().dealWithHistoryOrder(report("P1", "EURUSD", "FXCM", '0'));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].tag, KLineOrderType::Demo);
    EXPECT_FALSE(heard[0].isDel);
    ASSERT_EQ(heard[0].data.size(), 1u);
    EXPECT_EQ(heard[0].data[0]->id, "P1");
    EXPECT_EQ(heard[0].data[0]->code, "EURUSD.FXCM");

    books().cancelSent("P1");
    books().dealWithHistoryOrder(report("P1", "EURUSD", "FXCM", '4'));
    ASSERT_EQ(heard.size(), 2u);
    // A removal carries just the id, since the order is no longer in the list to make a record
    // from.
    EXPECT_TRUE(heard[1].isDel);
    EXPECT_EQ(heard[1].id, "P1");
    EXPECT_TRUE(heard[1].data.empty());
    // A market order whose first report is already its fill shows at once too.
    books().orderSent("cP2", "12.FXSpot");
    books().dealWithHistoryOrder(report("P2", "EURUSD", "FXCM", '2'));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].data[0]->id, "P2");
    heard.clear();

    // A late history reply for another account reaches no chart; the own one and the order
    // points list their orders; an empty reply says nothing.
    books().requestHistory(10, 20, kFX);
    books().requestHistory(30, 40, kTD);
    books().setHistoryData(page("12.FXSpot", "LATE"));
    EXPECT_TRUE(heard.empty());
    // The account decides, not the instrument: the page holds a EURUSD order and is accepted
    // because TD was asked last.
    books().setHistoryData(page("12.TD", "OWN"));
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_EQ(heard[0].data.size(), 1u);
    EXPECT_EQ(heard[0].data[0]->id, "OWN");
    EXPECT_TRUE(heard[0].data[0]->closed);
    // Order points are not held to the account asked last: this page is for the FX account, and
    // its order still reaches the chart.
    books().setHistoryData(page("12.FXSpot", "POINT"), true);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].data[0]->id, "POINT");
    books().setHistoryData(HistoryOrder{}, true);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SimulatedBooks, ProfitTextsOfTheMarkerCards) {
    const struct {
        // The open order's text is made from the number: a gain gets a plus sign, an amount as
        // small as 0.0000004 counts as zero, and a value that is not a number shows "0" instead of
        // "nan".
        double profit;
        const char* text;
    } open[] = {{12.5, "+12.5"}, {0.0000004, "0"}, {-3, "-3"}, {std::nan(""), "0"}};
    for (const auto& c : open) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(simulatedProfitShow(c.profit), c.text);
    }
    // A closed order keeps its stored gain as it stands; a loss is shown with two decimals.
    const struct {
        const char* stored;
        const char* text;
        KLineOrderCardRow::Tone tone;
    } closed[] = {{"1.234", "+1.234", KLineOrderCardRow::Tone::Rise},
                  {"0", "0", KLineOrderCardRow::Tone::Rise},
                  {"-3.456", "-3.46", KLineOrderCardRow::Tone::Fall},
                  {"--", "0", KLineOrderCardRow::Tone::Rise}};
    for (const auto& c : closed) {
        SCOPED_TRACE(c.stored);
        ItemOrderData order;
        order.strID = "C1";
        order.Data.stockCode = "EURUSD.FXCM";
        order.Data.iStatus = '6';
        // Position 10 is the profit text that the record is made from, so the list must have its
        // full length before it is set.
        order.Data.arrShowData.assign(OrderRecordData::kHistoryTexts, "");
        order.Data.arrShowData[10] = c.stored;
        const KLineOrderRecordPtr record = simulatedOrderRecord(order);
        EXPECT_EQ(record->card[2].value, c.text);
        // Zero and a missing profit take the rising colour; the falling one appears for the loss
        // alone.
        EXPECT_EQ(record->card[2].tone, c.tone);
    }
}

}  // namespace
}  // namespace quillon
