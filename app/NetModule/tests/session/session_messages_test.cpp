// The gateway side of the session: the common header, the status and reply messages of the quote
// and user gateway, the result texts and the addresses of the login service.
#include <QCryptographicHash>

#include "app/DataBase/account/user_data.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/session/session_test_util.h"
#include "app/PCData/config.h"
#include "app/PCData/platform_data.h"
#include "app/generated/l10n/language_switch.h"
#include "app/packages/platform/target_platform.h"

namespace quillon::session_test {
namespace {

using sandbox::BodyWriter;

// The fixture opens a window with a known device id but starts no sandbox service. Incoming
// messages are built as records of the native socket library and handed straight to
// HandleMsg::route, and the tests then look at the posts, the shared socket states and the bytes
// of outgoing packets.
class MainWindow : public Windows {
  protected:
    void SetUp() override {
        scope_.emplace(open("main", 0));
        // A known device identifier: the one the preferences hold.
        UserDefault::SetStringForKey("web_uuid", "dev-42");
        // Has to follow the write of web_uuid, so that the device id in the packets is "dev-42"
        // and the expected bytes stay fixed.
        PlatformData::Init();
    }
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
    }
    // Wraps the opcode and its raw field bytes in a record as if it came from the given socket, by
    // default the quote socket 60002.
    MsgPacket received(int opcode, std::initializer_list<std::uint8_t> fields, int sender = 60002) {
        return MsgPacket(nativeRecord(message(opcode, fields), sender));
    }
    // Delivers a message synchronously, so its effects can be checked on the next line without
    // pumping events.
    void route(int opcode, std::initializer_list<std::uint8_t> fields = {}) {
        MsgPacket packet = received(opcode, fields);
        HandleMsg::GetInstance().route(packet);
    }

