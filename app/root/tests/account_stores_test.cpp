// Every store of one account's data, in a started main window, after each way an account
// ends: the stores it reaches are empty, the others keep what they hold.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/account_stores.h"
#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/coins/coin_manager.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/feedback/feedback_data.h"
#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/news/chart_news_data.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/trading/bank/trade_analysis_data_manger.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/DataBase/trading/futures/futu_analysis_data.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/PCData/global_startup.h"
#include "app/PCUI/home/home_page.h"
#include "app/root/main_pc.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

using engine::Engine;
using End = topics::AccountEnd;

// A view, not a copy: the text has to outlive the span. The one caller passes a string literal,
// which does.
std::span<const std::uint8_t> bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Finds or creates, so that the fills can call it before each event without adding the contract
// twice. The lookup key joins code and market, \"rb2505\" and \"SHF\", with a dot.
StockInfo& futuresContract() {
    StockData& data = StockData::GetInstance();
    if (StockInfo* known = data.getStock("rb2505.SHF")) return *known;
    StockInfo& stock = data.addStock(std::make_unique<StockInfo>("rb2505", "SHF", "螺纹钢2505"));
    stock.strNType = "FUTURES";
    return stock;
}

// Only the id varies between orders. The instrument is the contract that futuresContract() puts in
// the catalogue, so a fill calls that function before it hands an order to a book.
OrderRtn order(const std::string& id) {
    OrderRtn o;
    o.OrderID = id;
    o.InstrumentID = "rb2505";
    o.ExchangeID = "SHFE";
    o.Direction = '0';
    o.OffsetFlag = '0';
    o.OrderPriceType = '2';
    o.LimitPrice = 3500;
    o.Volume = 1;
    o.ContingentCondition = '1';
    o.OrderStatus = '3';
    o.OrderSubmitStatus = '3';
    o.InsertTimeEx = 100;
    return o;
}

// The counterpart of order() for trades, with the same instrument and exchange, so that one
// catalogue entry serves both books.
TradeRtn trade(const std::string& id) {
    TradeRtn t;
    t.TradeID = id;
    t.InstrumentID = "rb2505";
    t.ExchangeID = "SHFE";
    t.Direction = '0';
    t.OffsetFlag = '0';
    t.Price = 3500;
    t.Volume = 1;
    t.TradeDate = "20240102";
    t.TradeTime = "09:00:01";
    t.TradeTimeEx = 100;
    return t;
}

// A store as the test fills it (through its reply handlers where it has them) and reads it.
struct Store {
    std::string_view name;
    // The kind of account the data belongs to. The test passes it to AccountScope::reaches()
    // together with the event's end to learn whether the store has to be empty.
    End account;
    // Runs again before each event, also on a store that the last event left filled, so it has to
    // bear repetition.
    std::function<void()> fill;
    // True while the data is there. It is asked after the fill and again after the event, so it
    // must not change the store.
    std::function<bool()> holds;
};

