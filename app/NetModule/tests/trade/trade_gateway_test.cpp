// The simulated and bank channels against the sandbox's trade gateway over loopback: socket
// 30001 through the real socket library, the key on accept, the login and the client version,
// the pushed accounts, simulated orders filled and closed at the sandbox's prices, and the bank
// account's login and holdings.
#include <algorithm>

#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/trading/bank_records.h"
#include "app/DataBase/trading/client_order_id.h"
#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/session/session_test_util.h"
#include "app/NetModule/tests/trade/trade_test_books.h"
#include "sandbox/services/trade/trade_gateway_service.h"

namespace quillon::trade_test {
namespace {

using namespace std::chrono_literals;
using Service = sandbox::TradeGatewayService;

// Fixture with a real gateway service and the client in one process. Requests leave through
// HandleTradeMsg or HandleIcbcMetalMsg, cross the loopback socket and return as calls on books_.
// Nothing is there right after a send, so the tests wait with one of the pump helpers before they
// look.
class TradeGatewayLoopback : public session_test::Windows {
  protected:
    // The service is started first, because a test needs its port to connect. The price is set
    // before an order can ask for it.
    void SetUp() override {
        service_.emplace(Service::Settings{});
        service_->setPrice("XAUUSD.FX", 2350);
        scope_.emplace(open("main", 0));
        books_ = RecordingTradeBooks::install();
        // The result is not used: the call makes sure that this window's router exists before the
        // first record arrives.
        HandleMsg::GetInstance();
    }
    // The client side goes first and the service last, so the gateway is still there while the
    // window closes its connection.
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
        service_.reset();
    }

    // Pumps until the condition holds or five seconds have passed, and returns false in the latter
    // case. A plain sleep would not do, as it would leave the incoming replies unhandled.
    bool pumpUntil(const std::function<bool()>& done) {
        return engine::testing::pumpUntil(done, 5000ms);
    }
    // The record of calls is never cleared during a test, so times counts from the start. To wait
    // for a second reply of the same kind, ask for 2.
    bool pumpUntilCall(const std::string& call, int times = 1) {
        return pumpUntil([&] { return books_->count(call) >= times; });
    }
    // Returns when the account list and two funds updates have come, one more than a test would
    // see if it stopped at the first. Orders sent after this find their account known. The bank
    // login may still be under way, and tests that need it wait for it themselves.
    void connectAndLogIn() {
        HandleTradeMsg::GetInstance().connectTradeGateway("127.0.0.1", service_->port(),
                                                          "trade-token");
        ASSERT_TRUE(pumpUntilCall("initStockAccount"));
        ASSERT_TRUE(pumpUntilCall("updateTransactionData", 2));
    }
    // The last report of an order, once it has the status.
    std::optional<OrderCallback> reportOf(const std::string& id, char status) {
        // Stays empty if the status doesn't come in time, so callers assert on it before use. The
        // statuses seen in these tests are '0' for a resting order, '2' filled, '5' refused and
        // '6' closed.
        std::optional<OrderCallback> found;
        pumpUntil([&] {
            // Goes through all reports on each pass and lets later ones overwrite earlier ones.
            // Older reports of the same order stay in the list, so the status has to be compared
            // along with the number.
            for (const OrderCallback& o : books_->orders)
                if (o.strOrderID == id && o.iStatus == status) found = o;
            return found.has_value();
        });
        return found;
    }
    // An order for 100 of XAUUSD on the spot account. The direction is 'B' or 'S'; type '0' is a
    // market order, which needs no price, and '1' is a limit.
    static SimulatedOrderData order(char direction, char type, double price = 0) {
        SimulatedOrderData o;
        o.strAccount = "100001.FXSpot";
        o.strMarket = "FX";
        o.strCode = "XAUUSD";
        o.strDirection = std::string(1, direction);
        o.type = std::string(1, type);
        o.fPrice = price;
        o.iQuantity = 100;
        return o;
    }