    // Optional so that a test can close the window and open it again, which stands for a restart
    // of the terminal.
    std::optional<engine::Engine::Scope> scope_;
};

// Lowest byte first, as on the wire: 100001 is 0x000186A1 and gives A1 86 01 00.
Bytes le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// The expected bytes are spelled out by hand here, so the layout is checked without relying on
// BodyWriter, which the other tests use.
TEST_F(MainWindow, TheGatewayLoginCarriesTheHeaderByteForByte) {
    HandleMsg& handler = HandleMsg::GetInstance();
    handler.m_strSession = "S1";
    UserData::GetInstance().setUserID(100001);
    UserData::GetInstance().setGuestID(500001);
    MsgPacket packet;
    packet.initSendMsg(21100);
    handler.buildGatewayMsg(packet);

    // Numbers are little-endian, 21100 being 0x526C and 3033 being 0x0BD9. A string is preceded by
    // its length in two bytes, so an empty one is 00 00.
    Bytes expected{0x6C, 0x52,                                 // 21100
                   0x02, 0x00, 'S',  '1',                      // session
                   0x07,                                       // platform type (Linux: other)
                   0x00, 0x00,                                 // empty text
                   0x06, 0x00, 'd',  'e', 'v', '-', '4', '2',  // device id
                   0xD9, 0x0B, 0x00, 0x00};                    // "UpdateVersion" 3033
    // The client number differs between windows, so it is read from the handler and spliced in
    // between the fixed parts.
    const Bytes random = le32(static_cast<std::uint32_t>(handler.m_iClientRandom));
    expected.insert(expected.end(), random.begin(), random.end());
    // The number 122 takes eight bytes, while both ids take four: 500001 is 0x0007A121 and is sent
    // as 21 A1 07 00.
    const Bytes tail{0x7A, 0,    0,    0,    0, 0, 0, 0,  // 122
                     0xA1, 0x86, 0x01, 0x00,              // user id 100001
                     0x21, 0xA1, 0x07, 0x00,              // guest id 500001
                     0x02};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(packet.getUint8Content(), expected);
}

// One state of the window and the platform byte expected for it; nullopt leaves the value unset in
// the window.
struct HeaderCase {
    const char* name;
    std::optional<std::string> session;
    std::optional<std::int64_t> userId;
    std::optional<std::int64_t> guestId;
    TargetPlatform::Kind platform;
    int platformType;
};

class GatewayHeader : public MainWindow, public ::testing::WithParamInterface<HeaderCase> {};

// The message's own field is written before buildGatewayMsg and is expected ahead of the session,
// so the header is appended to what the packet already holds.
TEST_P(GatewayHeader, FillsWhatTheWindowKnowsAndZeroForTheRest) {
    const HeaderCase& c = GetParam();
    TargetPlatform::GetInstance().setKind(c.platform);
    HandleMsg& handler = HandleMsg::GetInstance();
    handler.m_strSession = c.session;
    // An id is set only if the case has one, so that the missing ones show what an untouched
    // window sends.
    if (c.userId) UserData::GetInstance().setUserID(*c.userId);
    if (c.guestId) UserData::GetInstance().setGuestID(*c.guestId);
    MsgPacket packet;
    packet.initSendMsg(21105);
    packet.writeInt8(1);
    handler.buildGatewayMsg(packet);

    // Absent values keep their place in the layout: an empty string for the session and 0 for an
    // id. Leaving them out would shift the fields behind them.
    BodyWriter expected(21105);
    expected.u8(1)
        .str(c.session.value_or(""))
        .u8(static_cast<std::uint64_t>(c.platformType))
        .str("")
        .str("dev-42")
        .u32(3033)
        .u32(static_cast<std::uint32_t>(handler.m_iClientRandom))
        .i64(122)
        .u32(static_cast<std::uint64_t>(c.userId.value_or(0)))
        .u32(static_cast<std::uint64_t>(c.guestId.value_or(0)))
        .u8(2);
    EXPECT_EQ(packet.getUint8Content(), expected.bytes());
}

// Besides the missing values, the cases cover three platform bytes: 7 for Linux, 0 for Windows and
// 3 for macOS.
INSTANTIATE_TEST_SUITE_P(Session, GatewayHeader,
                         ::testing::Values(HeaderCase{"BeforeAnyLogin", std::nullopt, std::nullopt,
                                                      std::nullopt, TargetPlatform::Kind::linux, 7},
                                           HeaderCase{"VisitorWithoutUserId", "v-session",
                                                      std::nullopt, 500002,
                                                      TargetPlatform::Kind::windows, 0},
                                           HeaderCase{"User", "u-session", 100002, 500003,
                                                      TargetPlatform::Kind::macos, 3}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindow, TheClientNumberStaysForTheWindowAndStaysInRange) {
    const int number = HandleMsg::GetInstance().m_iClientRandom;
    EXPECT_GE(number, 0);
    // The bound is inclusive, so the largest number accepted is 100057.
    EXPECT_LE(number, 99998 + 59);
    MsgPacket first;
    HandleMsg::GetInstance().buildGatewayMsg(first);
    MsgPacket second;
    HandleMsg::GetInstance().buildGatewayMsg(second);
    // Two packets built one after the other are equal byte for byte, so the number is not drawn
    // again for each packet.
    EXPECT_EQ(first.getUint8Content(), second.getUint8Content());
}

// The result is signed because the reply carries a signed 16-bit code. The shown text stays empty
// for the accepted case, where no error is expected.
struct GatewayReplyCase {
    const char* name;
    std::int16_t result;
    bool connected;
    std::string shown;  // the error shown, if any
};

class GatewayLoginReply : public MainWindow,
                          public ::testing::WithParamInterface<GatewayReplyCase> {};

TEST_P(GatewayLoginReply, AcceptsOnOneAndShowsTheResultTextOtherwise) {
    const GatewayReplyCase& c = GetParam();
    Posts posts({topics::kNetConnectSuccess, topics::kLoginGatewayFail, topics::kAddRemindInfo,
                 topics::kShowLog});
    // Converted to unsigned before it is split into bytes, low byte first: -3 becomes 0xFFFD and
    // is sent as FD FF. The handler must read it back as -3, not as 65533.
    const auto result = static_cast<std::uint16_t>(c.result);
    route(21100, {static_cast<std::uint8_t>(result), static_cast<std::uint8_t>(result >> 8)});

    EXPECT_EQ(posts.count(topics::kNetConnectSuccess), c.connected ? 1 : 0);
    EXPECT_EQ(posts.logged("login gateway success"), c.connected);
    if (c.connected) {
        EXPECT_EQ(posts.count(topics::kLoginGatewayFail), 0);
        EXPECT_TRUE(posts.errors().empty());
    } else {
        // The post keeps the raw code even where the text falls back to the unknown error, so 300
        // is posted as 300.
        EXPECT_EQ(posts.lastAs<int>(topics::kLoginGatewayFail), c.result);
        // Comparing the whole list also rules out a second reminder for the same reply.
        EXPECT_EQ(posts.errors(), std::vector<std::string>{c.shown});
    }
}

// Only 1 is accepted. 13 and 15 have texts of their own, while -3 and 300 lie outside the table
// and must fold into the unknown text rather than index past it.
INSTANTIATE_TEST_SUITE_P(
    Session, GatewayLoginReply,
    ::testing::Values(GatewayReplyCase{"Accepted", 1, true, ""},
                      GatewayReplyCase{"CheckFailed", 13, false, "行情网关验证失败"},
                      GatewayReplyCase{"QuoteServerClosed", 15, false, "行情服务器已经关闭"},
                      GatewayReplyCase{"Negative", -3, false, "未知错误"},
                      GatewayReplyCase{"OutOfTable", 300, false, "未知错误"}),
    [](const auto& test) { return std::string(test.param.name); });

// One transition: the status reported by the library, the state before and after it, the number of
// disconnect posts, and whether the gateway login is sent.
struct StatusCase {
    const char* name;
    std::uint8_t status;
    SocketState before;
    SocketState after;
    int disconnects;
    bool sentLogin;
};

class QuoteSocketStatus : public MainWindow, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(QuoteSocketStatus, MovesTheStateAndAnswersTheHandshake) {
    const StatusCase& c = GetParam();
    Posts posts({topics::kNetDisconnect, topics::kShowLog});
    // The accessor returns a reference to the shared state, so the test can put the socket into
    // the state the case starts from.
    SocketHelper::m_eQuoteSocketState() = c.before;
    route(60002, {c.status, 0x00});
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), c.after);
    EXPECT_EQ(posts.count(topics::kNetDisconnect), c.disconnects);
    // The payload is read only if a post is expected; the other cases have none to read.
    if (c.disconnects) {
        EXPECT_EQ(posts.lastAs<bool>(topics::kNetDisconnect), false);
    }
    // The attempt to send the login is seen through its log line, as the test opens no connection
    // that could receive it.
    EXPECT_EQ(posts.logged("sendGatewayPacket"), c.sentLogin);
    EXPECT_TRUE(posts.logged("quote socket state:" + std::to_string(c.status)));
}

