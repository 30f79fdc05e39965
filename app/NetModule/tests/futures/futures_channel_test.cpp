// The futures channel on records built as the socket library hands them over: the handler
// table per window, the reply gate and its notices, the session messages and the list replies.
#include <fmt/format.h>

#include "app/DataBase/tests/trading/shown_text_check.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/futures/futures_test_books.h"
#include "app/NetModule/tests/session/session_test_util.h"
#include "app/PCData/global_dialogs.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"

namespace quillon::futures_test {
namespace {

using session_test::Bytes;
using session_test::nativeRecord;
using session_test::Posts;
using W = sandbox::BodyWriter;

// Appends one order record to a body already begun, so the caller can put a header before it and
// further fields after it. The fields carry no names: their order and widths must match what the
// handler reads. The reference returned is the writer passed in, which lets a status return add
// its last u32 in the same chain.
W& channelTestOrder(W& w, const std::string& instrument = "rb2410",
                    const std::string& orderId = "o1") {
    w.str(orderId).str(instrument).str("SHFE").u8('0').u8('0').f64(3650).u32(1);
    w.u8('2').u8('3').u8('1').u8(0).u8('1').f64(0).u32(0).u8('3').u8('3').u32(0);
    return w.str("20240102").str("09:00:00").str("").str("").str("").i64(1).str("");
}

// Builds a body that ends after the error text, with no record behind it. A negative error wraps
// on its way to 32 bits: -100 is written as 4294967196, and the handler must read it back as -100.
Bytes channelTestHeader(int opcode, int error, const std::string& text = "") {
    return W(static_cast<std::uint16_t>(opcode))
        .u32(static_cast<std::uint32_t>(error))
        .str(text)
        .take();
}

// Runs each test in a main window with recording books, and feeds records through
// HandleMsg::route() so that the whole path from the socket record to the books is covered.
class FuturesChannel : public session_test::Windows {
  protected:
    void SetUp() override {
        // The window has to be open before the books are installed, because books belong to the
        // window that is current at that moment.
        scope_.emplace(open("main", 0));
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        books_ = RecordingBooks::install();
    }
    void TearDown() override {
        // The window closes before the base class cleans up. A test that has already closed it
        // loses nothing, since resetting an empty optional has no effect.
        scope_.reset();
        Windows::TearDown();
    }
    // The order sender's road: the product id in the manager's slot, then the insert request.
    static void sendOrder(const std::string& instrument, std::optional<std::string> productId) {
        // The insert request takes the product id out of the slot, which the last line of this
        // helper checks. A leftover id would otherwise be credited to the next order.
        FuturesManager::GetInstance().sendOrderProductId = std::move(productId);
        InputOrder order;
        order.InstrumentID = instrument;
        HandleFuturesMetalMsg::GetInstance().sendHandleFutuOrderInsert(order);
        // The request puts up the loading overlay and no reply will take it down here.
        GlobalDialogs::HideLoading();
        EXPECT_FALSE(FuturesManager::GetInstance().sendOrderProductId);
    }
    // The sender defaults to the futures socket, as futures opcodes from another sender are
    // refused. Tests of that rule, or of the trade socket, pass their own.
    void deliver(const Bytes& body, int sender = SocketHelper::kFutuSocketId) {
        MsgPacket packet(nativeRecord(body, sender));
        HandleMsg::GetInstance().route(packet);
    }

