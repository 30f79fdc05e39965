// The simulated channel on records built as the socket library hands them over: the handler
// table per window, the login reply, the replies handed to the simulated books, the rankings,
// the long/short ratio and the request bodies byte for byte.
#include <set>

#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/client_order_id.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/session/session_test_util.h"
#include "app/NetModule/tests/trade/trade_test_books.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"

namespace quillon::trade_test {
namespace {

using session_test::Bytes;
using session_test::nativeRecord;
using session_test::Posts;
using W = sandbox::BodyWriter;

// Fixture for the simulated channel. Bodies go through HandleMsg as if they came from the socket,
// and the books installed in SetUp record what the handlers pass on. The singletons are looked up
// again after a change of window, since they belong to the window in scope.
class SimulatedChannel : public session_test::Windows {
  protected:
    // The scope has to be entered before the books are installed and before a handler is asked
    // for, because both are then set up for the main window.
    void SetUp() override {
        scope_.emplace(open("main", 0));
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        books_ = RecordingTradeBooks::install();
    }
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
    }
    // Runs to the end before it returns, so a test can look at books_ on the next line. The sender
    // defaults to the trade socket, which is where the replies in these tests come from.
    void deliver(const Bytes& body, int sender = SocketHelper::kTradeSocketId) {
        MsgPacket packet(nativeRecord(body, sender));
        HandleMsg::GetInstance().route(packet);
    }

    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<RecordingTradeBooks> books_;
};

// The main window has 17 routines, the login reply 21108 and the socket status 30001 among them; a
// chart window has 15. A change to the table must keep both counts in step with this test.
TEST_F(SimulatedChannel, TheMainWindowHoldsTheSessionRoutinesAndChartWindowsDoNot) {
    EXPECT_EQ(HandleTradeMsg::GetInstance().handlerCount(), 17u);
    EXPECT_TRUE(HandleTradeMsg::GetInstance().hasHandler(30001));
    EXPECT_TRUE(HandleTradeMsg::GetInstance().hasHandler(21108));

    // The main window's scope ends first, so that the next GetInstance() is answered for chart2
    // and yields that window's own handler.
    scope_.reset();
    engine::Engine::Scope chart(open("chart2", 2));
    HandleTradeMsg& handler = HandleTradeMsg::GetInstance();
    EXPECT_EQ(handler.handlerCount(), 15u);
    // A status message there finds no routine; the socket state stays.
    MsgPacket status(nativeRecord(W(30001).u16(2).take(), 30001));
    HandleMsg::GetInstance().route(status);
    EXPECT_EQ(SocketHelper::m_eTradeSocketState(), SocketState::eSocketState_close);
    // The status is counted as received although no routine took it, which proves that it got as
    // far as this handler and was not lost on the way.
    EXPECT_EQ(handler.received().count(), 1);
}

// A login result and its two possible effects. An empty optional means that the effect must not
// occur, and the test checks this as strictly as a value.
struct LoginCase {
    const char* name;
    int result;
    std::optional<std::string> error;
    std::optional<int> failure;  // the "onLoginTradeFail" payload
};

class TradeLogin : public SimulatedChannel, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(TradeLogin, ResultsSendTheClientVersionShowTheirTextOrEndTheSession) {
    const LoginCase& c = GetParam();
    Posts posts({topics::kAddRemindInfo, topics::kLoginTradeFail});
    deliver(W(21108).u16(static_cast<std::uint16_t>(c.result)).take());
    // Compared as a whole list: a case without a text expects an empty one, so an unexpected error
    // text fails the test too.
    EXPECT_EQ(posts.errors(),
              c.error ? std::vector<std::string>{*c.error} : std::vector<std::string>{});
    // When nothing was posted both sides are empty optionals and compare equal. A refusal must
    // carry the result code itself as its payload.
    EXPECT_EQ(posts.lastAs<int>(topics::kLoginTradeFail), c.failure);
}

// Result 1 shows nothing. Results 16 and 23 have their own texts and 24 falls to the unknown one,
// none of them posting the failure. Result 2 does the opposite: no text, but the failure notice
// with payload 2.
INSTANTIATE_TEST_SUITE_P(
    Results, TradeLogin,
    ::testing::Values(LoginCase{"Accepted", 1, std::nullopt, std::nullopt},
                      LoginCase{"Closed16", 16, "模拟交易服务器已经关闭", std::nullopt},
                      LoginCase{"Closed23", 23, "工商交易服务器已关闭", std::nullopt},
                      LoginCase{"Unknown24", 24, "未知错误", std::nullopt},
                      LoginCase{"Refused2", 2, std::nullopt, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// Eight bodies, each with its fields in wire order, must give eight calls in the order of
// delivery. A field read with the wrong width or out of turn would shift all that follow it in the
// same body.
TEST_F(SimulatedChannel, RepliesReachTheBooksWithTheirRecords) {
    W order(30007);
    order.u32(0).str("S1").str("7001").str("XAUUSD").str("FX").f64(0).i64(300).u8('0').u8('B');
    order.i64(300).i64(0).i64(1).i64(0).i64(0).f64(2350).u8('2').f64(0).i64(0).f64(0).u16(0);
    order.f64(0).f64(0).f64(0).str("100001.FXSpot");
    deliver(order.take());
    deliver(W(30008)
                .u32(0)
                .str("XAUUSD")
                .str("FX")
                .i64(300)
                .u8('B')
                .f64(2350)
                .f64(7050)
                .f64(0)
                .str("100001.FXSpot")
                .take());
    deliver(W(30010).u32(0).f64(1e6).f64(9e5).u32(100).f64(7050).f64(0).f64(0).str("a").take());
    // Two history replies with no rows. They still reach the books, under different names, so an
    // empty page counts as an answer.
    deliver(W(31002).u32(0).str("a").u8(1).u8(0).u16(0).take());
    deliver(W(31003).u32(0).str("a").u8(1).u16(0).take());
    deliver(W(31001).u32(0).u32(0).str("100001.SHSZ").u8(2).take());
    deliver(W(31006).u32(0).str("").u32(0).take());
    // The counts are nested: two markets follow, FX with one code and SH with none. So the table
    // yields a single call, "FX.XAUUSD=100", and a market without codes yields nothing.
    deliver(W(31007).u32(0).u32(2).str("FX").u32(1).str("XAUUSD").u32(100).str("SH").u32(0).take());
    EXPECT_EQ(books_->calls,
              (std::vector<std::string>{
                  "dealWithHistoryOrder", "dealPosition", "updateTransactionData", "setHistoryData",
                  "setHistoryData:point", "updateStockAccount:100001.SHSZ", "updateSimTDSettleData",
                  "updateHands2Future:FX.XAUUSD=100"}));
    // Checked fatally, because the lines below index the first order.
    ASSERT_EQ(books_->orders.size(), 1u);
    // The account is the last field of a long body, so its arriving whole shows that the fields
    // before it were read at their right widths. The client number is the second text, after the
    // order number "S1".
    EXPECT_EQ(books_->orders[0].strAccount, "100001.FXSpot");
    EXPECT_EQ(books_->orders[0].strClientOrderID, "7001");
    EXPECT_DOUBLE_EQ(books_->orders[0].fTradePrice, 2350);
}

// The list has a 16-bit count of 2 and then two texts, which must be kept in the order sent. The
// settlement reply has no rows and posts its notice all the same.
TEST_F(SimulatedChannel, TheAccountListAndTheSettlementPostTheirNotices) {
    Posts posts({topics::kInitStockAccount, topics::kUpdateSimultedDaily});
    deliver(W(31004).u32(0).u16(2).str("100001.TD").str("100001.FXSpot").take());
    deliver(W(31006).u32(0).str("").u32(0).take());
    EXPECT_EQ(books_->accounts, (std::vector<std::string>{"100001.TD", "100001.FXSpot"}));
    EXPECT_EQ(posts.names(), (std::vector<std::string>{"initStockAccount", "updateSimultedDaily"}));
}

// Nothing is handed on in part: the account list promises three names and holds one, and even that
// one must not show up in the books.
TEST_F(SimulatedChannel, ABodyCutShortOrACountBeyondItHandsNothingOn) {
    Posts posts({topics::kInitStockAccount});
    deliver(W(30008).u32(0).str("XAUUSD").take());
    deliver(W(31004).u32(0).u16(3).str("only-one").take());
    // The count claims 2,147,483,647 entries and the body ends right after it. The reader has to
    // notice that the bytes have run out, not work through the number.
    deliver(W(31007).u32(0).u32(0x7FFFFFFF).take());
    EXPECT_TRUE(books_->calls.empty());
    EXPECT_EQ(posts.total(), 0);
}

// The toasts of the window, in order.
class TradeTestToasts : public DialogPresenter {
  public:
    // Both kinds of toast go into one list, so a test need not know which of the two the code
    // used.
    void showToast(const QString& text) override { toasts.push_back(text.toStdString()); }
    void showToastWidget(const QString& text, const std::optional<std::string>&) override {
        toasts.push_back(text.toStdString());
    }
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    // The callback is dropped, so code that asks a question through this presenter gets no answer.
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}

    std::vector<std::string> toasts;
};

// Each body is a lone 0xFF byte, which would not make a valid record if it were parsed. 30011 must
// have no visible effect, and 30014 shows its toast whatever the body holds.
TEST_F(SimulatedChannel, NoOpRepliesReadNothingAndTheChangeShowsItsToast) {
    auto toasts = std::make_shared<TradeTestToasts>();
    // The test keeps its own pointer to the presenter in order to read the toasts afterwards.
    GlobalDialogs::setDialogPresenter(toasts);
    deliver(W(30011).u8(0xFF).take());
    deliver(W(30014).u8(0xFF).take());
    EXPECT_TRUE(books_->calls.empty());
    EXPECT_EQ(toasts->toasts, (std::vector<std::string>{"订单修改成功"}));
}

TEST_F(SimulatedChannel, PracticeMoneyCodesSelectTheirText) {
    Posts posts({topics::kAddRemindInfo});
    // The code travels as 16 unsigned bits, so -3 is sent as 65533. Like 7 it has no text of its
    // own and ends at the unknown one. All five come as information, the error texts included.
    for (int code : {0, 1, 2, 7, -3})
        deliver(W(30019).u32(0).u16(static_cast<std::uint16_t>(code)).take());
    EXPECT_EQ(posts.reminders(RemindType::info),
              (std::vector<std::string>{"模拟练习资金已到账，请查收！", "账号信息错误！",
                                        "资金金额错误！", "未知错误！", "未知错误！"}));
}

// Three replies follow one another: an empty one that must change nothing, a first ranking, and a
// later one whose rows must take the place of the first and not be added to it.
TEST_F(SimulatedChannel, EachRankingReplyReplacesTheOwnRowAndTheRanking) {
    Posts posts({topics::kUpdateRankAll});
    deliver(W(30018).u32(0).u32(0).u8(1).take());
    EXPECT_EQ(posts.total(), 0);

    // The count of 3 includes the own row, which comes first and carries its rank, 17. The two
    // rows after it are sent without a rank.
    W first(30018);
    first.u32(0).u32(3).u8(5).str("我").u8('w').i64(17).f64(1200.5).f64(0.125).f64(66.66);
    first.str("甲").f64(9000).f64(0.5).f64(80).str("乙").f64(8000).f64(0.25).f64(75);
    deliver(first.bytes());
    RankMgr& ranks = RankMgr::GetInstance();
    const std::string key = RankMgr::rankKey('w', 5);
    // Asked before the lookup below, as [] on a map would create the missing entry.
    ASSERT_TRUE(ranks.myRank.contains(key));
    // The cells are not in wire order: rank, name, then the second, third and first of the three
    // numbers. The second is printed as it stands, 0.125, while the others get one decimal, so
    // 66.66 becomes "66.7" and 1200.5 stays.
    EXPECT_EQ(ranks.myRank[key].data.strData,
              (std::vector<std::string>{"17", "我", "0.125", "66.7", "1200.5"}));
    // Three rows were announced and one was the own, which leaves two here.
    ASSERT_EQ(ranks.rankList[key].size(), 2u);
    // The rank of a listed trader comes from the position in the reply: the second row gets "2".
    EXPECT_EQ(ranks.rankList[key][1].data.strData,
              (std::vector<std::string>{"2", "乙", "0.25", "75.0", "8000.0"}));

    // Later in the session the server's figures have moved, and one trader less is ranked.
    W later(30018);
    later.u32(0).u32(2).u8(5).str("我").u8('w').i64(9).f64(1500).f64(0.2).f64(70);
    later.str("乙").f64(9500).f64(0.6).f64(81);
    deliver(later.bytes());
    // Two notices for three replies, since the empty one posted none.
    EXPECT_EQ(posts.count(topics::kUpdateRankAll), 2);
    EXPECT_EQ(ranks.myRank[key].data.strData,
              (std::vector<std::string>{"9", "我", "0.2", "70.0", "1500.0"}));
    // The same trader who was second is now the single row and has moved up to "1", so neither old
    // rows nor old ranks are left over.
    ASSERT_EQ(ranks.rankList[key].size(), 1u);
    EXPECT_EQ(ranks.rankList[key][0].data.strData,
              (std::vector<std::string>{"1", "乙", "0.6", "81.0", "9500.0"}));
    // Another period's ranking is its own list.
    EXPECT_FALSE(ranks.rankList.contains(RankMgr::rankKey('m', 5)));
}

// Of 2 long and 1 short, 2 * 100 / 3 is 66.67 and is cut to 66. The short side is what remains to
// 100, which is 34, not the 33 that its own division would give.
TEST_F(SimulatedChannel, LongShortCountsGiveTruncatedPercentagesOnce) {
    // The instrument must be known and the data marked as loaded before the counts arrive, as the
    // percentages are stored on the StockInfo object. StockData takes ownership of it.
    StockData::GetInstance().addStock(std::make_unique<StockInfo>("XAUUSD", "FX"));
    StockData::GetInstance().setLoaded(true);
    Posts posts({topics::kLongShortPercent});
    const Bytes counts = W(30020).u32(0).str("XAUUSD.FX").u32(2).u32(1).take();
    deliver(counts);
    // The same counts again change nothing and must not post a second notice. The 0 and 0 after
    // them have no sum to divide by and leave the percentages as they were.
    deliver(counts);
    deliver(W(30020).u32(0).str("XAUUSD.FX").u32(0).u32(0).take());
    StockInfo* stock = StockData::GetInstance().getStock("XAUUSD.FX");
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->iLongPercent, 66);
    EXPECT_EQ(stock->iShortPercent, 34);
    EXPECT_EQ(posts.count(topics::kLongShortPercent), 1);
}

// Sends the same order twice, first without and then with an account. The first attempt must stop
// before the overlay is shown and before the books hear of it, so the user does not wait for an
// answer that can't come.
TEST_F(SimulatedChannel, AnOrderWithoutAccountSendsNothingAndShowsNoOverlay) {
    SimulatedOrderData order;
    order.strCode = "XAUUSD";
    order.strMarket = "FX";
    HandleTradeMsg::GetInstance().sendPlaceOrderPacket(order);
    EXPECT_FALSE(GlobalDialogs::hasLoadingTimeout());
    EXPECT_TRUE(books_->calls.empty());
    // Taken between the two attempts, to show that the accepted order drew a new client number.
    const std::int64_t before = ClientOrderId::GetInstance().clientOrderID();
    order.strAccount = "100001.FXSpot";
    HandleTradeMsg::GetInstance().sendPlaceOrderPacket(order);
    EXPECT_TRUE(GlobalDialogs::hasLoadingTimeout());
    // The order started the overlay's timeout and no reply will end it here, so the test does.
    GlobalDialogs::HideLoading();
    EXPECT_GT(ClientOrderId::GetInstance().clientOrderID(), before);
    // clientOrderID() gives the number handed out last. The books must be told that same number
    // together with the account, since replies are matched to orders by it.
    EXPECT_EQ(books_->calls,
              (std::vector<std::string>{
                  "orderSent:" + std::to_string(ClientOrderId::GetInstance().clientOrderID()) +
                  " 100001.FXSpot"}));
}

TEST_F(SimulatedChannel, ClientOrderNumbersNeverRepeatAcrossTheWindows) {
    // Shared by all the windows of the test: insert() reports false for a number seen before,
    // whichever window drew it.
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(seen.insert(ClientOrderId::GetInstance().next()).second);
    scope_.reset();
    for (const auto& [key, index] : {std::pair{"chart2", 2}, std::pair{"chart3", 3}}) {
        // Lives for one round of the loop, so one chart window is left before the next is entered
        // and GetInstance() answers for the right one.
        engine::Engine::Scope chart(open(key, index));
        for (int i = 0; i < 50; ++i)
            EXPECT_TRUE(seen.insert(ClientOrderId::GetInstance().next()).second) << key;
    }
}

TEST_F(SimulatedChannel, ClientOrderNumbersStartFromTheClockSoANewRunDoesNotRepeatThem) {
    // A run that sent a thousand orders, then a run started a second later.
    ClientOrderId earlier(1'700'000'000'000);
    std::string last;
    for (int i = 0; i < 1000; ++i)
        last = earlier.next();
    // One thousand milliseconds later than the first. A second moves the start by kWindowSlots *
    // kBlock numbers, and the thousand drawn above must not reach that far.
    ClientOrderId later(1'700'000'001'000);
    const std::string first = later.next();
    // Compared as numbers, because text is ordered character by character and would misjudge
    // numbers of different length.
    EXPECT_GT(std::stoll(first), std::stoll(last));
    // Consecutive numbers of a window are one apart.
    EXPECT_EQ(std::stoll(later.next()), std::stoll(first) + 1);

    scope_.reset();
    engine::Engine::Scope chart(open("chart3", 3));
    // Spells out the layout: the milliseconds are cut to seconds, 1,700,000,000 here, multiplied
    // by kWindowSlots, the window index 3 is added, and the sum is multiplied by kBlock. Two
    // windows opened in the same second thus start one block apart per index.
    EXPECT_EQ(ClientOrderId(1'700'000'000'000).clientOrderID(),
              (1'700'000'000 * ClientOrderId::kWindowSlots + 3) * ClientOrderId::kBlock);
    // Exact through a double.
    EXPECT_LT(ClientOrderId(4'102'444'800'000).clientOrderID() + ClientOrderId::kBlock,
              std::int64_t{1} << 53);
    // The running counter started at this run's clock, not at the window's index.
    EXPECT_GT(ClientOrderId::GetInstance().clientOrderID(), earlier.clientOrderID());
}

// A builder and the exact bytes it must give.
struct RequestCase {
    const char* name;
    // Held as a function because the case list is built when the tests are registered, before a
    // fixture has opened a window. The packet is made when the case runs, with the window in scope
    // and the version set.
    std::function<MsgPacket()> build;
    Bytes expected;
};

// Prints the name, as the function and the bytes would tell a reader nothing.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class SimulatedRequests : public SimulatedChannel,
                          public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SimulatedRequests, WriteTheirFieldsInOrder) {
    // Set before the builder runs, since the client version body reads it from the configuration;
    // the other cases are not affected by it.
    Config::GetInstance().set("UpdateVersion", 3033);
    EXPECT_EQ(GetParam().build().getUint8Content(), GetParam().expected);
}

// The price, stop-loss, take-profit and quantity all differ, so two fields swapped in the body
// can't go unnoticed. It is a sell, so the stop-loss of 2400 lies above the price and the
// take-profit of 2300 below it.
SimulatedOrderData tradeTestOrder() {
    SimulatedOrderData o;
    o.strAccount = "100001.FXSpot";
    o.strMarket = "FX";
    o.strCode = "XAUUSD";
    o.strDirection = "S";
    o.type = "1";
    o.fPrice = 2350.5;
    o.fStopLoss = 2400;
    o.fTakeProfit = 2300;
    o.iQuantity = 300;
    return o;
}

// Similar requests differ in layout, and these bytes pin it down. An order's direction and type
// are texts in the struct but single bytes in the body. Withdraw ends with an extra empty text and
// close does not. The history request puts a byte and the time range before the account, while the
// settlement request starts with the account.
INSTANTIATE_TEST_SUITE_P(
    Bodies, SimulatedRequests,
    ::testing::Values(
        RequestCase{"ClientVersion", [] { return HandleTradeMsg::buildSimClientVer(); },
                    W(31005).u32(3033).take()},
        RequestCase{"PlaceOrder",
                    [] { return HandleTradeMsg::buildPlaceOrder(tradeTestOrder(), "65"); },
                    W(30003)
                        .str("65")
                        .str("XAUUSD")
                        .str("FX")
                        .f64(2350.5)
                        .i64(300)
                        .u8('S')
                        .u8('1')
                        .f64(2400)
                        .f64(2300)
                        .u32(0)
                        .str("100001.FXSpot")
                        .take()},
        RequestCase{"Withdraw", [] { return HandleTradeMsg::buildWithdrawSingle("66", "S1"); },
                    W(30004).str("66").str("S1").str("").take()},
        RequestCase{"Close", [] { return HandleTradeMsg::buildCloseOrder("67", "S1"); },
                    W(30013).str("67").str("S1").take()},
        RequestCase{"ChangeOrder",
                    [] { return HandleTradeMsg::buildChangeOrder("68", "S1", 2300, 0); },
                    W(30014).str("68").str("S1").f64(2300).f64(0).take()},
        RequestCase{"AllRanking", [] { return HandleTradeMsg::buildAllRanking('m', 5); },
                    W(30017).u8('m').u8(5).take()},
        RequestCase{"ApplyMoney", [] { return HandleTradeMsg::buildApplyMoney("100001.TD"); },
                    W(30019).str("100001.TD").take()},
        RequestCase{"ApplyAccount",
                    [] { return HandleTradeMsg::buildSimApplyAccount(2, "100001"); },
                    W(31001).u8(2).str("100001").take()},
        RequestCase{"HistoryOrder",
                    [] { return HandleTradeMsg::buildHistoryOrder(1717200000, 1718064000, "a"); },
                    W(31002).u8(1).i64(1717200000).i64(1718064000).str("a").take()},
        RequestCase{"TDSettle",
                    [] { return HandleTradeMsg::buildSimTDSettle("a", 1717200000, 1718064000); },
                    W(31006).str("a").i64(1717200000).i64(1718064000).take()},
        RequestCase{"ReacquireOrder", [] { return HandleTradeMsg::buildReacquireOrder("张三"); },
                    W(31010).str("张三").u8(2).take()}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimulatedChannel, TheGatewayLoginCarriesTheTokenTheClientKindAndTheVersion) {
    Config::GetInstance().set("UpdateVersion", 3033);
    HandleTradeMsg& channel = HandleTradeMsg::GetInstance();
    // buildGatewayPacket() takes no arguments, so the token it writes is the one given to this
    // call, which therefore has to come first.
    channel.connectTradeGateway("", 0, "trade-token");
    EXPECT_EQ(channel.buildGatewayPacket().getUint8Content(),
              W(21108).str("trade-token").u8(2).u32(3033).take());
}

}  // namespace
}  // namespace quillon::trade_test
