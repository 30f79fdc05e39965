// The futures channel against the sandbox's futures gateway over loopback: socket 3002 through
// the real socket library, the key sent on accept, the gateway login, the account login family,
// the book queries and an order that the sandbox's matching engine fills.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/futures/futures_test_books.h"
#include "app/NetModule/tests/session/session_test_util.h"
#include "app/PCData/config.h"
#include "sandbox/gateway.h"
#include "sandbox/services/futures/futures_gateway_service.h"

namespace quillon::futures_test {
namespace {

using session_test::Posts;
using namespace std::chrono_literals;

// The books as far as the login needs them to act: a pending login sends the terminal
// information and the user login; the account list is asked when told.
class GatewayTestBooks : public RecordingBooks {
  public:
    // Records the call through the base class, then plays the part of a real login. The terminal
    // information goes out before the user login, and the opcode list and the order of judged
    // replies in the tests below depend on that sequence. Returning true reports a pending login,
    // whereas the base returns its pendingLogin field, which is false by default.
    bool futuresLogin2() override {
        RecordingBooks::futuresLogin2();
        UserSystemInfo info;
        info.BrokerID = "9999";
        info.UserID = "0815";
        info.ClientPort = 8080;
        info.ClientAppID = "cvdt_qlcpc_1.0";
        HandleFuturesMetalMsg::GetInstance().sendHandleFutuUserSystemInfo(info);
        ReqUserLogin login;
        login.BrokerID = "9999";
        login.UserID = "0815";
        login.Password = password;
        login.Platform = "linux";
        HandleFuturesMetalMsg::GetInstance().sendHandleFutuUserLogin(login);
        return true;
    }
    // The base only records the call. This override also sends the account list request, and its
    // answer is what produces the "futuresInfoCall:last" that most tests wait for before going on.
    void getFutuInfo() override {
        RecordingBooks::getFutuInfo();
        HandleFuturesMetalMsg::GetInstance().sendHandleFutuQryQlFutuInfo({});
    }
    // Read when futuresLogin2 runs, not when the fixture is built, so a test that wants another
    // password must set it before connect().
    std::string password = "futu-pass";
};

// Runs the sandbox gateway and one window named "main" in the same process. Tests drive the
// channel from that window and see its effects through the calls and records kept in books_.
class FuturesGatewayLoopback : public session_test::Windows {
  protected:
    // The service comes first because connect() needs its port. The window's scope must be entered
    // before PortRegistry::current() is used, so that the books land in this window's registry.
    // One object is installed under all five book interfaces, which puts calls to different books
    // into a single ordered list.
    void SetUp() override {
        service_.emplace(sandbox::FuturesGatewayService::Settings{});
        scope_.emplace(open("main", 0));
        books_ = std::make_shared<GatewayTestBooks>();
        auto& ports = engine::PortRegistry::current();
        ports.install<FuturesSessionBook>(books_);
        ports.install<FuturesOrderBook>(books_);
        ports.install<FuturesTradeBook>(books_);
        ports.install<FuturesParkedBook>(books_);
        ports.install<FuturesExerciseBook>(books_);
        // The result is dropped: the call is made for its effect, with the window's scope entered
        // and the books already installed. The chart window below repeats the same step for
        // itself.
        HandleMsg::GetInstance();
    }
    // Leaves the window's scope first, then lets the base class tear down, and destroys the
    // gateway last, so the service still exists while the base teardown runs.
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
        service_.reset();
    }

    // Pumps until the exact text has been recorded at least the given number of times, or five
    // seconds pass. The count covers the whole test, because nothing clears the list. To wait for
    // a new call with a name seen before, pass the earlier count plus one; with the default of 1
    // the old entry already satisfies the wait.
    bool pumpUntilCall(const std::string& call, int times = 1) {
        return engine::testing::pumpUntil(
            [&] { return std::count(books_->calls.begin(), books_->calls.end(), call) >= times; },
            5000ms);
    }
    // Only starts the connection. Tests follow it with a wait on a recorded call or reply before
    // they look at any state.
    void connect() {
        HandleFuturesMetalMsg::GetInstance().connectTradeGateway("127.0.0.1", service_->port(),
                                                                 "futu-token");
    }
    // Uses the same broker and investor as the login sent by GatewayTestBooks.
    static QryTradingAccount account() {
        QryTradingAccount q;
        q.BrokerID = "9999";
        q.InvestorID = "0815";
        return q;
    }