    // An optional so that a test can replace the service with one that has other settings.
    std::optional<Service> service_;
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<RecordingTradeBooks> books_;
};

TEST_F(TradeGatewayLoopback, LogsInAndReceivesTheAccountsAndTheHandsTable) {
    connectAndLogIn();
    EXPECT_EQ(books_->accounts, (std::vector<std::string>{"100001.FXSpot", "100001.TD"}));
    EXPECT_EQ(books_->count("updateHands2Future:FX.XAUUSD=100"), 1);
    EXPECT_EQ(books_->count("updateHands2Future:CMX.GC=100"), 1);
    EXPECT_DOUBLE_EQ(books_->funds.back().fBalance, 1'000'000);
    EXPECT_EQ(books_->funds.back().iLeverage, 100);
    // The login, the client version, and the bank account query once its server is connected.
    const std::vector<int> expected{21108, 31005, 4017};
    // The gateway receives the requests on its own time, so the list is polled. It must match
    // exactly, which also rules out a request sent twice or in another order.
    EXPECT_TRUE(pumpUntil([&] { return service_->receivedOpcodes() == expected; }));
}

// Follows one order through its life: filled at 2350, closed at 2352.5, gone from the positions,
// added to the funds and listed in the history.
TEST_F(TradeGatewayLoopback, AMarketOrderOpensAtThePriceAndClosesOnRequest) {
    connectAndLogIn();
    HandleTradeMsg& channel = HandleTradeMsg::GetInstance();
    channel.sendPlaceOrderPacket(order('B', '0'));
    const auto opened = reportOf("S1", '2');
    ASSERT_TRUE(opened);
    EXPECT_DOUBLE_EQ(opened->fTradePrice, 2350);
    EXPECT_EQ(opened->iAvailable, 100);
    // The position comes in a message of its own, after or before the order report, so it is
    // waited for. The list may still be empty, hence the first half of the condition.
    ASSERT_TRUE(pumpUntil(
        [&] { return !books_->positions.empty() && books_->positions.back().iQuantity == 100; }));
    EXPECT_DOUBLE_EQ(books_->positions.back().fAvgPrice, 2350);

    service_->setPrice("XAUUSD.FX", 2352.5);
    channel.sendCloseOrderPacket(ClientOrderId::GetInstance().next(), "S1");
    const auto closed = reportOf("S1", '6');
    ASSERT_TRUE(closed);
    EXPECT_DOUBLE_EQ(closed->fClosePrice, 2352.5);
    // 2352.5 less 2350 is 2.5, times a quantity of 100 gives 250, which is also what the funds
    // gain below.
    EXPECT_DOUBLE_EQ(closed->fProfit, 250);
    EXPECT_GT(closed->iCloseTime, 0);
    // The position is gone and the profit is in the funds.
    ASSERT_TRUE(pumpUntil([&] { return books_->positions.back().iQuantity == 0; }));
    ASSERT_TRUE(pumpUntil([&] { return books_->funds.back().fBalance == 1'000'250; }));
    EXPECT_EQ(books_->count("insertCloseIDBySet:S1"), 1);

    // The closed order is on the history page of the day.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // An hour on either side of now, so that the order just closed falls inside the range whatever
    // small differences there are between the clocks read.
    channel.sendHandleHistoryOrder(now - 3600, now + 3600, "100001.FXSpot");
    ASSERT_TRUE(pumpUntilCall("setHistoryData"));
    ASSERT_EQ(books_->pages.back().list.size(), 1u);
    EXPECT_EQ(books_->pages.back().list[0].strOrderID, "S1");
}

TEST_F(TradeGatewayLoopback, TheClientOrderNumbersOfTheRequestsAreNew) {
    connectAndLogIn();
    HandleTradeMsg& channel = HandleTradeMsg::GetInstance();
    channel.sendPlaceOrderPacket(order('B', '0'));
    channel.sendPlaceOrderPacket(order('S', '0'));
    // The service numbers orders as they arrive, so a report on "S2" means that both are in its
    // list and the two can be compared.
    ASSERT_TRUE(reportOf("S2", '2'));
    const auto orders = service_->orders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_NE(orders[0].clientOrderId, orders[1].clientOrderId);
}

// Four orders share one price line. S3 and S4 have no stop or limit left to trigger once filled,
// so the price moves below concern S1 and S2 alone.
TEST_F(TradeGatewayLoopback, StopsAndLimitsAreTriggeredByThePrice) {
    connectAndLogIn();
    HandleTradeMsg& channel = HandleTradeMsg::GetInstance();
    SimulatedOrderData protectedBuy = order('B', '0');
    protectedBuy.fTakeProfit = 2360;
    protectedBuy.fStopLoss = 2340;
    channel.sendPlaceOrderPacket(protectedBuy);
    ASSERT_TRUE(reportOf("S1", '2'));
    // 2345 is below the market's 2350, so the buy can't be filled yet and rests with status '0'.
    channel.sendPlaceOrderPacket(order('B', '1', 2345));
    const auto resting = reportOf("S2", '0');
    ASSERT_TRUE(resting);

    // A limit priced through the market fills at once at the market's price, either side.
    channel.sendPlaceOrderPacket(order('B', '1', 2400));
    const auto boughtThrough = reportOf("S3", '2');
    ASSERT_TRUE(boughtThrough);
    EXPECT_DOUBLE_EQ(boughtThrough->fTradePrice, 2350);
    channel.sendPlaceOrderPacket(order('S', '1', 2300));
    const auto soldThrough = reportOf("S4", '2');
    ASSERT_TRUE(soldThrough);
    EXPECT_DOUBLE_EQ(soldThrough->fTradePrice, 2350);

    // Down through the limit: it fills at its price; the first order holds.
    service_->setPrice("XAUUSD.FX", 2344);
    const auto filled = reportOf("S2", '2');
    ASSERT_TRUE(filled);
    EXPECT_DOUBLE_EQ(filled->fTradePrice, 2345);
    // Further down through the stop-loss: the first order closes at a loss.
    service_->setPrice("XAUUSD.FX", 2339);
    const auto stopped = reportOf("S1", '6');
    ASSERT_TRUE(stopped);
    // The stop-loss was 2340 but the close is made at the price that set it off, 2339. That is 11
    // below the opening price, a loss of 1100.
    EXPECT_DOUBLE_EQ(stopped->fProfit, (2339 - 2350) * 100.0);

    // A take-profit set afterwards closes the second one on the way up.
    channel.sendChangeOrder("S2", 0, 2350);
    // The change travels over the socket while setPrice() acts directly on the service. Without
    // waiting for the report with the new take-profit, the price could move before the change is
    // known and S2 would stay open.
    ASSERT_TRUE(pumpUntil([&] {
        return std::any_of(books_->orders.begin(), books_->orders.end(), [](const auto& o) {
            return o.strOrderID == "S2" && o.fTakeProfit == 2350;
        });
    }));
    service_->setPrice("XAUUSD.FX", 2351);
    const auto taken = reportOf("S2", '6');
    ASSERT_TRUE(taken);
    // Closed at 2351, past the take-profit of 2350: 6 above its fill at 2345, a profit of 600.
    EXPECT_DOUBLE_EQ(taken->fProfit, (2351 - 2345) * 100.0);
}

TEST_F(TradeGatewayLoopback, EveryInstrumentTheMarketQuotesCanBeTraded) {
    // As the shipped sandbox runs: prices come from its market, none set beforehand.
    Service::Settings settings;
    // Keys are the code, a dot and the market, so GC on CMX is asked for as "GC.CMX". An empty
    // result means that there is no quote.
    settings.priceOf = [](const std::string& key) -> std::optional<double> {
        if (key == "GC.CMX") return 2328.1;
        if (key == "XAGUSD.FX") return 29.531;
        return std::nullopt;
    };
    // Ends the service from SetUp together with the price set there and starts another. This has
    // to happen before connectAndLogIn(), which takes the port from the service in place.
    service_.emplace(settings);
    connectAndLogIn();
    HandleTradeMsg& channel = HandleTradeMsg::GetInstance();
    SimulatedOrderData gold = order('B', '0');
    gold.strMarket = "CMX";
    gold.strCode = "GC";
    channel.sendPlaceOrderPacket(gold);
    const auto filled = reportOf("S1", '2');
    ASSERT_TRUE(filled);
    EXPECT_DOUBLE_EQ(filled->fTradePrice, 2328.1);
    // The market stays FX from order(), so the key becomes "XAGUSD.FX".
    SimulatedOrderData silver = order('S', '0');
    silver.strCode = "XAGUSD";
    channel.sendPlaceOrderPacket(silver);
    const auto sold = reportOf("S2", '2');
    ASSERT_TRUE(sold);
    EXPECT_DOUBLE_EQ(sold->fTradePrice, 29.531);
    // What the market does not quote is still refused.
    SimulatedOrderData unknown = order('B', '0');
    unknown.strCode = "NOPE";
    channel.sendPlaceOrderPacket(unknown);
    // A refused order takes a number as well, which makes it "S3" after the two that were filled.
    const auto refused = reportOf("S3", '5');
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->iErrorCode, 6);
}

