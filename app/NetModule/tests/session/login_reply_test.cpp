// The replies of the login service as the handler reads them: bodies written and scrambled the
// way the service writes them, then handed over with their HTTP status.
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/session/session_test_util.h"
#include "sandbox/gateway.h"

#include <nlohmann/json.hpp>

namespace quillon::session_test {
namespace {

using sandbox::BodyWriter;

// One entry of the broker list that ends an accepted reply, written as the id, the address and a
// 16-bit port.
struct Broker {
    std::string id;
    std::string address;
    std::uint16_t port;
};

// A whole accepted reply; the fields a case changes are members.
struct AcceptedReply {
    std::int16_t status = 1;
    std::uint32_t guestId = 500001;
    std::uint32_t userId = 100001;
    std::string session = "sess-1";
    std::string gatewayIp = "127.0.0.1";
    // Port 1 is enough for a reply to count as having a gateway, because the handler turns away 0.
    // A test that waits for the connection has to put in the port of a running gateway.
    std::uint16_t gatewayPort = 1;
    std::string tradeToken = "trade-tok";
    std::string tradeIp = "10.0.0.2";
    std::uint16_t tradePort = 7001;
    std::uint8_t visitor = 0;
    std::string token = "login-token";
    std::string avatar = "https://img.example/a.png";
    std::string userName = "张三";  // travels as its UTF-8 bytes
    std::uint8_t vipKind = 2;
    std::uint32_t vipLevel = 5;
    std::string vipExpiration = "2030-01-01";
    std::string futuToken = "futu-tok";
    std::vector<Broker> brokers{{"9999", "180.0.0.1", 41205}, {"8888", "180.0.0.2", 41206}};

    // Writes the fields in the order in which the handler reads them, so moving one shifts
    // everything behind it. The broker list comes last, behind a 16-bit count.
    Bytes bytes() const {
        BodyWriter w;
        w.u16(static_cast<std::uint16_t>(status))
            .u32(guestId)
            .u32(userId)
            .str(session)
            .str(gatewayIp)
            .u16(gatewayPort)
            .str(tradeToken)
            .str(tradeIp)
            .u16(tradePort)
            .u8(visitor)
            .str(token)
            .str(avatar)
            .str(userName)
            .u8(vipKind)
            .u32(vipLevel)
            .str(vipExpiration)
            .str(futuToken)
            .u16(brokers.size());
        for (const Broker& b : brokers)
            w.str(b.id).str(b.address).u16(b.port);
        // unscrambleBody gets nothing but the body, so the scrambled form carries what is needed
        // to undo it, and the number passed here can differ from call to call.
        return sandbox::scrambleBody(w.take(), 1700001234);
    }
};

// A refusal is the status and one text, with none of the accepted fields. The text may be JSON or
// plain, and the handler has to cope with both.
Bytes failureReply(std::int16_t status, const std::string& text) {
    return sandbox::scrambleBody(
        BodyWriter().u16(static_cast<std::uint16_t>(status)).str(text).take(), 987654321);
}

// Holds the main window current, so the handler, the user record and the recorder of posts all
// belong to the same window.
class LoginReply : public Windows {
  protected:
    void SetUp() override { scope_.emplace(open("main", 0)); }
    void TearDown() override {
        // The scope must end before the base class deletes the engine behind it.
        scope_.reset();
        Windows::TearDown();
    }
    std::optional<engine::Engine::Scope> scope_;
};

// The parameter is the status in the reply's body, not the HTTP status, which is 200 in these
// tests.
class AcceptedStatus : public LoginReply, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(AcceptedStatus, FillsTheUserRecordNamesTheBrokersAndConnectsTheGateway) {
    sandbox::GatewaySettings settings;
    // A running gateway lets the test see that the login really opens a connection; the reply is
    // given its port below.
    sandbox::Gateway gateway(settings);
    AcceptedReply reply;
    reply.status = GetParam();
    reply.gatewayPort = gateway.port();
    UserData& user = UserData::GetInstance();
    user.setAccount("13800000000");
    user.setCountryCode("CN");
    // Starts above zero, so that the 0 expected after the login proves a reset.
    user.setLoginFailTime(3);
    Posts posts({topics::kLoginSuccess, topics::kLoginFail, topics::kShowLog});

    HandleMsg& handler = HandleMsg::GetInstance();
    handler.handleLogin(0, 200, reply.bytes());