    std::optional<sandbox::FuturesGatewayService> service_;
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<GatewayTestBooks> books_;
};

// Walks a new account through login, settlement confirmation and the queries for funds, positions
// and orders. Each reply is awaited before the next request is sent, so a failed wait points at
// one step.
TEST_F(FuturesGatewayLoopback, LogsInAndReadsTheBooksInOrder) {
    // Set up before connecting, so that a post made at any point of the test is counted.
    Posts posts({topics::kShowSettlementInfo});
    connect();
    ASSERT_TRUE(pumpUntilCall("futuresInfoCall:last"));
    EXPECT_EQ(SocketHelper::m_eFutuSocketState(), SocketState::eSocketState_connected);
    ASSERT_EQ(books_->infos.size(), 1u);
    EXPECT_EQ(books_->infos[0].InvestorID, "0815");
    EXPECT_TRUE(books_->infos[0].IsLogin);

    HandleFuturesMetalMsg& channel = HandleFuturesMetalMsg::GetInstance();
    QrySettlementInfoConfirm confirmQuery;
    confirmQuery.BrokerID = "9999";
    confirmQuery.InvestorID = "0815";
    channel.sendHandleFutuQrySettlementInfoConfirm(confirmQuery);
    ASSERT_TRUE(pumpUntilCall("settlementInfoConfirm"));
    QrySettlementInfo statement;
    statement.BrokerID = "9999";
    statement.InvestorID = "0815";
    channel.sendHandleFutuQrySetttlementInfo(statement);
    ASSERT_TRUE(pumpUntilCall("showSettlementInfo:last"));
    SettlementInfoConfirm confirm;
    confirm.BrokerID = "9999";
    confirm.InvestorID = "0815";
    channel.sendHandleFutuSettlementInfoConfirm(confirm);
    // The confirmation shows itself as a post on the topic, not as a book call, so the wait is on
    // the post count. The posted value is false.
    ASSERT_TRUE(engine::testing::pumpUntil(
        [&] { return posts.count(topics::kShowSettlementInfo) == 1; }, 5000ms));
    EXPECT_EQ(posts.lastAs<bool>(topics::kShowSettlementInfo), false);

    channel.sendHandleFutuQryTradingAccount(account());
    ASSERT_TRUE(pumpUntilCall("callTotalData"));
    // Nothing has been traded yet, so this is the sandbox account's full starting money.
    EXPECT_DOUBLE_EQ(books_->accounts.back().Available, 1'000'000);
    QryInvestorPosition positions;
    positions.BrokerID = "9999";
    positions.InvestorID = "0815";
    channel.sendHandleFutuQryInvestorPosition(positions);
    // The "none" part tells that the reply carried no position, and "last" that the list is
    // complete: an empty list still gives one call.
    ASSERT_TRUE(pumpUntilCall("addPositionData:none:last"));
    QryOrder orders;
    orders.BrokerID = "9999";
    orders.InvestorID = "0815";
    channel.sendHandleFutuQryOrder(orders);
    ASSERT_TRUE(pumpUntilCall("addCommissionData:none:last"));

    // Ten entries in sending order: the gateway login and the three requests of the account login,
    // followed by the six requests this test sent itself. A repeated, missing or additional
    // request changes the list and fails the comparison.
    const std::vector<int> expected{21200, 3001, 3515, 3012, 3013, 3014, 3015, 3007, 3032, 3028};
    EXPECT_EQ(service_->receivedOpcodes(), expected);
    // The gateway login carries the token and the update version.
    const auto received = service_->gateway().received();
    ASSERT_FALSE(received.empty());
    // The channel builds the packet a second time and the bytes are compared, so two builds in one
    // session must give the same content.
    EXPECT_EQ(received[0].body, channel.buildGatewayPacket().getUint8Content());
}

// Follows one order through every book. With the price at 3650, a limit of 3640 rests; when the
// price falls to 3635 it fills. The pushed records are checked first, then the position, order,
// trade and funds queries must agree with them.
TEST_F(FuturesGatewayLoopback, AnOrderFilledByTheEngineShowsInEveryBook) {
    service_->setPrice("rb2410", 3650);
    connect();
    ASSERT_TRUE(pumpUntilCall("futuresInfoCall:last"));
    // Funds must be marked once before an order: they are, by the position road below.
    HandleFuturesMetalMsg& channel = HandleFuturesMetalMsg::GetInstance();
    InputOrder order;
    order.BrokerID = "9999";
    order.InvestorID = "0815";
    order.InstrumentID = "rb2410";
    order.ExchangeID = "SHFE";
    order.Direction = '0';
    order.OffsetFlag = '0';
    order.LimitPrice = 3640;
    order.Volume = 2;
    order.OrderPriceType = '2';
    order.TimeCondition = '3';
    order.ContingentCondition = '1';
    // The second argument is not a field of the order record. It travels behind it as
    // IsConditionLine, which the byte comparison at the end of the test checks.
    channel.sendHandleFutuOrderInsert(order, false);
    // The limit rests below the market.
    ASSERT_TRUE(pumpUntilCall("futuRtnOrderCall"));
    // One push so far, with status '3' for the resting order. The fill adds a second push with
    // status '0' instead of changing the first entry.
    ASSERT_EQ(books_->orders.size(), 1u);
    EXPECT_EQ(books_->orders[0].OrderStatus, '3');
    EXPECT_TRUE(books_->trades.empty());

    // The price comes down through it: filled, traded, funds pushed.
    service_->setPrice("rb2410", 3635);
    // This trade comes from the push. It already counts as one "addTradeData:last", which is why
    // the trade query further down waits for two.
    ASSERT_TRUE(pumpUntilCall("addTradeData:last"));
    ASSERT_TRUE(pumpUntilCall("callTotalData"));
    ASSERT_EQ(books_->orders.size(), 2u);
    EXPECT_EQ(books_->orders[1].OrderStatus, '0');
    ASSERT_EQ(books_->trades.size(), 1u);
    // The fill is at the order's limit of 3640, not at the 3635 that set it off.
    EXPECT_DOUBLE_EQ(books_->trades[0].Price, 3640);
    EXPECT_EQ(books_->trades[0].Volume, 2);
    // The trade asks for positions and funds again.
    EXPECT_TRUE(pumpUntilCall("getPositionData"));

    QryInvestorPosition positions;
    positions.BrokerID = "9999";
    positions.InvestorID = "0815";
    channel.sendHandleFutuQryInvestorPosition(positions);
    ASSERT_TRUE(pumpUntilCall("addPositionData:last"));
    ASSERT_EQ(books_->positions.size(), 1u);
    EXPECT_EQ(books_->positions[0].Position, 2);
    EXPECT_EQ(books_->positions[0].PosiDirection, '2');

    QryOrder orders;
    orders.BrokerID = "9999";
    orders.InvestorID = "0815";
    channel.sendHandleFutuQryOrder(orders);
    ASSERT_TRUE(pumpUntilCall("addCommissionData:last"));
    // Queried orders are appended to the same vector as pushed ones, so the answer to the query is
    // the last element.
    EXPECT_EQ(books_->orders.back().OrderStatus, '0');
    QryTrade trades;
    trades.BrokerID = "9999";
    trades.InvestorID = "0815";
    channel.sendHandleFutuQryTrade(trades);
    // The second call is the answer to the query. It appends the same trade again, so the first
    // and last entries must carry the same TradeID.
    ASSERT_TRUE(pumpUntilCall("addTradeData:last", 2));
    EXPECT_EQ(books_->trades.back().TradeID, books_->trades.front().TradeID);

    // Each callTotalData adds one account and one name, so the number of accounts equals the
    // number of calls so far. Waiting for one more skips the funds pushed after the fill: with 1
    // recorded before, the wait is for 2.
    const std::size_t before = books_->accounts.size();
    channel.sendHandleFutuQryTradingAccount(account());
    ASSERT_TRUE(pumpUntilCall("callTotalData", static_cast<int>(before) + 1));
    // Margin: 3635 x 10 x 2 x 0.1; commission 2 a hand.
    EXPECT_DOUBLE_EQ(books_->accounts.back().TotalMargin, 7270);
    EXPECT_DOUBLE_EQ(books_->accounts.back().Commission, 4);

    // The order insert went with its trailing IsConditionLine 0.
    for (const auto& r : service_->gateway().received()) {
        // The opcode is the first two bytes of the body, low byte first: 3022 arrives as 206, 11,
        // since 11 x 256 + 206 = 3022. Bodies shorter than two bytes are skipped before they are
        // indexed.
        if (r.body.size() < 2 || (r.body[0] | (r.body[1] << 8)) != 3022) continue;
        MsgPacket expected;
        expected.initSendMsg(3022);
        order.ToPacket(expected);
        Bytes bytes = expected.getUint8Content();
        bytes.insert(bytes.end(), {0, 0, 0, 0});
        EXPECT_EQ(r.body, bytes);
    }
}

// An empty result must still reach the books, or a view waiting for its list would never learn
// that it is complete.
TEST_F(FuturesGatewayLoopback, EmptyBooksAnswerAsCompleteEmptyListsAndPages) {
    connect();
    ASSERT_TRUE(pumpUntilCall("futuresInfoCall:last"));
    HandleFuturesMetalMsg& channel = HandleFuturesMetalMsg::GetInstance();
    QryParkedOrder parked;
    parked.BrokerID = "9999";
    parked.InvestorID = "0815";
    channel.sendHandleFutuQryParkedOrder(parked);
    QryInvestor investor;
    investor.BrokerID = "9999";
    investor.InvestorID = "0815";
    // Condition orders first, then stop-loss and take-profit orders.
    channel.sendHandleFutuRtnCondOrder(investor);
    channel.sendHandleFutuRtnPLOrder(investor);
    QryHisOrder history;
    history.BrokerID = "9999";
    history.InvestorID = "0815";
    history.EndTime = 1704159065;
    channel.sendHandleFutuHisOrder(history);
    // The history answer is a page handed over as one record, without the optional row and last
    // flag of the lists, so an empty page is still a plain call.
    ASSERT_TRUE(pumpUntilCall("addCommissionData2"));
    // Two calls are needed because the condition query and the stop-loss and take-profit query
    // both answer through addCommissionData.
    ASSERT_TRUE(pumpUntilCall("addCommissionData:none:last", 2));
    // Checked without a wait of its own: the parked query was sent first, and the replies awaited
    // above belong to later requests.
    EXPECT_EQ(std::count(books_->calls.begin(), books_->calls.end(), "addPrepartionData:none:last"),
              1);
}

// The request filled in here sets no password. The channel adds it from the configuration, so the
// same request is accepted at first and refused after the setting changes.
TEST_F(FuturesGatewayLoopback, ASimulatedAccountIsAskedWithTheConfiguredPassword) {
    connect();
    ASSERT_TRUE(pumpUntilCall("futuresInfoCall:last"));
    ApplyAccountReq apply;
    apply.Name = "用户0001";
    apply.Platform = "linux";
    HandleFuturesMetalMsg::GetInstance().sendHandleFutuApplyAccount(apply);
    // The text after the colon is the InvestorID in the reply, so this also checks which account
    // was handed out.
    ASSERT_TRUE(pumpUntilCall("onFutuApplyAccount:100200"));

    // Another deployment's password travels instead of the default.
    Config::GetInstance().mergeDownloaded(nlohmann::ordered_json{{"futuSimPassword", "elsewhere"}});
    // The login replies have been judged already, so the wait is for growth beyond the present
    // size and not for a first entry.
    const std::size_t judged = books_->judged.size();
    HandleFuturesMetalMsg::GetInstance().sendHandleFutuApplyAccount(apply);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return books_->judged.size() > judged; }, 5000ms));
    EXPECT_EQ(books_->judged.back().ErrorID, 3);
}