// With the price set by hand, the instrument without one gets the same error 6 as with a market
// function behind the service. The refusal comes back as an order report, not as a missing answer.
TEST_F(TradeGatewayLoopback, ARefusedOrderComesBackWithItsError) {
    connectAndLogIn();
    SimulatedOrderData unknown = order('B', '0');
    unknown.strCode = "NOPE";
    HandleTradeMsg::GetInstance().sendPlaceOrderPacket(unknown);
    const auto refused = reportOf("S1", '5');
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->iErrorCode, 6);
}

TEST_F(TradeGatewayLoopback, TheBankAccountLogsInAndListsItsHoldings) {
    connectAndLogIn();
    ASSERT_TRUE(pumpUntilCall("businessLoginDealWith"));
    // Finds the first login call and looks at the entry just before it: the account query must
    // have started directly ahead of the login's result, with no other call in between.
    EXPECT_EQ(
        books_
            ->calls[std::find(books_->calls.begin(), books_->calls.end(), "businessLoginDealWith") -
                    books_->calls.begin() - 1],
        "initBusiness");
    EXPECT_EQ(HandleIcbcMetalMsg::GetInstance().connectionState(), 3);
    const BankReply login = books_->lastReply["businessLoginDealWith"];
    ASSERT_TRUE(login);
    // The requests below have to carry the client number that the login reply returned, so the
    // login must be complete before they are built.
    const std::int64_t client = (*login)["trade_no"].get<std::int64_t>();
    EXPECT_EQ(client, service_->settings().bankClientId);

    HandleIcbcMetalMsg& bank = HandleIcbcMetalMsg::GetInstance();
    IcbcMetalPosition positions;
    positions.iClientID = client;
    bank.sendHandleIcbcMetalPosition(positions);
    IcbcMetalStorage storage;
    storage.iClientID = client;
    bank.sendHandleIcbcMetalStorage(storage);
    bank.sendHandleIcbcMetalDelegateNB(IcbcMetalDelegateNB::today(client, 3, "2024-06-11"));
    // The three replies may come in any order, since each wait searches the whole record of calls.
    // The 3 is the number given to today() above, handed back at the head of the reply.
    ASSERT_TRUE(pumpUntilCall("addCommissionJN:3"));
    ASSERT_TRUE(pumpUntilCall("addPositionData"));
    ASSERT_TRUE(pumpUntilCall("addStorage"));
    // lastReply keeps the JSON of the latest call by name. It is checked for a value before its
    // fields are read.
    const BankReply held = books_->lastReply["addPositionData"];
    ASSERT_TRUE(held);
    EXPECT_EQ((*held)["position_detail"][0]["contract_id"], "Au(T+D)");
    EXPECT_EQ((*held)["position_detail"][0]["long_position"], 2);
    const BankReply stored = books_->lastReply["addStorage"];
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["storage_detail"][0]["available_storage"], 80);
}

