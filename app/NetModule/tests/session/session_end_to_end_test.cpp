// The whole session road against the sandbox: the login service over HTTP, socket 60002 through
// the real socket library, the key handshake, the gateway login 21100 and a quote subscription
// whose pushes reach the quote handler.
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/session/session_test_util.h"
#include "app/PCData/config.h"
#include "app/PCData/platform_data.h"
#include "sandbox/gateway.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/services/session/session_service.h"

namespace quillon::session_test {
namespace {

using sandbox::BodyWriter;

// The fixture runs the sandbox services in the test's own process, and a login passes through them
// in turn: HTTP login, socket, key handshake, gateway login. The session and market services are
// built on the gateway, so they are created after it and dropped before it. If SetUp stops at its
// first assertion the optionals are still empty, and resetting an empty one in TearDown does
// nothing.
class EndToEnd : public Windows {
  protected:
    void SetUp() override {
        ASSERT_TRUE(http_.start());
        gateway_.emplace();
        session_.emplace(*gateway_);
        sandbox::MarketService::Settings market;
        // The price is given in millionths: 2345'670000 is 2345670000, which the terminal shows as
        // 2345.67.
        market.instruments = {{"XAU.GOODS", 10'000, 2345'670000, 0}};
        market_.emplace(*gateway_, market);
        // The port is read from the running gateway, so this has to follow gateway_.emplace().
        http_.login().setGateway("127.0.0.1", gateway_->port());
        http_.login().setBrokers("futu-tok", {{"9999", "180.0.0.1", 41205}});
        // As in the full sandbox: only sessions the login service gave out are taken.
        session_->setSessionCheck([this](const sandbox::GatewayHeader& header) {
            // The session is looked up together with both ids of the header, not by its text
            // alone.
            return http_.login().issuedSession(header.session, header.userId, header.guestId);
        });

        // The scope is opened before the configuration and the preferences are written, and before
        // a test uses the window's singletons.
        scope_.emplace(open("main", 0));
        Config::GetInstance().mergeDownloaded(http_.configOverride());
        // Stored before Init, so that the headers built later carry a known device id; the first
        // test expects "dev-e2e" in the gateway login.
        UserDefault::SetStringForKey("web_uuid", "dev-e2e");
        PlatformData::Init();
    }
    // The window closes first, while its services still exist; the gateway goes after the two
    // services that were built on it.
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
        market_.reset();
        session_.reset();
        gateway_.reset();
        http_.stop();
    }

    // Logs the demo account in and waits for the first post of `outcome`.
    bool logInAndWaitFor(const Posts& posts, TopicName outcome) {
        const auto& account = http_.login().settings();
        HandleMsg::GetInstance().requestLogin(account.demoAccount, account.demoPassword, "CN", 0);
        // The login is asynchronous, so its outcome is awaited by pumping events. The count must
        // be exactly 1: posts has to listen to the outcome already and must not hold an earlier
        // one. False means that 8 seconds passed without it.
        return engine::testing::pumpUntil([&] { return posts.count(outcome) == 1; },
                                          std::chrono::milliseconds(8000));
    }

    sandbox::HttpSandbox http_;
    std::optional<sandbox::Gateway> gateway_;
    std::optional<sandbox::SessionService> session_;
    std::optional<sandbox::MarketService> market_;
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(EndToEnd, PasswordLoginReachesTheGatewayAndQuotesFlow) {
    // Created before the request, so that no post of the login is missed. The two failure topics
    // are there to end the wait below.
    Posts posts({topics::kLoginSuccess, topics::kLoginFail, topics::kLoginNetError,
                 topics::kNetConnectSuccess, topics::kAdvQuote});
    HandleMsg& handler = HandleMsg::GetInstance();
    const auto& account = http_.login().settings();
    handler.requestLogin(account.demoAccount, account.demoPassword, "CN", 0);
    // A failure also ends the wait, so a refused login shows up at once in the two assertions
    // below instead of using up the 8 seconds.
    ASSERT_TRUE(engine::testing::pumpUntil(
        [&] {
            return posts.count(topics::kNetConnectSuccess) == 1 ||
                   posts.count(topics::kLoginFail) || posts.count(topics::kLoginNetError);
        },
        std::chrono::milliseconds(8000)));
    ASSERT_EQ(posts.count(topics::kLoginSuccess), 1);
    ASSERT_EQ(posts.count(topics::kNetConnectSuccess), 1);
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connected);

    // The login service saw the body the handler built, unscrambled.
    const auto requests = http_.login().received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "login");
    // The body is built again from the same arguments and compared whole, which works because it
    // holds nothing that changes from one call to the next.
    EXPECT_EQ(requests[0].plainBody,
              HandleMsg::buildLoginBody(account.demoAccount, account.demoPassword, "CN", 0)
                  .getUint8Content());

