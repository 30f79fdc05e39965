// The bank precious-metal channel on records built as the socket library hands them over: the
// reply gate's judgement, the binary heads and tails around the JSON, the server-connected
// message and the order points' list.
#include <QFile>

#include "app/DataBase/trading/bank_records.h"
#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/session/session_test_util.h"
#include "app/NetModule/tests/trade/trade_test_books.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"

namespace quillon::trade_test {
namespace {

using session_test::Bytes;
using session_test::nativeRecord;
using session_test::Posts;
using W = sandbox::BodyWriter;

// Reads the trade log again from disk at each call, so a test sees the lines written up to that
// moment. If the file can't be opened the result is an empty string, and a search for an expected
// line then fails.
std::string bankTestTradeLog() {
    QFile file(QString::fromStdString(TradeLog::logFilePath()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// Fixture for bodies fed straight into the router, with no socket in between. The handler's
// effects are read back from three places: the calls recorded in books_, the notices caught by a
// Posts object and the trade log.
class BankChannel : public session_test::Windows {
  protected:
    // The window's scope comes first because the GetInstance() calls that follow are answered for
    // the window in scope. The recording books must be in place before the first deliver(), or
    // that call would not be recorded.
    void SetUp() override {
        scope_.emplace(open("main", 0));
        // The stored texts the tests compare are the Simplified Chinese ones.
        S::load(intl::supportedLocales()[1]);
        books_ = RecordingTradeBooks::install();
        TradeLog::Init();
    }
    // Undoes SetUp in reverse: the scope was built on what open() returned, so it ends before the
    // base class clears up.
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
    }
    // Wraps the body in a record from the trade socket and routes it at once. The tests read the
    // recorded calls on the next line without waiting, so the whole path from router to books must
    // finish inside this call.
    void deliver(const Bytes& body) {
        MsgPacket packet(nativeRecord(body, SocketHelper::kTradeSocketId));
        HandleMsg::GetInstance().route(packet);
    }
    // A reply with nothing around the JSON: the opcode, then one text. Bodies with bytes before or
    // after the text are written out in the tests themselves.
    static Bytes json(int opcode, const std::string& text) {
        return W(static_cast<std::uint16_t>(opcode)).str(text).take();
    }

    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<RecordingTradeBooks> books_;
};

// Unlike the simulated channel, whose count falls from 17 to 15 in a chart window, this table has
// the same size in both.
TEST_F(BankChannel, EveryWindowHoldsTheWholeTable) {
    EXPECT_EQ(HandleIcbcMetalMsg::GetInstance().handlerCount(), 69u);
    scope_.reset();
    engine::Engine::Scope chart(open("chart2", 2));
    EXPECT_EQ(HandleIcbcMetalMsg::GetInstance().handlerCount(), 69u);
}

// One reply and what the gate must make of it. The warnings are compared as a full list, so an
// empty list means that no warning may appear.
struct GateCase {
    const char* name;
    std::string text;
    bool accepted;
    std::vector<std::string> warnings;
    // A part of the application log line, for refusals the gate itself logs.
    std::string logged;
};

// GoogleTest finds a printer through the namespace of the printed type, so the template in
// session_test is not considered for this struct. Without this overload a failing case would be
// shown as raw bytes.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class BankGate : public BankChannel, public ::testing::WithParamInterface<GateCase> {};

// A refused reply still reaches the books, recorded as "balanceInfoCall:none", so there is exactly
// one call either way. What differs is whether the reply comes with it.
TEST_P(BankGate, AcceptsTheSuccessFormsAndRefusesTheOthers) {
    const GateCase& c = GetParam();
    // Opened before the delivery, since the notices go out while deliver() runs.
    Posts posts({topics::kAddRemindInfo, topics::kShowLog});
    deliver(json(4015, c.text));
    ASSERT_EQ(books_->calls.size(), 1u);
    EXPECT_EQ(books_->calls[0], c.accepted ? "balanceInfoCall" : "balanceInfoCall:none");
    EXPECT_EQ(posts.reminders(RemindType::warn), c.warnings);
    if (!c.logged.empty()) {
        EXPECT_TRUE(posts.logged(c.logged)) << c.logged;
    }
    const std::string log = bankTestTradeLog();
    if (c.accepted) {
        EXPECT_NE(log.find("工商回调成功: 4015"), std::string::npos) << log;
    }
}

// A code that is 0, null or absent passes, yet an empty object is refused although its code is
// absent too. The text "0" is not the number 0 and is refused. The warning is return_msg when
// there is one, otherwise a text built from the code, so -3 with a null message gives "错误码 -3". An
// empty body is refused without a warning.
INSTANTIATE_TEST_SUITE_P(
    Replies, BankGate,
    ::testing::Values(
        GateCase{"CodeZero", R"({"return_code":0})", true, {}, ""},
        GateCase{"CodeNull", R"({"return_code":null,"balance":5})", true, {}, ""},
        GateCase{"CodeAbsent", R"({"balance":5})", true, {}, ""},
        GateCase{
            "CodeWithoutMessage", R"({"return_code":5})", false, {"工商回调失败，错误码 5"}, ""},
        GateCase{"CodeWithNullMessage",
                 R"({"return_code":-3,"return_msg":null})",
                 false,
                 {"工商回调失败，错误码 -3"},
                 ""},
        GateCase{"CodeAsText",
                 R"({"return_code":"0","return_msg":"系统繁忙"})",
                 false,
                 {"系统繁忙"},
                 ""},
        GateCase{"CodeWithMessage",
                 R"({"return_code":5,"return_msg":"余额不足"})",
                 false,
                 {"余额不足"},
                 ""},
        GateCase{"EmptyObject", "{}", false, {"数据格式错误"}, ""},
        GateCase{"AList", "[1,2]", false, {"数据格式错误"}, "not an object"},
        GateCase{"AText", R"("ok")", false, {"数据格式错误"}, "not an object"},
        GateCase{"NotJson", "return_code=0", false, {"数据格式错误"}, "not JSON"},
        GateCase{"NotUtf8", "{\"a\":\"\xff\"}", false, {"数据格式错误"}, "not JSON"},
        GateCase{"EmptyText", "", false, {}, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The overlay is started by hand so that there is something to hide; the refused reply must end
// its timeout. The second delivery checks that an empty object has its own log line, which names
// the opcode.
TEST_F(BankChannel, AFailureWithAMessageIsLoggedAndHidesTheOverlay) {
    GlobalDialogs::ShowLoadingTime("下单", 2);
    deliver(json(4015, R"({"return_code":7,"return_msg":"未登录"})"));
    EXPECT_FALSE(GlobalDialogs::hasLoadingTimeout());
    EXPECT_NE(bankTestTradeLog().find("工商回调失败: 未登录, 4015"), std::string::npos);
    deliver(json(4018, "{}"));
    EXPECT_NE(bankTestTradeLog().find("BusinessManager::ErrJudge, 4018 json is null "),
              std::string::npos);
}

TEST_F(BankChannel, EveryRefusalHidesTheOverlay) {
    for (const char* text : {R"({"return_code":9})", "[1]", "not json", "{}"}) {
        // Shown anew for each text, because the refusal before it has already hidden the overlay.
        GlobalDialogs::ShowLoadingTime("撤单", 2);
        deliver(json(4501, text));
        EXPECT_FALSE(GlobalDialogs::hasLoadingTimeout()) << text;
    }
    EXPECT_NE(bankTestTradeLog().find("工商回调失败，错误码 9, 4501"), std::string::npos);
}

// Five bodies give four calls: the last one carries return_code 3 and is refused, so its tail byte
// reaches no book. The numbers in the recorded names are the head and tail bytes, which shows they
// were read from the right side of the JSON.
TEST_F(BankChannel, HeadsAndTailsFrameTheJson) {
    deliver(W(4012).u8(6).str(R"({"actual_row":0})").take());
    deliver(W(4524).u8(3).str(R"({"actual_row":0})").take());
    deliver(W(4502).str("Au(T+D)").u8(2).u8(2).u8(1).str(R"({"entrust_number":2})").take());
    deliver(W(4014).str(R"({"return_code":0})").u8(1).take());
    deliver(W(4051).str(R"({"return_code":3})").u8(0).take());
    EXPECT_EQ(books_->calls,
              (std::vector<std::string>{"addCommissionJ:6", "addCommissionJN:3",
                                        "spotDeferredCall:Au(T+D)/2/2/1", "onDiscrepancy:1"}));
    // The refused deposit still writes its line.
    const std::string log = bankTestTradeLog();
    EXPECT_NE(log.find("出入金操作回调 出金"), std::string::npos);
    EXPECT_NE(log.find("出入金操作回调 入金"), std::string::npos);
}

// Here a refusal leaves no trace in the books, unlike 4015 with its ":none" entry. Of the five
// replies two pass: 4506 with code 0, and 4060, which has fields but no code.
TEST_F(BankChannel, CardRepliesGoOnlyWithAnObject) {
    deliver(json(4021, ""));
    deliver(json(4022, R"({"return_code":1})"));
    deliver(json(4506, R"({"return_code":0})"));
    deliver(json(4507, R"({})"));
    deliver(json(4060, R"({"loss_and_profit_flag":1})"));
    EXPECT_EQ(books_->calls,
              (std::vector<std::string>{"electronicRechargecall1", "lossProfitFlagCall"}));
}

// The return_code 5 inside a row does not refuse the list, as the rows are not judged. An empty
// list is still handed on, while an empty text and a single object are not.
TEST_F(BankChannel, OrderPointsAreAListWithoutTheGate) {
    deliver(json(4053, ""));
    EXPECT_TRUE(books_->calls.empty());
    deliver(json(4053, "[]"));
    deliver(json(4053, R"([{"f":"M1","return_code":5}])"));
    ASSERT_EQ(books_->calls,
              (std::vector<std::string>{"addOrderPointDataJ", "addOrderPointDataJ"}));
    EXPECT_TRUE(books_->replies[0]->is_array());
    EXPECT_TRUE(books_->replies[0]->empty());
    Posts posts({topics::kShowLog});
    deliver(json(4053, R"({"f":"M1"})"));
    EXPECT_EQ(books_->calls.size(), 2u);
    EXPECT_TRUE(posts.logged("not a list"));
}

// Walks the connection through its states. Status 2 sets state 1 and posts neither notice, status
// 23 posts the disconnect, status 1 sets state 2 and starts the account query, and the accepted
// 4017 reply sets state 3.
TEST_F(BankChannel, TheServerConnectedStatusStartsTheAccountQuery) {
    HandleIcbcMetalMsg& handler = HandleIcbcMetalMsg::GetInstance();
    EXPECT_FALSE(handler.connectionState());
    Posts posts({topics::kNetTradeDisconnect, topics::kNetDisconnect});
    deliver(W(4200).u16(2).take());
    EXPECT_EQ(handler.connectionState(), 1);
    EXPECT_EQ(posts.total(), 0);
    EXPECT_TRUE(books_->calls.empty());
    deliver(W(4200).u16(23).take());
    EXPECT_EQ(posts.lastAs<bool>(topics::kNetDisconnect), true);
    deliver(W(4200).u16(1).take());
    EXPECT_EQ(handler.connectionState(), 2);
    EXPECT_EQ(books_->calls, (std::vector<std::string>{"initBusiness"}));
    EXPECT_EQ(posts.count(topics::kNetTradeDisconnect), 1);
    deliver(json(4017, R"({"open_account_flag":1})"));
    EXPECT_EQ(handler.connectionState(), 3);
    EXPECT_EQ(books_->calls.back(), "businessLoginDealWith");
    EXPECT_NE(bankTestTradeLog().find("工商连接 1"), std::string::npos);
}

// A body that ends too early differs from a refused one: not even "balanceInfoCall:none" is
// recorded. The bodies stop after the opcode, in the middle of the head, and at a text too short
// for its frame.
TEST_F(BankChannel, ABodyCutShortHandsNothingOn) {
    deliver(W(4012).take());
    deliver(W(4502).str("Au(T+D)").u8(1).take());
    deliver(W(4015).u16(40).str("{}").take());
    EXPECT_TRUE(books_->calls.empty());
}

// The expected byte is taken from PlatformData as well, so the test holds on whichever platform it
// runs.
TEST_F(BankChannel, TheBindLoginCarriesThePlatformType) {
    EXPECT_EQ(HandleIcbcMetalMsg::buildBindLogin().getUint8Content(),
              W(4017).u8(static_cast<std::uint64_t>(PlatformData::GetPlatformType())).take());
}

}  // namespace
}  // namespace quillon::trade_test