// Two replies are judged, one for the terminal information and one for the login. After the
// refusal the account list must not be asked for, hence the zero count of getFutuInfo.
TEST_F(FuturesGatewayLoopback, AWrongPasswordStopsAtTheJudgement) {
    books_->password = "wrong";
    connect();
    // The terminal information passes; the login is refused.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return books_->judged.size() >= 2; }, 5000ms));
    EXPECT_EQ(books_->judged[0].ErrorID, 0);
    EXPECT_EQ(books_->judged[1].ErrorID, 3);
    EXPECT_EQ(std::count(books_->calls.begin(), books_->calls.end(), "getFutuInfo"), 0);
}

TEST_F(FuturesGatewayLoopback, ARefusedGatewayLoginAllowsANewLogin) {
    service_->setFaults({.gatewayLoginResult = 16});
    // Set to false beforehand, so that finding it true afterwards proves that the refusal reset
    // it. The account login must not have started either, since it follows an accepted gateway
    // login.
    FuturesManager::GetInstance().allowLogin = false;
    connect();
    ASSERT_TRUE(pumpUntilCall("clearLoginTempData"));
    EXPECT_TRUE(FuturesManager::GetInstance().allowLogin);
    EXPECT_EQ(std::count(books_->calls.begin(), books_->calls.end(), "futuresLogin2"), 0);
}