    // The gateway saw "KEY" in plain, then the session login transformed with its key.
    const auto received = gateway_->received();
    // At least two, since more packets may have arrived by now; the first two are indexed below.
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].wire, (Bytes{'K', 'E', 'Y'}));
    // The wire bytes are what was sent and the body is their decoded form, so a difference shows
    // that the packet was transformed.
    EXPECT_NE(received[1].wire, received[1].body);
    const UserData& user = UserData::GetInstance();
    // The id is dereferenced in the expected header, so the test must stop here if the login left
    // it unset.
    ASSERT_TRUE(user.getUserID());
    // The fields are written in wire order. The session, the client number and both ids come from
    // the live objects because they differ between runs; a missing guest id is sent as 0.
    const Bytes header = BodyWriter(21100)
                             .str(*handler.m_strSession)
                             .u8(7)
                             .str("")
                             .str("dev-e2e")
                             .u32(3033)
                             .u32(static_cast<std::uint32_t>(handler.m_iClientRandom))
                             .i64(122)
                             .u32(static_cast<std::uint64_t>(*user.getUserID()))
                             .u32(static_cast<std::uint64_t>(user.getGuestID().value_or(0)))
                             .u8(2)
                             .take();
    EXPECT_EQ(received[1].body, header);
    const auto logins = session_->logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins[0].header.complete);
    EXPECT_EQ(handler.m_strSession->size(), 16u);

    // A subscription of an instrument of the catalogue is answered with its quote, and every
    // step of the market pushes the next one.
    StockInfo& gold =
        StockData::GetInstance().addStock(std::make_unique<StockInfo>("XAU", "GOODS"));
    // The catalogue holds the instrument and is marked as loaded before the subscription is
    // requested.
    StockData::GetInstance().setLoaded(true);
    // The key joins the two names given to StockInfo with a dot and matches the instrument set up
    // in the sandbox market.
    handler.requestAdvQuote({"XAU.GOODS"});
    // The first quote is awaited before the market moves, so that the later count is exact.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return posts.count(topics::kAdvQuote) == 1; }));
    // The post carries a pointer to the catalogue's own object, not to a copy.
    EXPECT_EQ(posts.lastAs<StockInfo*>(topics::kAdvQuote), &gold);
    EXPECT_DOUBLE_EQ(gold.tAdvQuote->fPrice, 2345.67);
    for (int i = 0; i < 3; ++i)
        market_->step();
    // One quote from the subscription and one for each of the three steps make 4.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return posts.count(topics::kAdvQuote) == 4; }));
    // The market keeps its last price in millionths, hence the factor.
    EXPECT_DOUBLE_EQ(gold.tAdvQuote->fPrice, market_->quote("XAU.GOODS")->last * 0.000001);
}

// One call leads to two HTTP requests, the registration and then a login, before the gateway is
// reached.
TEST_F(EndToEnd, AVisitorRegistrationLogsInAsTheNewVisitor) {
    Posts posts({topics::kLoginSuccess, topics::kNetConnectSuccess});
    HandleMsg::GetInstance().requestFastRegister();
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return posts.count(topics::kNetConnectSuccess) == 1; },
                                   std::chrono::milliseconds(8000)));
    EXPECT_TRUE(UserData::GetInstance().isVisitor());
    const auto requests = http_.login().received();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "fast-register");
    EXPECT_EQ(requests[1].path, "login");
    // The login body ends with the visitor flag, 1, a uint32 0 and the empty country code.
    const Bytes& body = requests[1].plainBody;
    // Guards the iterator arithmetic below. The tail is 1 + 1 + 4 bytes plus the two length bytes
    // of the empty string, 8 in all.
    ASSERT_GE(body.size(), 8u);
    EXPECT_EQ(Bytes(body.end() - 8, body.end()), (Bytes{1, 1, 0, 0, 0, 0, 0, 0}));
}

// The gateway takes only the session the login gave this user; anything else is refused with
// its check-failed code, which the terminal shows as a failed gateway login.
TEST_F(EndToEnd, AGatewayLoginWithASessionNotGivenOutIsRefused) {
    Posts posts({topics::kNetConnectSuccess, topics::kLoginGatewayFail});
    HandleMsg& handler = HandleMsg::GetInstance();
    // A real login comes first: it opens the socket and yields the session that the last forgery
    // is made from.
    ASSERT_TRUE(logInAndWaitFor(posts, topics::kNetConnectSuccess));
    const std::string issued = *handler.m_strSession;
    // An unrelated text of the usual 16 characters, an empty one, and the real session shifted by
    // one character, which keeps its length.
    for (const std::string& forged :
         {std::string("0123456789abcdef"), std::string(), issued.substr(1) + "0"}) {
        SCOPED_TRACE(forged);
        // Counts start again in each round, so that the wait for 1 sees this round's answer.
        posts.clear();
        // The gateway login takes its session from this field, so changing it is enough to forge
        // one without another HTTP login.
        handler.m_strSession = forged;
        ASSERT_TRUE(handler.sendGatewayPacket());
        ASSERT_TRUE(engine::testing::pumpUntil(
            [&] { return posts.count(topics::kLoginGatewayFail) == 1; }));
        EXPECT_EQ(posts.lastAs<int>(topics::kLoginGatewayFail),
                  sandbox::SessionService::kSessionRefused);
        EXPECT_EQ(posts.count(topics::kNetConnectSuccess), 0);
    }
    // The session given out is still good on the same socket.
    posts.clear();
    handler.m_strSession = issued;
    ASSERT_TRUE(handler.sendGatewayPacket());
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return posts.count(topics::kNetConnectSuccess) == 1; }));
    EXPECT_EQ(posts.count(topics::kLoginGatewayFail), 0);
}