// The fault applies to opcode 4015 alone, so the bank login still succeeds and the balance request
// is the one that fails.
TEST_F(TradeGatewayLoopback, ABankErrorOnDemandIsRefusedByTheGate) {
    Service::Faults faults;
    faults.bankErrorOpcode = 4015;
    faults.bankReturnCode = 9;
    faults.bankReturnMsg = "系统繁忙";
    service_->setFaults(faults);
    connectAndLogIn();
    ASSERT_TRUE(pumpUntilCall("businessLoginDealWith"));
    // Opened after the login, so that a reminder from the connection phase can't get into the list
    // compared below.
    session_test::Posts posts({topics::kAddRemindInfo});
    HandleIcbcMetalMsg::GetInstance().sendHandleIcbcMetalBalance(IcbcMetalInfo{{}, 1});
    ASSERT_TRUE(pumpUntilCall("balanceInfoCall:none"));
    EXPECT_EQ(posts.reminders(RemindType::warn), (std::vector<std::string>{"系统繁忙"}));
}

TEST_F(TradeGatewayLoopback, ARefusedLoginEndsTheSession) {
    Service::Faults faults;
    faults.loginResult = 3;
    service_->setFaults(faults);
    session_test::Posts posts({topics::kLoginTradeFail});
    HandleTradeMsg::GetInstance().connectTradeGateway("127.0.0.1", service_->port(), "trade-token");
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kLoginTradeFail) == 1; }));
    EXPECT_EQ(posts.lastAs<int>(topics::kLoginTradeFail), 3);
    // The login is the last thing the gateway hears: after a refusal neither the client version
    // nor the bank query follows, as they do in a normal login.
    EXPECT_EQ(service_->receivedOpcodes(), (std::vector<int>{21108}));
}