    EXPECT_EQ(posts.count(topics::kLoginSuccess), 1);
    EXPECT_EQ(posts.count(topics::kLoginFail), 0);
    EXPECT_EQ(user.getGuestID(), 500001);
    EXPECT_EQ(user.getUserID(), 100001);
    EXPECT_FALSE(user.isVisitor());
    EXPECT_EQ(user.getToken(), "login-token");
    EXPECT_EQ(user.getHeadUrl(), "https://img.example/a.png");
    EXPECT_EQ(user.getUserName(), "张三");
    EXPECT_EQ(user.getVipType(), 2);
    // Kind 2 makes the user super and not vip: the two flags exclude each other for this value, so
    // one cannot stand in for the other.
    EXPECT_FALSE(user.isVip());
    EXPECT_TRUE(user.isSuper());
    EXPECT_EQ(user.getVipLevel(), 5);
    EXPECT_EQ(user.getVipExpiration(), "2030-01-01");
    EXPECT_EQ(user.getLoginFailTime(), 0);

    EXPECT_EQ(handler.m_strSession, "sess-1");
    EXPECT_EQ(handler.m_strTradeToken, "trade-tok");
    EXPECT_EQ(handler.m_strTradeIp, "10.0.0.2");
    EXPECT_EQ(handler.m_iTradePort, 7001);

    // The second broker is looked up, which shows that reading goes on past the first entry. Its
    // token is the reply's single futuToken; the entries carry none of their own.
    const auto front = FuturesManager::GetInstance().brokerFront("8888");
    ASSERT_TRUE(front);
    EXPECT_EQ(front->address, "180.0.0.2");
    EXPECT_EQ(front->port, 41206);
    EXPECT_EQ(front->token, "futu-tok");
    EXPECT_TRUE(FuturesManager::GetInstance().brokerFront("9999"));

    EXPECT_TRUE(posts.logged("login 500001, 100001"));
    // The handler starts the connection and returns without waiting, so the state is still
    // connecting here, and the gateway's acceptance has to be waited for.
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connecting);
    EXPECT_TRUE(waitFor([&] { return gateway.acceptedCount() == 1; }));
    // Nothing secret reaches the log.
    for (const std::string& line : posts.logLines()) {
        EXPECT_EQ(line.find("login-token"), std::string::npos) << line;
        EXPECT_EQ(line.find("sess-1"), std::string::npos) << line;
    }
}

// Statuses 1 and 16 must have exactly the same effect.
INSTANTIATE_TEST_SUITE_P(Login, AcceptedStatus, ::testing::Values(1, 16));

TEST_F(LoginReply, TheAccountIsRememberedButNoCredentialIsWrittenInClear) {
    AcceptedReply reply;
    reply.gatewayPort = 1;
    UserData::GetInstance().setAccount("13800000000");
    UserData::GetInstance().setCountryCode("HK");
    HandleMsg::GetInstance().handleLogin(0, 200, reply.bytes());
    EXPECT_EQ(UserDefault::GetStringForKey("account"), "13800000000");
    EXPECT_EQ(UserDefault::GetStringForKey("country_code"), "HK");
    // The default passed is true, so reading false proves that the value was written.
    EXPECT_FALSE(UserDefault::GetBoolForKey("Visitor_Users", true));
    EXPECT_EQ(UserDefault::GetStringForKey("xtoken"), "");

    // From here on the reply marks a visitor, whose account is kept under a key of its own.
    reply.visitor = 1;
    UserData::GetInstance().setAccount("v123");
    // Set so that the check of fast-password at the end has something to catch if the handler
    // wrote it out.
    UserData::GetInstance().setPassword("visitor-password");
    // A refused visitor login leaves the account the next start uses as it was.
    HandleMsg::GetInstance().handleLogin(0, 200, failureReply(2, "账号异常"));
    // Still the false that the first login stored: the visitor flag changes when a login is
    // accepted, not when it is tried.
    EXPECT_FALSE(UserDefault::GetBoolForKey("Visitor_Users", true));
    HandleMsg::GetInstance().handleLogin(0, 200, reply.bytes());
    EXPECT_TRUE(UserData::GetInstance().isVisitor());
    EXPECT_EQ(UserDefault::GetStringForKey("fast-account"), "v123");
    EXPECT_TRUE(UserDefault::GetBoolForKey("Visitor_Users"));
    EXPECT_EQ(UserDefault::GetStringForKey("fast-password"), "");
}

// Either part of the gateway's address is enough to fail the login: one case has a port without an
// address, the other an address with port 0.
struct NoGatewayCase {
    const char* name;
    std::string gatewayIp;
    std::uint16_t gatewayPort;
};

class NoGateway : public LoginReply, public ::testing::WithParamInterface<NoGatewayCase> {};

TEST_P(NoGateway, AnAcceptedReplyWithoutAGatewayEndsInLoginFail) {
    AcceptedReply reply;
    reply.gatewayIp = GetParam().gatewayIp;
    reply.gatewayPort = GetParam().gatewayPort;
    Posts posts({topics::kLoginSuccess, topics::kLoginFail, topics::kAddRemindInfo});
    HandleMsg& handler = HandleMsg::GetInstance();
    handler.handleLogin(0, 200, reply.bytes());

    // The reply's status is still 1, yet a login without a gateway must not be announced as a
    // success; the same text goes to the login page and to the reminder.
    EXPECT_EQ(posts.count(topics::kLoginSuccess), 0);
    EXPECT_EQ(posts.lastAs<std::string>(topics::kLoginFail), "行情网关已经关闭");
    EXPECT_EQ(posts.errors(), std::vector<std::string>{"行情网关已经关闭"});
    // The session fields are kept, the user record and the sockets are left alone.
    EXPECT_EQ(handler.m_strSession, "sess-1");
    EXPECT_EQ(handler.m_iTradePort, 7001);
    EXPECT_FALSE(UserData::GetInstance().getUserID());
    EXPECT_EQ(UserData::GetInstance().getToken(), "");
    // The reply did list this broker, so its absence shows that the handler stopped before it
    // reached the broker list.
    EXPECT_FALSE(FuturesManager::GetInstance().brokerFront("9999"));
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_close);
}