TEST_F(EndToEnd, TheGatewaysOwnMessagesReachTheScreensAndTheAnswersReachTheGateway) {
    Posts posts({topics::kNetConnectSuccess, topics::kLoginGatewayFail, topics::kLoginElseWhere,
                 topics::kDisconnect});
    // Set before the login, and it holds for one login: the second one below is accepted.
    session_->failNextLogin(14);
    HandleMsg& handler = HandleMsg::GetInstance();
    ASSERT_TRUE(logInAndWaitFor(posts, topics::kLoginGatewayFail));
    EXPECT_EQ(posts.lastAs<int>(topics::kLoginGatewayFail), 14);
    EXPECT_EQ(posts.count(topics::kNetConnectSuccess), 0);
    // The socket stays open: a second login on it is accepted.
    ASSERT_TRUE(handler.sendGatewayPacket());
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return posts.count(topics::kNetConnectSuccess) == 1; }));

    session_->pushLoginElsewhere();
    session_->pushDisconnect(3);
    // The disconnect was pushed last on the same connection, so once it is here the kick-out has
    // been handled too and can be checked without a wait.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return posts.count(topics::kDisconnect) == 1; }));
    EXPECT_EQ(posts.count(topics::kLoginElseWhere), 1);
    EXPECT_EQ(posts.lastAs<int>(topics::kDisconnect), 3);

    ASSERT_TRUE(handler.requestLoginElseWhere(true));
    ASSERT_TRUE(handler.requestSetUserFutuTradeFlag());
    ASSERT_TRUE(handler.requestSetUserIcbcmTradeFlag());
    // These requests bring no post to wait for, so the sandbox's own record is watched. The answer
    // was sent before both flags on the same socket, so it has arrived when they have.
    ASSERT_TRUE(waitFor([&] { return session_->tradeFlags().size() == 2; }));
    const auto answers = session_->elsewhereAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].loginHere, 1);
    EXPECT_TRUE(answers[0].header.complete);
    EXPECT_EQ(answers[0].header.clientNumber, static_cast<std::uint32_t>(handler.m_iClientRandom));
    const auto flags = session_->tradeFlags();
    // The records stand in the order of the requests: the first call sends the code 7, the second
    // the codes 6 and 4.
    EXPECT_EQ(flags[0].codes, (std::vector<std::uint8_t>{7}));
    EXPECT_EQ(flags[1].codes, (std::vector<std::uint8_t>{6, 4}));
    EXPECT_TRUE(flags[0].consistent);
    EXPECT_TRUE(flags[1].consistent);
}

TEST_F(EndToEnd, AClosedSocketIsReportedAndItsReconnectLogsInAgain) {
    Posts posts({topics::kNetConnectSuccess, topics::kNetDisconnect});
    std::vector<SocketState> states;
    const auto heard = NotifyCenter::GetInstance().observeRaw(
        topics::kNetDisconnect,
        [&](const NotifyData&) { states.push_back(SocketHelper::m_eQuoteSocketState()); });
    HandleMsg& handler = HandleMsg::GetInstance();
    handler.requestLogin(http_.login().settings().demoAccount,
                         http_.login().settings().demoPassword, "CN", 0);
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return posts.count(topics::kNetConnectSuccess) == 1; },
                                   std::chrono::milliseconds(8000)));
    gateway_->closeAll();
    // The library opens the connection again by itself; the handshake and the session login
    // run once more on the new connection.
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return posts.count(topics::kNetConnectSuccess) == 2; },
                                   std::chrono::milliseconds(8000)));
    // The posts are not cleared after the first login, so this covers the whole test: one close
    // gives one report.
    EXPECT_EQ(posts.count(topics::kNetDisconnect), 1);
    EXPECT_EQ(posts.lastAs<bool>(topics::kNetDisconnect), false);
    // The first login and the one made after the reconnect.
    EXPECT_EQ(session_->logins().size(), 2u);
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connected);
}

}  // namespace
}  // namespace quillon::session_test