TEST_F(TradeGatewayLoopback, HistoryPagesFollowTheAskedRangeOfEarlierDays) {
    connectAndLogIn();
    HandleTradeMsg& channel = HandleTradeMsg::GetInstance();
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    constexpr std::int64_t kDay = 24 * 3600;
    // A closed order every third day: ten in the last 30 days, two in the last week.
    struct Case {
        std::int64_t days;
        std::size_t rows;
    };
    // Raised before each wait, because the earlier pages are still counted in the record of calls.
    int calls = 0;
    // With a closed order every third day, 30 days cover days 3, 6 and so on to 30, which makes
    // ten; 7 days cover 3 and 6; 1 day covers none, and the empty page must still arrive.
    for (const Case c : {Case{30, 10}, Case{7, 2}, Case{1, 0}}) {
        // The extra 60 seconds keep the order at the very edge inside. It was dated from the
        // service's start, a moment before now, so an exact 30 days could just miss it.
        channel.sendHandleHistoryOrder(now - c.days * kDay - 60, now, "100001.FXSpot");
        ASSERT_TRUE(pumpUntilCall("setHistoryData", ++calls));
        EXPECT_EQ(books_->pages.back().strAccount, "100001.FXSpot");
        EXPECT_EQ(books_->pages.back().list.size(), c.rows) << c.days << " days";
    }
    // Each account has its own history.
    channel.sendHandleHistoryOrder(now - 7 * kDay - 60, now, "100001.TD");
    ASSERT_TRUE(pumpUntilCall("setHistoryData", ++calls));
    EXPECT_EQ(books_->pages.back().strAccount, "100001.TD");
    ASSERT_EQ(books_->pages.back().list.size(), 2u);
    // pages[1] is the seven-day page of the spot account, the same range as this one, so different
    // order numbers show that the accounts do not share a history.
    EXPECT_NE(books_->pages.back().list[0].strOrderID, books_->pages[1].list[0].strOrderID);
}