// A chart window reads the same socket through its own queue: a refused request is told in
// the window that sent it, and the other reads the reply without a word.
TEST_F(FuturesGatewayLoopback, ARefusalIsToldInTheWindowThatAskedAlone) {
    connect();
    ASSERT_TRUE(pumpUntilCall("futuresInfoCall:last"));
    engine::Engine& chart = open("chart2", 2);
    std::shared_ptr<RecordingBooks> chartBooks;
    {
        // The chart window needs books and a packet queue of its own, and both are set up while
        // its scope is current. The block ends the scope, so the code after it runs in the main
        // window again.
        engine::Engine::Scope scope(chart);
        chartBooks = RecordingBooks::install();
        SocketHelper::registMsgPacket(2);
        HandleMsg::GetInstance();
    }
    // The old password does not match, so nothing is changed on the gateway and the same request
    // can be sent from both windows and refused each time.
    UserPasswordUpdate wrongOld;
    wrongOld.BrokerID = "9999";
    wrongOld.InvestorID = "0815";
    wrongOld.OldPassword = "not-it";
    wrongOld.NewPassword = "new-pass";
    // Sends the request from the given window and returns the told flags of the main window first,
    // then those of the chart. Both lists are cleared beforehand because the login replies have
    // already filled the main one. The wait needs both to be non-empty, as each window judges the
    // reply from its own queue.
    const auto refusedIn = [&](engine::Engine& asking) {
        books_->told.clear();
        chartBooks->told.clear();
        {
            engine::Engine::Scope scope(asking);
            HandleFuturesMetalMsg::GetInstance().sendHandleFutuPasswordUpdate(wrongOld);
        }
        EXPECT_TRUE(engine::testing::pumpUntil(
            [&] { return !books_->told.empty() && !chartBooks->told.empty(); }, 5000ms));
        EXPECT_EQ(books_->judged.back().ErrorID, 131);
        return std::pair{books_->told, chartBooks->told};
    };
    using Told = std::vector<bool>;
    // Exactly one flag per window is expected: the asking window gets true and the other false.
    // The second call swaps the roles.
    EXPECT_EQ(refusedIn(chart), std::pair(Told{false}, Told{true}));
    EXPECT_EQ(refusedIn(*engines_.front()), std::pair(Told{true}, Told{false}));
    // The queue was registered inside the chart's scope, so that scope is entered again to remove
    // it.
    engine::Engine::Scope scope(chart);
    SocketHelper::unregistMsgPacket(2);
}