INSTANTIATE_TEST_SUITE_P(Login, NoGateway,
                         ::testing::Values(NoGatewayCase{"NoAddress", "", 41200},
                                           NoGatewayCase{"NoPort", "127.0.0.1", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(LoginReply, ADamagedBrokerListStillLogsIn) {
    AcceptedReply reply;
    reply.brokers = {{"9999", "180.0.0.1", 41205}};
    // The damage has to be done to the plain bytes, so the body is unscrambled, edited and
    // scrambled again.
    Bytes plain = sandbox::unscrambleBody(reply.bytes());
    // The count announces three brokers; the second is cut inside its address.
    const std::size_t countAt = plain.size() - (2 + 4 + 2 + 9 + 2) - 2;
    plain[countAt] = 3;
    // The second entry has the complete id 7777, then an address said to be 0x30 = 48 bytes long
    // of which a single byte follows.
    plain.insert(plain.end(), {0x04, 0x00, '7', '7', '7', '7', 0x30, 0x00, 'x'});
    Posts posts({topics::kLoginSuccess});
    HandleMsg::GetInstance().handleLogin(0, 200, sandbox::scrambleBody(plain, 42));
    EXPECT_EQ(posts.count(topics::kLoginSuccess), 1);
    // The broker read before the damage is kept, the cut one is dropped, and the login succeeds
    // either way.
    EXPECT_TRUE(FuturesManager::GetInstance().brokerFront("9999"));
    EXPECT_FALSE(FuturesManager::GetInstance().brokerFront("7777"));
}

// One refused login. The tag is handleLogin's first argument and status is the one in the body;
// shown lists the error reminders expected, and failCount is the counter's value after a start of
// 1.
struct FailureCase {
    const char* name;
    int tag;
    int httpStatus;
    std::int16_t status;
    std::string errorText;
    std::vector<std::string> shown;
    bool loginFail;
    bool expire;
    int failCount;
};

class LoginFailure : public LoginReply, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoginFailure, ShowsTheReasonAndTellsTheLoginPage) {
    const FailureCase& c = GetParam();
    // With a start of 1, a result of 2 means that the failure was counted and 1 that it was not.
    UserData::GetInstance().setLoginFailTime(1);
    Posts posts(
        {topics::kLoginSuccess, topics::kLoginFail, topics::kLoginExpire, topics::kAddRemindInfo});
    HandleMsg::GetInstance().handleLogin(c.tag, c.httpStatus, failureReply(c.status, c.errorText));

    EXPECT_EQ(posts.count(topics::kLoginSuccess), 0);
    EXPECT_EQ(posts.errors(), c.shown);
    EXPECT_EQ(posts.count(topics::kLoginFail), c.loginFail ? 1 : 0);
    if (c.loginFail) {
        // The login page gets the text as the service sent it, JSON included, while the reminder
        // shows the message taken out of it or the code's own text.
        EXPECT_EQ(posts.lastAs<std::string>(topics::kLoginFail), c.errorText);
    }
    EXPECT_EQ(posts.count(topics::kLoginExpire), c.expire ? 1 : 0);
    EXPECT_EQ(UserData::GetInstance().getLoginFailTime(), c.failCount);
}

// A JSON text with a status other than 0 has its message shown. With status 0, or when the text is
// not JSON, the text belonging to the body's status is shown: 2 and 30 have different ones. Tag 1
// turns the same refusal into kLoginExpire, with no reminder and no count, and HTTP 500 has no
// effect at all.
INSTANTIATE_TEST_SUITE_P(
    Login, LoginFailure,
    ::testing::Values(
        FailureCase{"StatusZeroShowsTheCodeText",
                    0,
                    200,
                    2,
                    R"({"status":0,"message":"x"})",
                    {"账号或密码错误"},
                    true,
                    false,
                    2},
        FailureCase{"MessageShownInsteadOfTheCode",
                    0,
                    200,
                    2,
                    R"({"status":5,"message":"账号已冻结"})",
                    {"账号已冻结"},
                    true,
                    false,
                    2},
        FailureCase{"PlainTextFallsBackToTheCode",
                    0,
                    200,
                    30,
                    "service down",
                    {"未知错误"},
                    true,
                    false,
                    2},
        FailureCase{
            "TokenRefused", 1, 200, 2, R"({"status":5,"message":"expired"})", {}, false, true, 1},
        FailureCase{"HttpErrorIsIgnored", 0, 500, 2, "x", {}, false, false, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LoginReply, RegistrationRepliesArePostedWithFlagAndMessage) {
    Posts posts({topics::kRegister, topics::kAddRemindInfo});
    HandleMsg& handler = HandleMsg::GetInstance();
    // The first 200 is the HTTP status and the second the body's own, which marks success here.
    // The body has no text behind it, and that must not count as damage.
    handler.handleRegister(200, sandbox::scrambleBody(BodyWriter().u16(200).take(), 77));
    const auto accepted = posts.lastAs<nlohmann::ordered_json>(topics::kRegister);
    ASSERT_TRUE(accepted);
    // An accepted registration is posted with flag 1, not with the 200 it came with. The dump is
    // compared as text, which works because ordered_json keeps the keys in the order of insertion.
    EXPECT_EQ(accepted->dump(), R"({"flag":1,"msg":""})");
    EXPECT_TRUE(posts.errors().empty());

    const std::string text = R"({"status":5,"message":"registered already"})";
    handler.handleRegister(200, failureReply(5, text));
    const auto refused = posts.lastAs<nlohmann::ordered_json>(topics::kRegister);
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["flag"], 5);
    // The page receives the whole JSON text, while the reminder shows just the message inside it.
    EXPECT_EQ((*refused)["msg"], text);
    EXPECT_EQ(posts.errors(), std::vector<std::string>{"registered already"});

    // An HTTP error posts nothing, so the count stays at the two replies before it.
    handler.handleRegister(404, {});
    EXPECT_EQ(posts.count(topics::kRegister), 2);
}

TEST_F(LoginReply, ARefusedVisitorRegistrationDispatchesItsStatus) {
    Posts posts({topics::kAddRemindInfo});
    // Declared before the subscription, so it outlives the listener that writes to it.
    std::optional<int> status;
    const auto subscription = EventDispatch::GetInstance()
                                  .getStream<int>(EventCode::fastRegister)
                                  .listen([&](const std::optional<int>& value) { status = value; });
    HandleMsg::GetInstance().handleFastRegister(200, failureReply(19, "busy"));
    // The value comes through the event stream, so events are run until the listener has it;
    // reading status without this could find it empty.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return status.has_value(); }));
    EXPECT_EQ(*status, 19);
    // "busy" is not JSON, so the reminder shows the text that belongs to status 19.
    EXPECT_EQ(posts.errors(), std::vector<std::string>{"数据库繁忙"});
}

}  // namespace
}  // namespace quillon::session_test