// Short names for the table below; the trade gateway tests use them too.
constexpr auto kClose = SocketState::eSocketState_close;
constexpr auto kConnecting = SocketState::eSocketState_connecting;
constexpr auto kConnected = SocketState::eSocketState_connected;

// Status 2 leaves the state alone and triggers the gateway login. Statuses 4 and 5 close the
// socket and post one disconnect, but a time-out on a socket already closed posts nothing, so one
// loss is not reported twice.
INSTANTIATE_TEST_SUITE_P(
    Session, QuoteSocketStatus,
    ::testing::Values(StatusCase{"Connected", 1, kConnecting, kConnected, 0, false},
                      StatusCase{"KeyReceived", 2, kConnected, kConnected, 0, true},
                      StatusCase{"Closed", 4, kConnected, kClose, 1, false},
                      StatusCase{"TimeOut", 5, kConnecting, kClose, 1, false},
                      StatusCase{"TimeOutAfterAClose", 5, kClose, kClose, 0, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindow, KickOutAndDisconnectArePostedForTheScreens) {
    Posts posts({topics::kLoginElseWhere, topics::kDisconnect});
    route(21105);
    route(21110, {0x34, 0x12});
    EXPECT_EQ(posts.count(topics::kLoginElseWhere), 1);
    // The code arrives low byte first, so 34 12 reads as 0x1234.
    EXPECT_EQ(posts.lastAs<int>(topics::kDisconnect), 0x1234);
}

TEST_F(MainWindow, LoginResultTextsFollowTheFixedTableWithUnknownCodesFolded) {
    // The texts follow the current language, so it is fixed before the lookups; 1 selects the
    // Simplified texts expected here.
    intl::applyLanguage(1);
    struct Case {
        int code;
        const char* text;
    };
    // The codes sit on both sides of the gaps in the table, such as 22 and 24 around 23. 0 and -5
    // check that values below the first entry also get the unknown text. 2 and 409 share one text.
    const Case cases[] = {
        {1, "登录成功"},
        {2, "账号或密码错误"},
        {22, "未知错误"},
        {23, "工商交易服务器已关闭"},
        {24, "未知错误"},
        {30, "未知错误"},
        {400, "未知错误"},
        {401, "授权失败"},
        {405, "未知错误"},
        {409, "账号或密码错误"},
        {410, "未知错误"},
        {500, "网络异常"},
        {502, "无法连接服务器"},
        {503, "未知错误"},
        {507, "您的操作过于频繁，请休息片刻再继续吧！"},
        {0, "未知错误"},
        {-5, "未知错误"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandleMsg::loginErrTip(c.code), c.text) << c.code;
}

// In English and Traditional the tables' texts; a code without a key of its own reads as the
// code of the same text, and one the Simplified table words otherwise keeps its fixed text.
TEST_F(MainWindow, LoginResultTextsReadInTheWindowsLanguage) {
    struct Case {
        int code;
        const char* english;
        const char* traditional;
    };
    // 405 and 0 have no text of their own and read as the unknown error, translated like the
    // others. 16 reads the same in both languages.
    const Case cases[] = {
        {2, "wrong account or password", "帳號或密碼錯誤"},
        {409, "wrong account or password", "帳號或密碼錯誤"},
        {403, "Old password is wrong", "舊密碼錯誤"},
        {405, "Unkown error.", "未知錯誤"},
        {0, "Unkown error.", "未知錯誤"},
        {6, "Failed to register.", "註冊失敗"},
        {16, "模拟交易服务器已经关闭", "模拟交易服务器已经关闭"},
    };
    intl::applyLanguage(0);
    for (const Case& c : cases)
        EXPECT_EQ(HandleMsg::loginErrTip(c.code), c.english) << c.code;
    // The same codes are looked up again after the switch, so a text kept from the first language
    // would be noticed.
    intl::applyLanguage(2);
    for (const Case& c : cases)
        EXPECT_EQ(HandleMsg::loginErrTip(c.code), c.traditional) << c.code;
}

TEST_F(MainWindow, ShowLoginErrTipShowsTheTextAsAnErrorReminder) {
    intl::applyLanguage(1);
    Posts posts({topics::kAddRemindInfo});
    HandleMsg::showLoginErrTip(4);
    EXPECT_EQ(posts.errors(), std::vector<std::string>{"短信验证码错误"});
}

// The raw answer and the message expected from it; an empty message means that nothing may be
// shown.
struct ErrorTextCase {
    const char* name;
    std::string text;
    std::string message;
};

class LoginErrorText : public MainWindow, public ::testing::WithParamInterface<ErrorTextCase> {};

TEST_P(LoginErrorText, TakesTheMessageOnlyFromAJsonObjectWithANonZeroStatus) {
    const ErrorTextCase& c = GetParam();
    Posts posts({topics::kAddRemindInfo});
    // The first method only extracts the message, while the second also shows it and returns
    // whether it did. Both run on the same text, yet just one reminder is expected, so the first
    // must not post.
    EXPECT_EQ(HandleMsg::getLoginErrMsg(c.text), c.message);
    EXPECT_EQ(HandleMsg::showLoginErrMsg(c.text), !c.message.empty());
    EXPECT_EQ(posts.errors(),
              c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
}

// A missing status counts as a failure, and only an explicit 0 suppresses the message. Text that
// is not JSON, or not an object, gives an empty message. In ByteCharacters, U+00E5 U+0086 U+00BB
// stand for the bytes E5 86 BB, the first character of the result; RealText must come through
// without that conversion.
INSTANTIATE_TEST_SUITE_P(
    Session, LoginErrorText,
    ::testing::Values(
        ErrorTextCase{"StatusZero", R"({"status":0,"message":"ignored"})", ""},
        ErrorTextCase{"WithStatus", R"({"status":5,"message":"frozen"})", "frozen"},
        ErrorTextCase{"WithoutStatus", R"({"message":"no status"})", "no status"},
        ErrorTextCase{"EmptyMessage", R"({"status":5,"message":""})", ""},
        ErrorTextCase{"NoMessage", R"({"status":5})", ""},
        ErrorTextCase{"NotJson", "Internal error", ""}, ErrorTextCase{"NotAnObject", "[1,2]", ""},
        // The message's characters are the UTF-8 bytes of "冻结".
        ErrorTextCase{"ByteCharacters",
                      R"({"status":5,"message":"\u00e5\u0086\u00bb\u00e7\u00bb\u0093"})", "冻结"},
        ErrorTextCase{"RealText", R"({"status":5,"message":"冻结"})", "冻结"}),
    [](const auto& test) { return std::string(test.param.name); });

// The addresses a window's services start on: the login service and the user data.
struct Addresses {
    std::string login;
    std::string userData;
    // Compares both addresses, so a test can check a whole pair at once.
    bool operator==(const Addresses&) const = default;
};

// Sets both login addresses on each call, so which one comes back depends on the switch alone,
// also after the window has been opened again.
Addresses addressesOfThisWindow() {
    Config& config = Config::GetInstance();
    config.set("Login", "https://login.example/");
    config.set("Userdata", "https://user.example/");
    config.set(HandleMsg::kDebugLoginKey, "https://login-test.example/");
    return {HandleMsg::GetLoginUrl("tokenLogin"), HandleMsg::GetUserDataUrl("all-download")};
}

TEST_F(MainWindow, TheTestSwitchMovesOnlyTheLoginRequestsAndOnlyFromTheNextStart) {
    const Addresses production = addressesOfThisWindow();
    EXPECT_EQ(production.login, "https://login.example/tokenLogin");
    EXPECT_FALSE(HandleMsg::IsDebugServer());

    // The about page's switch: this run keeps the services it started on, a reconnect included.
    UserDefault::SetBoolForKey("isDebugServer", true);
    // The stored value has changed but the answer has not: the switch is taken at the start of a
    // run, so one run cannot mix the two login services.
    EXPECT_FALSE(HandleMsg::IsDebugServer());
    EXPECT_EQ(addressesOfThisWindow(), production);

    // The next start reads the switch.
    UserDefault::flush();
    // Closing the window and opening it again plays the restart. The preference is flushed before
    // this so that the new run finds it.
    scope_.reset();
    scope_.emplace(open("main", 1));
    EXPECT_TRUE(HandleMsg::IsDebugServer());
    const Addresses test = addressesOfThisWindow();
    EXPECT_EQ(test.login, "https://login-test.example/tokenLogin");
    // The user data keeps its address; only the login address moves with the switch.
    EXPECT_EQ(test.userData, production.userData);
}

// Gives the digest as 32 lowercase hex characters, the form in which the bodies carry a password.
std::string md5(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

TEST_F(MainWindow, TheLoginBodiesListTheirFieldsInOrder) {
    // The version is part of the login bodies, so it is fixed before they are built.
    Config::GetInstance().set("AppShortVersion", "4.3.3");
    // The last argument is the visitor flag and lands in the byte after the version; the password
    // appears as its MD5 text.
    const Bytes login =
        HandleMsg::buildLoginBody("13800000000", "demo1234", "CN", 1).getUint8Content();
    EXPECT_EQ(login, BodyWriter()
                         .u8(7)
                         .str("13800000000")
                         .str(md5("demo1234"))
                         .str("linux")
                         .str("dev-42")
                         .str("4.3.3")
                         .u8(1)
                         .u8(1)
                         .u32(0)
                         .str("CN")
                         .bytes());
    // The token takes the place of the account and the password field stays as an empty string.
    // The body ends after the two flag bytes, without the number and the country code.
    EXPECT_EQ(HandleMsg::buildTokenLoginBody("tok").getUint8Content(), BodyWriter()
                                                                           .u8(7)
                                                                           .str("tok")
                                                                           .str("")
                                                                           .str("linux")
                                                                           .str("dev-42")
                                                                           .str("4.3.3")
                                                                           .u8(0)
                                                                           .u8(1)
                                                                           .bytes());
    // Both registration bodies start with 0 where the login bodies have 7.
    EXPECT_EQ(HandleMsg::buildFastRegisterBody().getUint8Content(),
              BodyWriter().u8(0).str("linux").str("dev-42").bytes());
    // An empty string stands between the password digest and the verification code; it has to be
    // sent, or the fields after it would be read one place too early.
    EXPECT_EQ(HandleMsg::buildRegisterBody("13900000000", "pw", "246810", "CN").getUint8Content(),
              BodyWriter()
                  .u8(0)
                  .str("13900000000")
                  .str(md5("pw"))
                  .str("")
                  .str("246810")
                  .str("linux")
                  .str("dev-42")
                  .str("CN")
                  .bytes());
}

struct Ipv6Case {
    const char* name;
    std::optional<std::string> configured;
    bool chosen;
};

class Ipv6Choice : public MainWindow, public ::testing::WithParamInterface<Ipv6Case> {};

TEST_P(Ipv6Choice, TakesTheConfiguredAddressOnlyWhenItLooksLikeOne) {
    const Ipv6Case& c = GetParam();
    // The key is removed rather than left alone, so the missing case does not depend on what the
    // configuration held before.
    if (c.configured)
        Config::GetInstance().set("Ipv6", *c.configured);
    else
        Config::GetInstance().remove("Ipv6");
    HandleMsg& handler = HandleMsg::GetInstance();
    // Preset so that a refusal has to clear the old address and not merely leave the field
    // untouched.
    handler.m_strIpv6 = "stale";
    EXPECT_EQ(handler.checkIPV6(), c.chosen);
    // An unset field and an empty string both count as no address.
    EXPECT_EQ(handler.m_strIpv6.value_or(""), c.chosen ? *c.configured : "");
}

// The host name contains "ipv6" and is still refused; the value has to look like an address.
INSTANTIATE_TEST_SUITE_P(Session, Ipv6Choice,
                         ::testing::Values(Ipv6Case{"HostName", "ipv6.quillon.example", false},
                                           Ipv6Case{"Address", "2001:db8::1", true},
                                           Ipv6Case{"Missing", std::nullopt, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindow, ATradeGatewayWithoutPortOnlyKeepsTheValues) {
    HandleMsg& handler = HandleMsg::GetInstance();
    handler.m_strTradeIp = "127.0.0.1";
    // With port 0 the values are handed to the link but no socket is opened.
    handler.m_iTradePort = 0;
    handler.m_strTradeToken = "trade-token";
    handler.connectTradeGateway();
    // A reference to the live link, so the checks after clear() see its new values.
    const TradeGatewayLink& link = HandleTradeMsg::GetInstance().gateway();
    EXPECT_EQ(link.host(), "127.0.0.1");
    EXPECT_EQ(link.token(), "trade-token");
    EXPECT_EQ(SocketHelper::m_eTradeSocketState(), kClose);
    // False means that there was no socket under this id to free.
    EXPECT_FALSE(SocketHelper::freeClientSocket(SocketHelper::kTradeSocketId));

    handler.clear();
    // Connecting again after clear() passes the emptied values on, so the link does not keep the
    // old host or token.
    handler.connectTradeGateway();
    EXPECT_EQ(link.host(), "");
    EXPECT_EQ(link.port(), 0);
    EXPECT_EQ(link.token(), "");
}

TEST_F(MainWindow, TradingGatewayConnectsCreateTheirSockets) {
    HandleMsg& handler = HandleMsg::GetInstance();
    handler.m_strTradeIp = "127.0.0.1";
    // A non-zero port is enough for the socket to be created. The state is checked straight after
    // the call, before events are pumped, so nothing needs to listen there.
    handler.m_iTradePort = 1;
    handler.connectTradeGateway();
    EXPECT_EQ(SocketHelper::m_eTradeSocketState(), kConnecting);
    // True proves that the socket existed, and the call also frees it for the tests that follow.
    EXPECT_TRUE(SocketHelper::freeClientSocket(SocketHelper::kTradeSocketId));

    // Filled beforehand to show that connectFutuGateway empties it.
    handler.m_strFutuWebIp = "futu-web.example";
    handler.connectFutuGateway("127.0.0.1", 1, "futu-token", "broker-9");
    EXPECT_EQ(handler.m_strFutuWebIp, "");
    EXPECT_EQ(HandleFuturesMetalMsg::GetInstance().gateway().token(), "futu-token");
    EXPECT_EQ(SocketHelper::m_eFutuSocketState(), kConnecting);
    EXPECT_TRUE(SocketHelper::freeClientSocket(SocketHelper::kFutuSocketId));
}

// Runs without the window fixture, since the names depend on the enum value alone. They include
// the type name and a dot.
TEST(ResultNames, AreTheTypeAndValueNames) {
    EXPECT_EQ(toString(OPResult::OP_RESULT_SUCCESS), "OPResult.OP_RESULT_SUCCESS");
    EXPECT_EQ(toString(OPResult::OP_RESULT_VERSION_MISMATCH),
              "OPResult.OP_RESULT_VERSION_MISMATCH");
    EXPECT_EQ(toString(SocketState::eSocketState_connected), "SocketState.eSocketState_connected");
}

}  // namespace
}  // namespace quillon::session_test