    // Optional, so that a test can close the main window early and open a chart window in its
    // place.
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<RecordingBooks> books_;
};

TEST_F(FuturesChannel, TheMainWindowHoldsTheSessionRoutinesAndChartWindowsDoNot) {
    // A handler added for every window moves this count and the 77 below together; one added for
    // the main window alone moves just this one.
    EXPECT_EQ(HandleFuturesMetalMsg::GetInstance().handlerCount(), 78u);
    EXPECT_TRUE(HandleFuturesMetalMsg::GetInstance().hasHandler(3002));
    EXPECT_TRUE(HandleFuturesMetalMsg::GetInstance().hasHandler(21200));

    scope_.reset();
    engine::Engine::Scope chart(open("chart2", 1));
    Posts posts({topics::kShowLog});
    // GetInstance() answers for the current window, so the handler has to be fetched again after
    // the switch.
    HandleFuturesMetalMsg& handler = HandleFuturesMetalMsg::GetInstance();
    EXPECT_EQ(handler.handlerCount(), 77u);
    EXPECT_TRUE(handler.hasHandler(3002));
    EXPECT_FALSE(handler.hasHandler(21200));
    // A status message there only tells of a closed connection: the window neither marks the
    // socket nor logs in to the gateway.
    MsgPacket status(nativeRecord(W(3002).u16(2).take(), 3002));
    HandleMsg::GetInstance().route(status);
    EXPECT_EQ(SocketHelper::m_eFutuSocketState(), SocketState::eSocketState_close);
    EXPECT_EQ(handler.received().count(), 1);
    // The length is 4 because the body is a two-byte opcode and a two-byte status. The line must
    // be absent: the chart window has a handler for 3002, and that handler did not fail.
    EXPECT_FALSE(posts.logged("failed handle function(opcode:3002),len:4"));
    FuturesManager::GetInstance().accountConfirmed = true;
    MsgPacket closed(nativeRecord(W(3002).u16(4).take(), 3002));
    HandleMsg::GetInstance().route(closed);
    EXPECT_FALSE(FuturesManager::GetInstance().accountConfirmed);
}

// Every window reads every reply: an error is told in the window that asked for it, and a
// pushed error in the main window, which holds the session.
TEST_F(FuturesChannel, AnErrorNoRequestOfTheWindowAskedForIsNotToldThere) {
    // No request was sent in this test, so the reply 3007 finds nobody waiting for it, even in the
    // main window. 3504 is a push and needs no request.
    const Bytes reply = channelTestHeader(3007, 6, "未登录");
    const Bytes push = channelTestHeader(3504, 26, "撤单失败");
    deliver(reply);
    deliver(push);
    EXPECT_EQ(books_->told, (std::vector<bool>{false, true}));

    scope_.reset();
    engine::Engine::Scope chart(open("chart2", 2));
    auto chartBooks = RecordingBooks::install();
    deliver(reply);
    deliver(push);
    // The chart window's recorder is separate from the main one, so its list starts empty and
    // holds just these two verdicts, both false.
    EXPECT_EQ(chartBooks->told, (std::vector<bool>{false, false}));
    EXPECT_EQ(chartBooks->judged.size(), 2u) << "judged all the same";
}

TEST_F(FuturesChannel, FuturesOpcodesCountOnlyFromTheFuturesSocket) {
    W from30001(3028);
    // The byte after the error text is the last-part flag: 1 makes the books record the call as
    // ":last", 0 as ":more".
    from30001.u32(0).str("").u8(1);
    channelTestOrder(from30001);
    Posts posts({topics::kShowLog});
    // The body is complete and would be handled, so the sender id is the sole reason for the
    // refusal. The same bytes from the futures socket reach the books further down.
    deliver(from30001.bytes(), SocketHelper::kTradeSocketId);
    EXPECT_TRUE(books_->calls.empty());
    EXPECT_TRUE(posts.logged(
        fmt::format("failed handle function by iSenderId error, (opcode:3028),len:{}, sendID:30001",
                    from30001.bytes().size())));
    deliver(from30001.bytes());
    EXPECT_EQ(books_->calls, (std::vector<std::string>{"addCommissionData:last"}));
}

// Walks the status through 2, 3 and 4 in that order. 3 has to leave the connected mark from 2
// alone, and 4 has to replace it, so each check depends on the step before. tradeClose follows
// along: false after 2, true after 4.
TEST_F(FuturesChannel, SocketStatusMarksTheSocketAndSendsTheGatewayLogin) {
    FuturesManager& manager = FuturesManager::GetInstance();
    deliver(W(3002).u16(2).take());
    EXPECT_EQ(SocketHelper::m_eFutuSocketState(), SocketState::eSocketState_connected);
    EXPECT_FALSE(manager.tradeClose);
    deliver(W(3002).u16(3).take());
    EXPECT_EQ(SocketHelper::m_eFutuSocketState(), SocketState::eSocketState_connected);
    deliver(W(3002).u16(4).take());
    EXPECT_EQ(SocketHelper::m_eFutuSocketState(), SocketState::eSocketState_close);
    EXPECT_TRUE(manager.tradeClose);
}

// The opcode 30001 equals the trade socket's id, so these messages reach the trade handler through
// the Trade row of the opcode table. The marks match those of the futures socket.
TEST_F(FuturesChannel, TheTradeSocketFollowsItsStatusToo) {
    deliver(W(30001).u16(2).take(), SocketHelper::kTradeSocketId);
    EXPECT_EQ(SocketHelper::m_eTradeSocketState(), SocketState::eSocketState_connected);
    deliver(W(30001).u16(3).take(), SocketHelper::kTradeSocketId);
    EXPECT_EQ(SocketHelper::m_eTradeSocketState(), SocketState::eSocketState_connected);
    deliver(W(30001).u16(4).take(), SocketHelper::kTradeSocketId);
    EXPECT_EQ(SocketHelper::m_eTradeSocketState(), SocketState::eSocketState_close);
}

TEST_F(FuturesChannel, RequestsShowTheirOverlayEvenWhenTheGuardRefusesThem) {
    HandleFuturesMetalMsg& channel = HandleFuturesMetalMsg::GetInstance();
    // A socket that is still connecting is not yet ready for an order, which makes the guard
    // refuse the insert below. The overlay must show all the same.
    SocketHelper::m_eFutuSocketState() = SocketState::eSocketState_connecting;
    channel.sendHandleFutuOrderInsert(InputOrder{});
    EXPECT_TRUE(GlobalDialogs::hasLoadingTimeout());
    // Cleared between the steps, or the overlay of the insert would still be there when the modify
    // request is checked.
    GlobalDialogs::HideLoading();

    UpdatePLCondReq modify;
    modify.OrderID = "c1";
    // Passing false as the second argument keeps the overlay away; the remove request below leaves
    // the argument at its default and gets one.
    channel.sendHandleFutuUpdatePLCondOrder(modify, false);
    EXPECT_FALSE(GlobalDialogs::hasLoadingTimeout());
    UpdatePLCondReq remove = modify;
    remove.ActionFlag = '1';
    channel.sendHandleFutuUpdatePLCondOrder(remove);
    EXPECT_TRUE(GlobalDialogs::hasLoadingTimeout());
    GlobalDialogs::HideLoading();
}

TEST_F(FuturesChannel, KickOutClosesTheSocketAndLogsTheAccountOut) {
    // Set by hand, so that the closed state checked below can come from the kick-out message
    // alone.
    SocketHelper::m_eFutuSocketState() = SocketState::eSocketState_connected;
    deliver(W(21201).take());
    EXPECT_EQ(SocketHelper::m_eFutuSocketState(), SocketState::eSocketState_close);
    EXPECT_EQ(books_->calls, (std::vector<std::string>{"kickOut"}));
}

// One gateway answer to a login. An empty error stands for an accepted login, which must show no
// text.
struct GatewayLoginCase {
    const char* name;
    int result;
    std::optional<std::string> error;
};

class GatewayLogin : public FuturesChannel,
                     public ::testing::WithParamInterface<GatewayLoginCase> {};

TEST_P(GatewayLogin, RefusalsAllowANewLoginAndShowTheirText) {
    const GatewayLoginCase& c = GetParam();
    Posts posts({topics::kAddRemindInfo});
    // Starts at false, as while a login is under way, so a refusal has to switch it back on and an
    // accepted login has to leave it.
    FuturesManager::GetInstance().allowLogin = false;
    deliver(W(21200).u16(static_cast<std::uint16_t>(c.result)).take());
    if (!c.error) {
        EXPECT_FALSE(FuturesManager::GetInstance().allowLogin);
        EXPECT_TRUE(books_->calls.empty());
        EXPECT_TRUE(posts.errors().empty());
        return;
    }
    EXPECT_TRUE(FuturesManager::GetInstance().allowLogin);
    // A refusal also drops the temporary login data, before the user tries again.
    EXPECT_EQ(books_->calls, (std::vector<std::string>{"clearLoginTempData"}));
    EXPECT_EQ(posts.errors(), (std::vector<std::string>{*c.error}));
}

// The lambda gives each case its name as a suffix, and GoogleTest wants these unique and made of
// letters, digits or underscores. Result 7 stands for the codes without a text of their own, which
// show the number in brackets.
INSTANTIATE_TEST_SUITE_P(
    Results, GatewayLogin,
    ::testing::Values(GatewayLoginCase{"Accepted", 1, std::nullopt},
                      GatewayLoginCase{"Closed16", 16, "模拟交易服务器已经关闭"},
                      GatewayLoginCase{"Closed23", 23, "工商交易服务器已关闭"},
                      GatewayLoginCase{"Unknown24", 24, "未知错误"},
                      GatewayLoginCase{"Other7", 7, "登陆期货网关失败，请重新登陆或联系客服(7)"}),
    [](const auto& p) { return std::string(p.param.name); });

// The gateway's own refusal reads in the window's language and names the gateway's code.
TEST_F(FuturesChannel, AGatewayRefusalReadsInTheWindowsLanguage) {
    trading_test::inEveryLanguage([&](int language, intl::ScreenLanguageCheck& check) {
        // Made anew for each language, so the count of one below covers this round alone.
        Posts posts({topics::kAddRemindInfo});
        deliver(W(21200).u16(7).take());
        ASSERT_EQ(posts.errors().size(), 1u);
        const std::string shown = posts.errors().front();
        trading_test::expectShownIn(check, language, shown,
                                    "登陆期货网关失败，请重新登陆或联系客服(7)");
        // The code must survive translation: a text that loses its placeholder would fail here in
        // that language.
        EXPECT_NE(shown.find("(7)"), std::string::npos);
    });
}

// The product and the stock of a refused order, with the notice expected. An empty productId means
// none was stored; an empty notice means nothing may be posted.
struct RightCase {
    const char* name;
    std::optional<std::string> productId;
    const char* type;
    const char* market;
    std::optional<int> notice;
};

class TradingRight : public FuturesChannel, public ::testing::WithParamInterface<RightCase> {};

TEST_P(TradingRight, Error28OnAnInsertErrorOpensTheNoticeOfTheProduct) {
    const RightCase& c = GetParam();
    // The books answer the stock lookup with this entry, so type and market come from the case
    // rather than from the instrument, which is rb2410 throughout.
    books_->stock = std::make_unique<StockInfo>("x", c.market);
    books_->stock->strNType = c.type;
    sendOrder("rb2410", c.productId);
    Posts posts({topics::kShowFutuOptionTips});
    // 3503 is the pushed insert error. Its order names rb2410, the instrument sent above, which
    // leads the handler to the stored product id.
    W w(3503);
    w.u32(28).str("无权限");
    channelTestOrder(w);
    deliver(w.bytes());
    // Two optionals are compared, so a case without a notice passes just when nothing was posted.
    EXPECT_EQ(posts.lastAs<int>(topics::kShowFutuOptionTips), c.notice);
    EXPECT_LE(posts.count(topics::kShowFutuOptionTips), 1);
    EXPECT_TRUE(books_->calls.empty());
    // The stored product is used up by the error even when no notice follows, as with rb.
    EXPECT_EQ(HandleFuturesMetalMsg::GetInstance().orderProducts().size(), 0u);
}

// The type, product and market decide together: a future on p gives 1 and one on sc gives 2, while
// an option on m gives 1 and one on the CF market gives 2. An option whose product is missing or
// empty gives 0, which is a posted notice and not the same as none.
INSTANTIATE_TEST_SUITE_P(
    Products, TradingRight,
    ::testing::Values(RightCase{"FutureRb", "rb", "FUTURES", "SHF", std::nullopt},
                      RightCase{"FutureP", "p", "FUTURES", "DCE", 1},
                      RightCase{"FutureSc", "sc", "FUTURES", "INE", 2},
                      RightCase{"OptionScO", "sc_o", "OPTION", "INE", 2},
                      RightCase{"OptionOnCF", "IO", "OPTION", "CF", 2},
                      RightCase{"OptionOther", "m", "OPTION", "DCE", 1},
                      RightCase{"OptionNoProduct", std::nullopt, "OPTION", "DCE", 0},
                      RightCase{"OptionEmptyProduct", "", "OPTION", "DCE", 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The reply 3022 carries the same error 28 as the push 3503 but must not open the notice.
// Otherwise one refused order could show it twice, once for each message.
TEST_F(FuturesChannel, Error28OnTheInsertReplyIsOnlyJudged) {
    books_->stock = std::make_unique<StockInfo>("x", "DCE");
    books_->stock->strNType = "OPTION";
    Posts posts({topics::kShowFutuOptionTips});
    W w(3022);
    w.u32(28).str("无权限");
    channelTestOrder(w);
    deliver(w.bytes());
    EXPECT_EQ(posts.count(topics::kShowFutuOptionTips), 0);
    ASSERT_EQ(books_->judged.size(), 1u);
    EXPECT_EQ(books_->judged[0].ErrorID, 28);
    EXPECT_TRUE(books_->calls.empty());
}

TEST_F(FuturesChannel, AnOrdersProductIdWaitsForThatOrdersInsertError) {
    books_->stock = std::make_unique<StockInfo>("x", "DCE");
    books_->stock->strNType = "FUTURES";
    // Two orders are under way at once, and the later one overwrites the manager's slot. If the
    // handler looked at the last product sent, the error for p2409 would find rb and show nothing.
    sendOrder("p2409", "p");
    sendOrder("rb2410", "rb");
    // A funds push, then the status returns of both orders, which name them.
    W funds(3509);
    funds.u32(0).str("").str("").str("");
    for (int i = 0; i < 10; ++i)
        funds.f64(i);
    funds.f64(0).str("").str("");
    for (int i = 0; i < 4; ++i)
        funds.f64(i);
    deliver(funds.bytes());
    // The returns come in the opposite order to the sends, so matching by arrival would swap the
    // two products.
    for (const auto& [instrument, orderId] :
         {std::pair{"rb2410", "o2"}, std::pair{"p2409", "o1"}}) {
        W status(3501);
        status.u32(0).str("");
        channelTestOrder(status, instrument, orderId).u32(0);
        deliver(status.bytes());
    }
    EXPECT_EQ(books_->calls,
              (std::vector<std::string>{"callTotalData", "futuRtnOrderCall", "futuRtnOrderCall"}));
    // Neither the funds push nor the status returns may use up a product, because an insert error
    // can still follow.
    EXPECT_EQ(HandleFuturesMetalMsg::GetInstance().orderProducts().size(), 2u);

    // The error return of the first order finds its own product id, not the last one sent.
    Posts posts({topics::kShowFutuOptionTips});
    W err(3503);
    // The text is empty, so the notice rests on the error number alone.
    err.u32(28).str("");
    channelTestOrder(err, "p2409", "o1");
    deliver(err.bytes());
    EXPECT_EQ(posts.lastAs<int>(topics::kShowFutuOptionTips), 1);
    // The second order's error return finds "rb", which needs no right: no second notice.
    W err2(3503);
    err2.u32(28).str("");
    channelTestOrder(err2, "rb2410", "o2");
    deliver(err2.bytes());
    EXPECT_EQ(posts.count(topics::kShowFutuOptionTips), 1);
    EXPECT_EQ(HandleFuturesMetalMsg::GetInstance().orderProducts().size(), 0u);
}

TEST_F(FuturesChannel, NoDataWithoutABodyIsAnEmptyCompleteList) {
    // The opcodes stand in the same order as the calls expected below. 3028, 3513 and 3514 all end
    // in addCommissionData, which is why it appears three times.
    for (int opcode : {3028, 3029, 3030, 3032, 3042, 3071, 3078, 3513, 3514, 3014})
        deliver(channelTestHeader(opcode, -100));
    EXPECT_EQ(books_->calls, (std::vector<std::string>{
                                 "addCommissionData:none:last", "addTradeData:none:last",
                                 "addPrepartionData:none:last", "addPositionData:none:last",
                                 "futuQryHisTradeAmountCall:none:last", "addTradeCost:none:last",
                                 "addExerciseData:none:last", "addCommissionData:none:last",
                                 "addCommissionData:none:last", "showSettlementInfo:none:last"}));
    // Nothing was judged: "no data" is no error.
    EXPECT_TRUE(books_->judged.empty());
}

// With no accounts there is no login to wait for, so the empty list must set allowLogin back to
// true. Otherwise the user could not try again.
TEST_F(FuturesChannel, TheAccountListWithoutAccountsCompletesEmptyAndAllowsALogin) {
    FuturesManager::GetInstance().allowLogin = false;
    deliver(channelTestHeader(3012, -100));
    EXPECT_TRUE(FuturesManager::GetInstance().allowLogin);
    EXPECT_EQ(books_->calls, (std::vector<std::string>{"futuresInfoCall:none:last"}));

    // The recorder keeps adding to its list, so the calls of the first half are removed before the
    // next message.
    books_->calls.clear();
    W row(3012);
    // The flag after the error text is 0, so the call is marked ":more". The u32 of 2 comes back
    // as PLCondAudit.
    row.u32(0).str("").u8(0).str("9999").str("0815").u8(1).u8(1).u8(0).u32(2).u8(0);
    deliver(row.bytes());
    EXPECT_EQ(books_->calls, (std::vector<std::string>{"futuresInfoCall:more"}));
    ASSERT_EQ(books_->infos.size(), 1u);
    EXPECT_EQ(books_->infos[0].InvestorID, "0815");
    EXPECT_EQ(books_->infos[0].PLCondAudit, 2);
}

TEST_F(FuturesChannel, NoDataWithABodyStillReadsTheRecord) {
    W funds(3007);
    // The error is again -100, but this time a record follows it. The handler may take the short
    // way to an empty list just when the body ends after the header.
    funds.u32(static_cast<std::uint32_t>(-100)).str("").str("").str("");
    // Each value equals its place in the row, so a field read one place off shows at once:
    // Available is the fourth and must be 4.
    for (int i = 1; i <= 10; ++i)
        funds.f64(i);
    funds.f64(11).str("").str("");
    for (int i = 0; i < 4; ++i)
        funds.f64(0);
    deliver(funds.bytes());
    ASSERT_EQ(books_->accounts.size(), 1u);
    EXPECT_DOUBLE_EQ(books_->accounts[0].Available, 4);
}

TEST_F(FuturesChannel, AnErrorStopsTheHandlerAfterTheJudgement) {
    W w(3032);
    // The error 5 is followed by a last flag and an instrument, so the books would have something
    // to receive if the handler did not stop.
    w.u32(5).str("错误").u8(1).str("rb2410");
    deliver(w.bytes());
    ASSERT_EQ(books_->judged.size(), 1u);
    EXPECT_EQ(books_->judged[0].ErrorMsg, "错误");
    EXPECT_TRUE(books_->calls.empty());
}

TEST_F(FuturesChannel, ABodyEndingEarlyCallsNothing) {
    Posts posts({topics::kShowLog});
    W full(3501);
    full.u32(0).str("");
    channelTestOrder(full);
    // A copy, so the writer keeps its own bytes and can still be completed with the missing field
    // further down.
    Bytes cut = full.bytes();
    // The order return without its trailing IsConditionLine.
    deliver(cut);
    EXPECT_TRUE(books_->calls.empty());
    // The body now lacks seven bytes: the four of the trailing u32 and three more, which cut into
    // the order itself.
    cut.resize(cut.size() - 3);
    deliver(cut);
    EXPECT_TRUE(books_->calls.empty());
    full.u32(1);
    deliver(full.bytes());
    ASSERT_EQ(books_->orders.size(), 1u);
    EXPECT_EQ(books_->orders[0].IsConditionLine, 1);
}

TEST_F(FuturesChannel, InstrumentQueryRepliesChangeNothing) {
    // The error 5 would be judged on other replies; for 3047 not even that happens.
    deliver(channelTestHeader(3047, 5, "x"));
    EXPECT_TRUE(books_->judged.empty());
    EXPECT_TRUE(books_->calls.empty());
}

TEST_F(FuturesChannel, ServerConnectedContinuesTheLoginOrTheSimulatedApplication) {
    Posts posts({topics::kNetTradeDisconnect, topics::kNetDisconnect});
    // Step 1 of the simulated application is waiting here, so the connected status moves it to 2
    // and asks for the account info without starting a login.
    books_->simStep = 1;
    deliver(W(3104).u16(1).take());
    EXPECT_EQ(books_->calls, (std::vector<std::string>{"getFutuInfo"}));
    EXPECT_EQ(books_->simStep, 2);

    books_->calls.clear();
    // With a login pending the status goes on with it, and no disconnect notice is posted.
    books_->pendingLogin = true;
    deliver(W(3104).u16(1).take());
    EXPECT_EQ(books_->calls, (std::vector<std::string>{"futuresLogin2", "firstDownloadFile"}));
    EXPECT_EQ(posts.count(topics::kNetTradeDisconnect), 0);

    books_->calls.clear();
    // Without one, the connection came back by itself: the login runs again, the account info is
    // fetched too, and the notice is posted once.
    books_->pendingLogin = false;
    deliver(W(3104).u16(1).take());
    EXPECT_EQ(books_->calls,
              (std::vector<std::string>{"futuresLogin2", "firstDownloadFile", "getFutuInfo"}));
    EXPECT_EQ(posts.count(topics::kNetTradeDisconnect), 1);

    // Status 24 blocks logins and posts the other notice, kNetDisconnect; 25 allows them again.
    deliver(W(3104).u16(24).take());
    EXPECT_FALSE(FuturesManager::GetInstance().allowLogin);
    EXPECT_EQ(posts.count(topics::kNetDisconnect), 1);
    deliver(W(3104).u16(25).take());
    EXPECT_TRUE(FuturesManager::GetInstance().allowLogin);

    // The server switch always posts the disconnect notice.
    books_->pendingLogin = true;
    deliver(W(22006).u16(1).take());
    EXPECT_EQ(posts.count(topics::kNetTradeDisconnect), 2);
}

TEST_F(FuturesChannel, ATradeAsksForPositionsAndFundsAgain) {
    // This push has no last flag, unlike the 3028 list, yet the books receive it as ":last"
    // because it stands alone. The calls must come in this order: the trade is stored before
    // positions and funds are asked for.
    W w(3502);
    w.u32(0).str("").str("T1").str("").str("rb2410").str("SHFE").u8('0').u8('0').u8('1');
    w.f64(3651).u32(1).str("09:00:01").str("20240102").i64(2).str("S").f64(0).f64(0).f64(0);
    deliver(w.bytes());
    EXPECT_EQ(books_->calls, (std::vector<std::string>{"addTradeData:last", "addTradePositioned",
                                                       "getPositionData", "getTotalData"}));
}

TEST_F(FuturesChannel, WithoutBooksRepliesAreLoggedAndDropped) {
    scope_.reset();
    // No books are installed in this window, so the handler has nowhere to pass the record. It
    // must still count it as received and return without reaching for them.
    engine::Engine::Scope bare(open("chart3", 2));
    W w(3028);
    w.u32(0).str("").u8(1);
    channelTestOrder(w);
    MsgPacket packet(nativeRecord(w.bytes(), SocketHelper::kFutuSocketId));
    HandleMsg::GetInstance().route(packet);
    EXPECT_EQ(HandleFuturesMetalMsg::GetInstance().received().count(), 1);
}

}  // namespace
}  // namespace quillon::futures_test