TEST_F(FuturesGatewayLoopback, AKickOutClosesTheSocket) {
    connect();
    ASSERT_TRUE(pumpUntilCall("futuresInfoCall:last"));
    service_->kickOut();
    ASSERT_TRUE(pumpUntilCall("kickOut"));
    EXPECT_EQ(SocketHelper::m_eFutuSocketState(), SocketState::eSocketState_close);
}

// The sandbox answers the order with error 28, and the window must react with exactly one post on
// the notice topic, carrying 1.
TEST_F(FuturesGatewayLoopback, AnOrderWithoutTradingRightOpensTheNotice) {
    service_->setFaults({.orderError = 28});
    // getCodeInfo in the recording books returns this entry for every code and null while it is
    // unset, so the instrument has to be in place before the order is sent.
    books_->stock = std::make_unique<StockInfo>("p2409", "DCE");
    books_->stock->strNType = "FUTURES";
    Posts posts({topics::kShowFutuOptionTips});
    connect();
    ASSERT_TRUE(pumpUntilCall("futuresInfoCall:last"));
    InputOrder order;
    order.BrokerID = "9999";
    order.InvestorID = "0815";
    order.InstrumentID = "p2409";
    order.Volume = 1;
    FuturesManager::GetInstance().sendOrderProductId = "p";
    HandleFuturesMetalMsg::GetInstance().sendHandleFutuOrderInsert(order);
    ASSERT_TRUE(engine::testing::pumpUntil(
        [&] { return posts.count(topics::kShowFutuOptionTips) == 1; }, 5000ms));
    EXPECT_EQ(posts.lastAs<int>(topics::kShowFutuOptionTips), 1);
}