TEST_F(TradeGatewayLoopback, TheRankingReplyLandsUnderItsKeyWithTheOwnRow) {
    connectAndLogIn();
    // Set up before the request so that the notice can't be missed.
    net_test::Posts posts({topics::kUpdateRankAll});
    ASSERT_TRUE(HandleTradeMsg::sendAllRanking('w', 5));
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kUpdateRankAll) > 0; }));
    const RankMgr& ranks = RankMgr::GetInstance();
    const std::string key = RankMgr::rankKey('w', 5);
    ASSERT_TRUE(ranks.rankList.contains(key));
    ASSERT_EQ(ranks.rankList.at(key).size(), 5u);
    // The second cell of a row is the trader's name; pos holds the rank as a number.
    EXPECT_EQ(ranks.rankList.at(key)[0].data.strData[1], "金手指");
    EXPECT_EQ(ranks.rankList.at(key)[0].data.pos, 1);
    // Before any trade the own row is unranked and shows no profit.
    ASSERT_TRUE(ranks.myRank.contains(key));
    EXPECT_EQ(ranks.myRank.at(key).data.pos, 0);
    EXPECT_TRUE(ranks.myRank.at(key).data.isMine);
    EXPECT_EQ(ranks.myRank.at(key).data.strData,
              (std::vector<std::string>{"0", "我", "0", "0.0", "0.0"}));
}

// The row must count closed trades only. S1 is bought at 2350 and closed at 2354 for +400, S2 is
// sold at 2354 and closed at 2355 for -100, and S3 stays open.
TEST_F(TradeGatewayLoopback, TheOwnRankingRowShowsWhatTheClosedTradesRealised) {
    connectAndLogIn();
    HandleTradeMsg& channel = HandleTradeMsg::GetInstance();
    // One winning and one losing round trip on spot; a position still open adds nothing.
    channel.sendPlaceOrderPacket(order('B', '0'));
    ASSERT_TRUE(reportOf("S1", '2'));
    service_->setPrice("XAUUSD.FX", 2354);
    channel.sendCloseOrderPacket(ClientOrderId::GetInstance().next(), "S1");
    ASSERT_TRUE(reportOf("S1", '6'));
    channel.sendPlaceOrderPacket(order('S', '0'));
    ASSERT_TRUE(reportOf("S2", '2'));
    service_->setPrice("XAUUSD.FX", 2355);
    channel.sendCloseOrderPacket(ClientOrderId::GetInstance().next(), "S2");
    ASSERT_TRUE(reportOf("S2", '6'));
    channel.sendPlaceOrderPacket(order('B', '0'));
    ASSERT_TRUE(reportOf("S3", '2'));
    // Puts the open S3 at a paper gain of 4500, from 2355 to 2400 on 100. If it were counted, the
    // own row would show far more than 300.
    service_->setPrice("XAUUSD.FX", 2400);

    // Cells in order: rank, name, return, share of winning trades, profit. 300 on 1,000,000 is
    // 0.0003, and one win in two trades is 50.0. Kind 5 stands for the spot account and kind 1 for
    // the gold account.
    const struct {
        char period;
        int kind;
        std::vector<std::string> own;
    } cases[] = {
        // +400 - 100 = 300 on a million: fifth, above the one trader at a loss.
        {'w', 5, {"5", "我", "0.0003", "50.0", "300.0"}},
        {'y', 5, {"5", "我", "0.0003", "50.0", "300.0"}},
        // The gold account has not traded.
        {'w', 1, {"0", "我", "0", "0.0", "0.0"}},
    };
    const RankMgr& ranks = RankMgr::GetInstance();
    for (const auto& c : cases) {
        // Adds the case to a failure message, such as "w5" for the first one.
        SCOPED_TRACE(std::string(1, c.period) + std::to_string(c.kind));
        // New for each round, so its count starts at zero and the wait below ends with the reply
        // to this round's request.
        net_test::Posts posts({topics::kUpdateRankAll});
        ASSERT_TRUE(HandleTradeMsg::sendAllRanking(c.period, c.kind));
        ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kUpdateRankAll) > 0; }));
        const std::string key = RankMgr::rankKey(c.period, c.kind);
        ASSERT_TRUE(ranks.myRank.contains(key));
        EXPECT_EQ(ranks.myRank.at(key).data.strData, c.own);
    }
}

}  // namespace
}  // namespace quillon::trade_test