// Built once and shared by the tests. The functions look up their singletons when they run, so the
// table keeps no pointer into a window that a fixture has deleted.
const std::vector<Store>& stores() {
    static const std::vector<Store> all = {
        {"watch lists", End::User,
         [] { FavoritesData::GetInstance().vtGroupName.push_back("甲的分组"); },
         [] { return FavoritesData::GetInstance().isGroupExist("甲的分组"); }},
        {"alerts", End::User,
         [] {
             // The contract comes first, because the alert refers to it by its catalogue key.
             futuresContract();
             auto warn = std::make_shared<STWarn>();
             warn->iWarnID = 7;
             warn->strCodeMarket = "rb2505.SHF";
             WarnData::GetInstance().addWarnData(warn);
         },
         [] { return !WarnData::GetInstance().list().empty(); }},
        {"user info", End::User, [] { UserInfo::GetInstance().phone = "13800000000"; },
         [] { return UserInfo::GetInstance().phone.has_value(); }},
        {"notices", End::User,
         [] {
             UserNewsInfo news;
             news.msgID = "n1";
             UserNewsMgr::GetInstance().pushNews(news);
         },
         [] { return !UserNewsMgr::GetInstance().vtUserNews().empty(); }},
        {"notice pop-ups", End::User,
         [] { DialogMgr::GetInstance().showDialogInQueue("n1", DialogMgr::kNoticePanel); },
         [] {
             // Looks for the very id that the fill queued, so another pop-up waiting in the list
             // does not count as this store's data.
             const auto& ids = DialogMgr::GetInstance().pendingIds();
             return std::find(ids.begin(), ids.end(), "n1") != ids.end();
         }},
        {"coins", End::User, [] { CoinManager::GetInstance().setCoinRemain(88); },
         [] { return CoinManager::GetInstance().iCoinRemain() != 0; }},
        {"feedback", End::User,
         [] {
             // Goes in as a server reply, so the parsing is exercised too: an unread value of 3
             // has to end up as a count other than 0.
             FeedbackData::GetInstance().onUnreadReply(200,
                                                       R"({"status":200,"data":[{"unread":3}]})");
         },
         [] { return FeedbackData::GetInstance().unreadCount() != 0; }},
        {"adverts", End::User,
         [] {
             AdData::GetInstance().takeReply(
                 DisplayType::ql_home_tr, 200,
                 bytes(
                     R"({"status":200,"data":{"image":"a.png","url":"https://a.example/","id":5}})"));
         },
         [] { return AdData::GetInstance().getAdItem(DisplayType::ql_home_tr) != nullptr; }},
        {"chart news", End::User,
         [] {
             ChartNewsData& news = ChartNewsData::GetInstance();
             news.curStock = "rb2505.SHF";
             news.vtNewsItem.push_back({.title = QStringLiteral("甲的新闻")});
         },
         [] { return !ChartNewsData::GetInstance().vtNewsItem.empty(); }},
        {"own ranking rows", End::User,
         [] {
             RankMgr::GetInstance().addMyRankData("119-3.key", {"7", {}});
         },
         [] { return !RankMgr::GetInstance().myRank.empty(); }},
        {"bank account", End::Bank,
         [] { BusinessManager::GetInstance().arrCrashFlow.emplace_back(); },
         [] { return !BusinessManager::GetInstance().arrCrashFlow.empty(); }},
        {"bank analyses", End::Bank,
         [] { TradeAnalysisDataManger::GetInstance().arrRisk.emplace_back(); },
         [] { return !TradeAnalysisDataManger::GetInstance().arrRisk.empty(); }},
        {"futures books", End::Futures,
         [] {
             futuresContract();
             FuturesCommissionManager::GetInstance().addCommissionData(order("1"), true);
             FuturesTradeManager::GetInstance().addTradeData(trade("t1"), true);
         },
         [] {
             // Joined by \"or\", so the store counts as emptied only when the orders and the
             // trades are both gone.
             return !FuturesCommissionManager::GetInstance().orderMap.empty() ||
                    !FuturesTradeManager::GetInstance().tradeMap.empty();
         }},
        {"futures history", End::Futures,
         [] {
             // The history books are separate instances from the ones above and take whole reply
             // pages rather than single records, hence the rows wrapped in HisOrderRtn and
             // HisTradeRtn.
             futuresContract();
             HisOrderRtn orders;
             orders.rows = {{order("h1")}};
             FuturesCommissionManager::GetHisInstance().addCommissionData2(orders);
             HisTradeRtn trades;
             trades.rows = {{trade("h2")}};
             FuturesTradeManager::GetHisInstance().addTradeData2(trades);
         },
         [] {
             return !FuturesCommissionManager::GetHisInstance().getItemCommissionMap().empty() ||
                    !FuturesTradeManager::GetHisInstance().getItemTradeMap().empty();
         }},
        {"futures analyses", End::Futures,
         [] {
             FutuAnalysisDataManger::instance().addRiskData({.RateCode = '2', .ProfitCount = 3});
         },
         [] { return !FutuAnalysisDataManger::instance().risk().empty(); }},
        {"simulated books", End::Simulated,
         [] {
             SimulatedManager& books = SimulatedManager::GetInstance();
             books.initStockAccount(
                 {SimulatedManager::getAccountStrByTag(StockAccountType::StockAccountType_FXSpot)
                      .value_or("")});
             // The dock's second account tab, as a click on it leaves it.
             SimulatedCache::GetInstance().selectTabTag = 1;
         },
         [] {
             // The account and the selected tab are one store here: a sign-out that forgets the
             // account but leaves tab 1 selected would still count as holding.
             return SimulatedManager::GetInstance().judgeStockAccount(
                        StockAccountType::StockAccountType_FXSpot) ||
                    SimulatedCache::GetInstance().selectTabTag != 0;
         }},
        // The simulated sign-out keeps them; another user must not see them.
        {"simulated funds", End::User,
         [] {
             SimulatedManager::GetInstance()
                 .arrSimulateData[StockAccountType::StockAccountType_FXSpot]
                 .fBalance = 100000;
         },
         [] {
             return SimulatedManager::GetInstance()
                        .getSimulateData(StockAccountType::StockAccountType_FXSpot)
                        .fBalance != 0;
         }},
    };
    return all;
}

// A way an account ends, as the window meets it.
struct Event {
    const char* name;
    // What the event is expected to end. It is used for the expectation alone; run() has to bring
    // the end about by itself.
    End end;
    std::function<void()> run;
};

const std::vector<Event>& events() {
    static const std::vector<Event> all = {
        // The sign-out, the visitor's switch to a login, and a login lost or taken elsewhere
        // all go through the home page's clean-up.
        {"sign-out", End::User, [] { HomePage::exitClean(true); }},
        {"change of user", End::User,
         [] {
             // Two logins are needed: the first gives the scope a signed-in account, and the
             // second, with a different key, is the change that ends it.
             AccountScope& scope = AccountScope::GetInstance();
             scope.signedIn("user:100001:0");
             scope.signedIn("visitor:0:500001");
         }},
        {"futures logout", End::Futures,
         [] {
             FuturesManager::GetInstance().logOutCall(FuturesManager::GetInstance().brokerID,
                                                      false);
         }},
        {"futures kick-out", End::Futures, [] { FuturesManager::GetInstance().kickOut(); }},
        {"simulated sign-out", End::Simulated, [] { endAccount(End::Simulated); }},
        {"bank sign-out", End::Bank,
         [] {
             BusinessManager::GetInstance().businessLogOut(
                 nlohmann::ordered_json{{"customer_status", 0}, {"status", 2}});
         }},
    };
    return all;
}

class AccountStoresTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The engine has to exist before it can be scoped, and the writable path is set before
        // appMain() so that whatever the start-up stores goes to the temporary directory.
        window_ = &engine::Application::instance()->createEngine({.key = "w"});
        Engine::Scope scope(*window_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        appMain({R"({"key":"main","index":0})"});
    }
    void TearDown() override { delete window_; }

    // A futures account logged in, with this window's user.
    static void signIn() {
        // Called before each round, since the event of the round before may have undone the login.
        // The user id 100001 is the one in the scope keys \"user:100001:0\" used by the tests.
        UserData& user = UserData::GetInstance();
        user.setIsVisitor(false);
        user.setUserID(100001);
        StockData::GetInstance().setLoaded(true);
        FuturesManager& futures = FuturesManager::GetInstance();
        futures.brokerID = "9999";
        futures.investorID = "0815";
        futures.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        FuturesPositions::GetInstance().positionsReady = true;
    }

    // A member, so it is removed after TearDown() has deleted the window, which may still use the
    // directory while it closes.
    QTemporaryDir dir_;
    Engine* window_ = nullptr;
};

// Runs each event against all the stores. For a futures logout, for example, a store that
// reaches() reports as reached has to be empty afterwards, and the remaining ones have to hold
// what was filled in, so clearing too much fails just as clearing too little does.
TEST_F(AccountStoresTest, EachEndEmptiesTheStoresItReachesAndNoOther) {
    Engine::Scope scope(*window_);
    for (const Event& event : events()) {
        SCOPED_TRACE(event.name);
        signIn();
        for (const Store& store : stores()) {
            store.fill();
            // Stops the test when a fill has no effect; otherwise a store that was never filled
            // would pass as one that was emptied.
            ASSERT_TRUE(store.holds()) << store.name << " was not filled";
        }
        event.run();
        for (const Store& store : stores()) {
            const bool emptied = AccountScope::reaches(event.end, store.account);
            EXPECT_EQ(store.holds(), !emptied) << store.name;
        }
    }
}

// Covers the two logins that must not clear anything: the same key a second time, and a different
// key when a sign-out has left no account to end.
TEST_F(AccountStoresTest, ALoginOfTheSignedInAccountAgainEndsNothing) {
    Engine::Scope scope(*window_);
    signIn();
    AccountScope& accounts = AccountScope::GetInstance();
    accounts.signedIn("user:100001:0");
    for (const Store& store : stores())
        store.fill();
    // The same key as before the fills, so the scope sees no change of account and the stores have
    // to keep their data.
    accounts.signedIn("user:100001:0");
    for (const Store& store : stores())
        EXPECT_TRUE(store.holds()) << store.name;
    // After a sign-out the next login is the first again.
    HomePage::exitClean(true);
    signIn();
    for (const Store& store : stores())
        store.fill();
    // A different user from before, yet nothing may be emptied: the sign-out above already ended
    // user 100001, so there is no previous account for this login to replace.
    accounts.signedIn("user:100002:0");
    for (const Store& store : stores())
        EXPECT_TRUE(store.holds()) << store.name;
}

}  // namespace
}  // namespace quillon