// Takes a condition order through its whole life: held with a trigger of 3660, listed by the
// query, moved to 3670, and triggered when the price reaches exactly 3670. It ends as an ordinary
// filled order.
TEST_F(FuturesGatewayLoopback, AConditionOrderWaitsTriggersAndIsChangedByTheGateway) {
    service_->setPrice("rb2410", 3650);
    connect();
    ASSERT_TRUE(pumpUntilCall("futuresInfoCall:last"));
    ASSERT_EQ(books_->infos.size(), 1u);
    EXPECT_EQ(books_->infos[0].PLCondAudit, 2);
    HandleFuturesMetalMsg& channel = HandleFuturesMetalMsg::GetInstance();
    InputOrder order;
    order.BrokerID = "9999";
    order.InvestorID = "0815";
    order.InstrumentID = "rb2410";
    order.ExchangeID = "SHF";
    order.Direction = '0';
    order.OffsetFlag = '0';
    order.Volume = 1;
    order.OrderPriceType = '8';
    order.TimeCondition = '5';
    order.ContingentCondition = '6';
    order.StopPrice = 3660;
    channel.sendHandleFutuOrderInsert(order, true);
    ASSERT_TRUE(pumpUntilCall("futuRtnOrderCall"));
    // A copy, not a reference: later replies append to the vector, and its growth could leave a
    // reference dangling.
    const OrderRtn held = books_->orders.back();
    EXPECT_EQ(held.OrderStatus, 'b');
    EXPECT_EQ(held.ContingentCondition, '6');
    EXPECT_DOUBLE_EQ(held.StopPrice, 3660);
    EXPECT_EQ(held.TimeCondition, '5');
    EXPECT_EQ(held.OrderPriceType, '8');
    // This is the true passed to the insert, returned by the gateway with the order.
    EXPECT_EQ(held.IsConditionLine, 1);

    // The condition-order query lists it with its chart-line flag.
    QryInvestor investor;
    investor.BrokerID = "9999";
    investor.InvestorID = "0815";
    channel.sendHandleFutuRtnCondOrder(investor);
    ASSERT_TRUE(pumpUntilCall("addCommissionData:last"));
    EXPECT_EQ(books_->orders.back().OrderID, held.OrderID);
    EXPECT_EQ(books_->orders.back().IsConditionLine, 1);

    // A changed trigger, answered with the changed order.
    UpdatePLCondReq change;
    change.BrokerID = "9999";
    change.InvestorID = "0815";
    change.OrderID = held.OrderID;
    change.ActionFlag = '0';
    change.StopPrice = 3670;
    change.Direction = '0';
    change.OffsetFlag = '0';
    change.Volume = 1;
    change.OrderPriceType = '8';
    change.TimeCondition = '5';
    change.ContingentCondition = '6';
    channel.sendHandleFutuUpdatePLCondOrder(change, false);
    // The insert produced the first call, so the answer to the change is the second.
    ASSERT_TRUE(pumpUntilCall("futuRtnOrderCall", 2));
    EXPECT_DOUBLE_EQ(books_->orders.back().StopPrice, 3670);
    EXPECT_EQ(books_->orders.back().OrderStatus, 'b');

    // The price meets it: triggered, then an ordinary order at the market's price that fills.
    service_->setPrice("rb2410", 3670);
    ASSERT_TRUE(pumpUntilCall("addTradeData:last"));
    // The triggered state is followed by pushes for the ordinary order, so it is no longer the
    // last entry and has to be searched for. It keeps the OrderID of the held order.
    const auto triggered = std::find_if(books_->orders.begin(), books_->orders.end(),
                                        [](const OrderRtn& o) { return o.OrderStatus == 'c'; });
    ASSERT_NE(triggered, books_->orders.end());
    EXPECT_EQ(triggered->OrderID, held.OrderID);
    EXPECT_EQ(books_->orders.back().OrderStatus, '0');
    // The order that filled carries '1', the same condition the plain limit order uses in the
    // earlier test, instead of the '6' of the held one.
    EXPECT_EQ(books_->orders.back().ContingentCondition, '1');
    EXPECT_DOUBLE_EQ(books_->trades.back().Price, 3670);

    // The insert and the change went as their records write them.
    for (const auto& r : service_->gateway().received()) {
        // A body too short to hold an opcode becomes 0, which matches neither branch.
        const int opcode = r.body.size() < 2 ? 0 : r.body[0] | (r.body[1] << 8);
        MsgPacket expected;
        if (opcode == 3022) {
            expected.initSendMsg(3022);
            order.ToPacket(expected);
            Bytes bytes = expected.getUint8Content();
            // The true passed to the insert follows the record as a four-byte 1, low byte first.
            // The change packet below has nothing appended and must equal its record alone.
            bytes.insert(bytes.end(), {1, 0, 0, 0});
            EXPECT_EQ(r.body, bytes);
        } else if (opcode == 3037) {
            expected.initSendMsg(3037);
            change.ToPacket(expected);
            EXPECT_EQ(r.body, expected.getUint8Content());
        }
    }
}

}  // namespace
}  // namespace quillon::futures_test
