/*
 * Drives the login routes over real HTTP on a local server and checks the binary replies field by
 * field. A test builds a plain body with one of the writer helpers, the fixture scrambles and
 * posts it, and the reply is unscrambled and read back in the same field order. Tests that use the
 * fixture share one server and one LoginService for the length of a test, so accounts, tokens and
 * planned failures carry over from one post to the next. Two later tests start servers of their
 * own, one to join login with the user centre and one to hold replies. The last test checks the
 * text writer alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "sandbox/services/body.h"
#include "sandbox/services/http/digest.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/http/login_service.h"
#include "sandbox/services/profile/profile_service.h"

namespace quillon::sandbox {
namespace {

// A request that got no HTTP answer leaves http at 0, which no expected status matches.
struct Reply {
    int http = 0;
    std::vector<std::uint8_t> plain;
};

// The members stand in the order the fields have on the wire. complete stays false until a whole
// body has been read with nothing left over.
struct LoginReply {
    std::int16_t status = 0;
    std::uint32_t guestId = 0, userId = 0;
    std::string session, gatewayHost;
    std::uint16_t gatewayPort = 0;
    std::string tradeToken, tradeHost;
    std::uint16_t tradePort = 0;
    std::uint8_t visitor = 0;
    std::string token, avatar, userName;
    std::uint8_t vipKind = 0;
    std::uint32_t vipLevel = 0;
    std::string vipExpiry, futuresToken;
    std::vector<LoginService::Broker> brokers;
    bool complete = false;
};

// Reads a successful login or token login. A failure body has the same leading status but then a
// single text, so after a refusal only status means anything here, and readFailure is the one to
// use for the text.
LoginReply readLoginReply(const std::vector<std::uint8_t>& plain) {
    BodyReader r(plain);
    LoginReply l;
    l.status = static_cast<std::int16_t>(r.u16());
    l.guestId = static_cast<std::uint32_t>(r.u32());
    l.userId = static_cast<std::uint32_t>(r.u32());
    l.session = r.str();
    l.gatewayHost = r.str();
    l.gatewayPort = static_cast<std::uint16_t>(r.u16());
    l.tradeToken = r.str();
    l.tradeHost = r.str();
    l.tradePort = static_cast<std::uint16_t>(r.u16());
    l.visitor = static_cast<std::uint8_t>(r.u8());
    l.token = r.str();
    l.avatar = r.str();
    l.userName = r.str();
    l.vipKind = static_cast<std::uint8_t>(r.u8());
    l.vipLevel = static_cast<std::uint32_t>(r.u32());
    l.vipExpiry = r.str();
    l.futuresToken = r.str();
    // The broker list is a 16-bit count followed by that many entries, each an id, a host and a
    // 16-bit port. A count of 0 ends the body right here.
    const auto n = r.u16();
    for (std::uint64_t i = 0; i < n; ++i) {
        LoginService::Broker b;
        b.brokerId = r.str();
        b.host = r.str();
        b.port = static_cast<std::uint16_t>(r.u16());
        l.brokers.push_back(b);
    }
    // Both halves are needed: the first covers reads that went wrong, the second catches bytes the
    // service wrote beyond the fields known here.
    l.complete = r.ok() && r.remaining() == 0;
    return l;
}

// A failure reply: status, then one text.
std::pair<std::int16_t, std::string> readFailure(const std::vector<std::uint8_t>& plain) {
    BodyReader r(plain);
    const auto status = static_cast<std::int16_t>(r.u16());
    std::string text = r.str();
    // This has to be an EXPECT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(r.ok() && r.remaining() == 0);
    return {status, text};
}

// The password travels as its MD5 in hex, not as typed. Field order and widths must match what the
// login route reads, since the body carries no field names and a shifted field is read as
// something else.
std::vector<std::uint8_t> loginBody(const std::string& account, const std::string& password,
                                    int visitor = 0) {
    BodyWriter w;
    w.u8(0).str(account).str(md5Hex(password)).str("windows").str("device-1").str("4.3.3");
    w.u8(visitor).u8(1).u32(0).str("CN");
    return w.take();
}

// The token takes the place of the account and password. Unlike loginBody this ends after two flag
// bytes, with no number and no country text.
std::vector<std::uint8_t> tokenBody(const std::string& token) {
    BodyWriter w;
    w.u8(0).str(token).str("").str("windows").str("device-1").str("4.3.3").u8(0).u8(1);
    return w.take();
}

// The password is hashed just as in loginBody, so an account registered here can log in with the
// same typed password.
std::vector<std::uint8_t> registerBody(const std::string& account, const std::string& password,
                                       const std::string& code) {
    BodyWriter w;
    w.u8(0).str(account).str(md5Hex(password)).str("").str(code).str("windows").str("device-1");
    w.str("CN");
    return w.take();
}

class LoginServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Routes go onto the server before it starts. The ASSERT then stops a test whose server
        // did not come up before its body runs.
        login.mount(services.server());
        ASSERT_TRUE(services.start());
    }

    // Sends one plain body to a route below /login/ and hands back the HTTP status with the
    // unscrambled reply. plain is taken by value, so a caller can keep its own copy to compare
    // against later.
    Reply post(const std::string& path, std::vector<std::uint8_t> plain) {
        httplib::Client client(services.baseUrl());
        // The number is fixed so that the wire bytes can be rebuilt: KeepsEachRequestUnscrambled
        // scrambles the same body with it and expects identical bytes.
        const std::vector<std::uint8_t> wire = scrambleBody(std::move(plain), 1702345678);
        auto reply = client.Post(("/login/" + path).c_str(), std::string(wire.begin(), wire.end()),
                                 "application/octet-stream");
        if (!reply) return {};
        // The span only points into reply->body, so reply has to stay alive until unscrambleBody
        // has returned.
        const std::span<const std::uint8_t> body(
            reinterpret_cast<const std::uint8_t*>(reply->body.data()), reply->body.size());
        return {reply->status, unscrambleBody(body)};
    }

    HttpServices services;
    LoginService login;
};

TEST_F(LoginServiceTest, DemoLoginNamesTheGatewaysAndBrokersItWasGiven) {
    // These setters run after SetUp has started the server, so the test also shows that a login
    // picks up values set while the server is running.
    login.setGateway("127.0.0.1", 17001);
    login.setTradeGateway("10.1.2.3", 17002, "trade-token");
    login.setBrokers("futures-token", {{"9999", "127.0.0.1", 17003}, {"8888", "host.b", 17004}});
    const Reply reply = post("login", loginBody("13800000000", "demo1234"));
    ASSERT_EQ(reply.http, 200);
    const LoginReply l = readLoginReply(reply.plain);
    EXPECT_TRUE(l.complete);
    EXPECT_EQ(l.status, 1);
    EXPECT_GT(l.userId, 0u);
    // An ordinary login fills userId and leaves guestId at 0. The visitor test further down
    // expects exactly the reverse.
    EXPECT_EQ(l.guestId, 0u);
    EXPECT_EQ(l.session.size(), 16u);
    EXPECT_EQ(l.gatewayHost, "127.0.0.1");
    EXPECT_EQ(l.gatewayPort, 17001);
    EXPECT_EQ(l.tradeToken, "trade-token");
    EXPECT_EQ(l.tradeHost, "10.1.2.3");
    EXPECT_EQ(l.tradePort, 17002);
    EXPECT_EQ(l.visitor, 0);
    EXPECT_EQ(l.token.size(), 32u);
    // The name ends in the last four digits of the account: 13800000000 gives 0000, and
    // 13700001111 in the next test gives 1111.
    EXPECT_EQ(l.userName, "用户0000");
    EXPECT_EQ(l.futuresToken, "futures-token");
    ASSERT_EQ(l.brokers.size(), 2u);
    EXPECT_EQ(l.brokers[1].brokerId, "8888");
    EXPECT_EQ(l.brokers[1].host, "host.b");
    EXPECT_EQ(l.brokers[1].port, 17004);
    // The service remembers the token it has just handed out, under the account that logged in.
    EXPECT_EQ(login.tokenOf("13800000000"), l.token);
}

TEST_F(LoginServiceTest, TheSecondAccountTradesWithTokensOfItsOwn) {
    login.setTradeGateway("127.0.0.1", 17002, "trade-token");
    login.setBrokers("futu-token", {{"9999", "127.0.0.1", 17003}});
    // Both logins must succeed before their tokens are compared, hence the ASSERTs on status
    // below; two failed replies would make the comparisons meaningless.
    const LoginReply demo =
        readLoginReply(post("login", loginBody("13800000000", "demo1234")).plain);
    const LoginReply second =
        readLoginReply(post("login", loginBody("13700001111", "demo5678")).plain);
    ASSERT_EQ(demo.status, 1);
    ASSERT_EQ(second.status, 1);
    EXPECT_NE(second.userId, demo.userId);
    EXPECT_EQ(second.userName, "用户1111");
    // The demo account gets the configured trade token unchanged, while the second account gets a
    // different one. The lookups then have to lead from each token back to its own user.
    EXPECT_EQ(demo.tradeToken, "trade-token");
    EXPECT_NE(second.tradeToken, demo.tradeToken);
    EXPECT_EQ(login.userOfTradeToken(demo.tradeToken), demo.userId);
    EXPECT_EQ(login.userOfTradeToken(second.tradeToken), second.userId);
    EXPECT_NE(second.futuresToken, demo.futuresToken);
    EXPECT_EQ(login.userOfFuturesToken(second.futuresToken), second.userId);
    // Its next login keeps the token; one no login gave out names nobody.
    EXPECT_EQ(readLoginReply(post("login", loginBody("13700001111", "demo5678")).plain).tradeToken,
              second.tradeToken);
    EXPECT_FALSE(login.userOfTradeToken("trade-token-0000000000000000"));
    EXPECT_FALSE(login.userOfTradeToken(""));
}

TEST_F(LoginServiceTest, KeepsEachRequestUnscrambled) {
    const std::vector<std::uint8_t> plain = loginBody("13800000000", "demo1234");
    post("login", plain);
    const auto received = login.received();
    // The size is asserted first because the lines below index element 0.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "login");
    EXPECT_EQ(received[0].plainBody, plain);
    // The service keeps the bytes as they arrived next to the unscrambled ones, so both forms can
    // be checked.
    EXPECT_EQ(received[0].wireBody, scrambleBody(plain, 1702345678));
}

TEST_F(LoginServiceTest, WrongPasswordOrUnknownAccountFailsWithAJsonErrorText) {
    // An unknown account and a wrong password give the same status and message. HTTP stays at 200
    // for both; the refusal is in the body, once as the leading number and once inside the JSON
    // text.
    for (const auto& [account, password] : std::vector<std::pair<std::string, std::string>>{
             {"13800000000", "wrong"}, {"nobody", "demo1234"}}) {
        const Reply reply = post("login", loginBody(account, password));
        ASSERT_EQ(reply.http, 200);
        const auto [status, text] = readFailure(reply.plain);
        EXPECT_EQ(status, 2) << account;
        const auto error = nlohmann::json::parse(text);
        EXPECT_EQ(error["status"], 2);
        EXPECT_EQ(error["message"], "账号或密码错误");
    }
}

TEST_F(LoginServiceTest, TheNextLoginFailsAsToldThenLoginsWorkAgain) {
    // The three values are the body status, the text and the HTTP status. 16 + 7 comes back as 23
    // in the first field of the reply, and the next login finds the planned failure used up.
    login.failNextLogin({16 + 7, loginErrorText(0, "维护中"), 200});
    auto [status, text] = readFailure(post("login", loginBody("13800000000", "demo1234")).plain);
    EXPECT_EQ(status, 23);
    EXPECT_EQ(nlohmann::json::parse(text)["message"], "维护中");
    EXPECT_EQ(readLoginReply(post("login", loginBody("13800000000", "demo1234")).plain).status, 1);

    // The planned failure is not tied to one route: the token login consumes it and gets the 503,
    // so the password login after it is answered with 200 again.
    login.failNextLogin({2, "", 503});
    EXPECT_EQ(post("tokenLogin", tokenBody("anything")).http, 503);
    EXPECT_EQ(post("login", loginBody("13800000000", "demo1234")).http, 200);
}

// A token is good for one token login. The first use succeeds and replaces it, so sending the same
// token a second time must fail with status 2.
TEST_F(LoginServiceTest, TokenLoginTakesTheTokenOfTheLastLoginOnly) {
    const LoginReply first =
        readLoginReply(post("login", loginBody("13800000000", "demo1234")).plain);
    const LoginReply byToken = readLoginReply(post("tokenLogin", tokenBody(first.token)).plain);
    EXPECT_TRUE(byToken.complete);
    EXPECT_EQ(byToken.status, 1);
    EXPECT_EQ(byToken.userId, first.userId);
    // The token login handed out a new token: the old one is spent.
    EXPECT_EQ(readFailure(post("tokenLogin", tokenBody(first.token)).plain).first, 2);
    EXPECT_EQ(readFailure(post("tokenLogin", tokenBody("")).plain).first, 2);
}

TEST_F(LoginServiceTest, VisitorRegistrationGivesAnAccountThatLogsInAsVisitor) {
    BodyWriter w;
    w.u8(0).str("windows").str("device-1");
    const Reply reply = post("fast-register", w.take());
    ASSERT_EQ(reply.http, 200);
    BodyReader r(reply.plain);
    // A visitor registration answers with status 1, then the new account and its password.
    EXPECT_EQ(r.u16(), 1u);
    const std::string account = r.str();
    const std::string password = r.str();
    EXPECT_TRUE(r.ok() && r.remaining() == 0);
    // loginBody hashes the password it is given, so the one in the registration reply is the
    // unhashed text. The last argument sets the visitor flag that the reply echoes.
    const LoginReply l = readLoginReply(post("login", loginBody(account, password, 1)).plain);
    EXPECT_EQ(l.status, 1);
    EXPECT_EQ(l.visitor, 1);
    EXPECT_GT(l.guestId, 0u);
    EXPECT_EQ(l.userId, 0u);
}

TEST_F(LoginServiceTest, RegistrationNeedsTheTestCodeAndANewAccount) {
    struct Case {
        std::string account, code;
        int status;
    };
    // The order of the rows matters. The first is refused for its code and must not create the
    // account, the second creates it, and the third then finds the same number taken. The last row
    // tries the demo account, which exists from the start.
    const std::vector<Case> cases = {
        {"13900000001", "000000", 4},
        {"13900000001", login.settings().verificationCode, 200},
        {"13900000001", login.settings().verificationCode, 5},
        {"13800000000", login.settings().verificationCode, 5},
    };
    for (const Case& c : cases) {
        const Reply reply = post("register", registerBody(c.account, "secret1", c.code));
        ASSERT_EQ(reply.http, 200);
        BodyReader r(reply.plain);
        EXPECT_EQ(static_cast<int>(r.u16()), c.status) << c.account << " " << c.code;
        // Success is the status 200 alone, unlike the 1 a login answers with. A refusal adds one
        // text, which has to be read before the check that nothing remains.
        if (c.status != 200) {
            EXPECT_FALSE(r.str().empty());
        }
        EXPECT_TRUE(r.ok() && r.remaining() == 0);
    }
    // Shows that the account was really stored, with the password from the successful row.
    EXPECT_EQ(readLoginReply(post("login", loginBody("13900000001", "secret1")).plain).status, 1);
}

TEST_F(LoginServiceTest, RefusesBodiesWithMissingOrExtraFields) {
    std::vector<std::uint8_t> shortBody = loginBody("13800000000", "demo1234");
    // A text is a two-byte length and its characters, so the closing "CN" takes 2 + 2 = 4 bytes
    // and cutting four removes exactly that field.
    shortBody.resize(shortBody.size() - 4);  // no country code
    std::vector<std::uint8_t> longBody = tokenBody("x");
    // One byte past the last field is enough for a refusal, even though every expected field is
    // present.
    longBody.push_back(0);
    BodyWriter bad;
    bad.u8(0).str("windows");
    // The register row sends a login body. Read in registerBody's order, its first five texts line
    // up, but the sixth takes the flag bytes 0 and 1 as its length, low byte first, which makes
    // 256 and runs past the end. The bodies are refused with HTTP 400, not with a status inside a
    // 200 reply.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"login", shortBody},
        {"tokenLogin", longBody},
        {"fast-register", bad.take()},
        {"register", loginBody("a", "b")},
        {"login", {}}};
    for (const auto& [path, body] : cases)
        EXPECT_EQ(post(path, body).http, 400) << path;
}

TEST_F(LoginServiceTest, PasswordsResetOrChangedAtTheUserCentreAreTheOnesLoginsCheck) {
    // A second server: the fixture's one is running already, and routes are mounted first.
    HttpServices shared;
    LoginService accounts;
    ProfileService profile;
    accounts.mount(shared.server());
    // Joins the user centre to this login service, so that a password changed through one is the
    // password the other checks.
    profile.linkLogin(accounts);
    profile.mount(shared.server());
    ASSERT_TRUE(shared.start());
    httplib::Client client(shared.baseUrl());
    // Posts JSON to a user centre route and returns the status field of the reply body, not the
    // HTTP status. No answer, or an object without that field, gives -1, which no check expects.
    // The token header is added only when a token is passed.
    const auto userCentre = [&](const std::string& route, const nlohmann::ordered_json& body,
                                const std::string& token = {}) {
        httplib::Headers headers{{"x-app-id", profile.settings().appId}};
        if (!token.empty()) headers.emplace("x-token", token);
        const auto reply = client.Post("/usercenter/" + route, headers, body.dump(),
                                       "application/json; charset=utf-8");
        return reply
                   ? nlohmann::ordered_json::parse(reply->body, nullptr, false).value("status", -1)
                   : -1;
    };
    // Does the work of the fixture's post for this second server, with the account fixed to the
    // demo one so that only the password varies.
    const auto logIn = [&](const std::string& password) {
        const std::vector<std::uint8_t> wire =
            scrambleBody(loginBody(accounts.settings().demoAccount, password), 1702345678);
        const auto reply = client.Post("/login/login", std::string(wire.begin(), wire.end()),
                                       "application/octet-stream");
        if (!reply) return LoginReply{};
        const std::span<const std::uint8_t> body(
            reinterpret_cast<const std::uint8_t*>(reply->body.data()), reply->body.size());
        return readLoginReply(unscrambleBody(body));
    };
    const std::string mobile = accounts.settings().demoAccount;

    // The reset below sends the fixed code from the profile settings, so the test never has to
    // read a text message.
    ASSERT_EQ(userCentre("send_sms", {{"mobile", mobile}, {"country_code", "CN"}}), 200);
    ASSERT_EQ(userCentre("modify_password_mobile", {{"mobile", mobile},
                                                    {"country_code", "CN"},
                                                    {"code", profile.settings().verificationCode},
                                                    {"password", md5Hex("reset-5678")}}),
              200);
    // The old password must stop working, not merely be joined by the new one.
    EXPECT_EQ(logIn(accounts.settings().demoPassword).status, 2);
    const LoginReply afterReset = logIn("reset-5678");
    ASSERT_EQ(afterReset.status, 1);

    // A change differs from a reset: it proves itself with the old password's hash and the token
    // of a current login. That is why the login after the reset is asserted before its token is
    // used here.
    ASSERT_EQ(userCentre("modify_password",
                         {{"old_password", md5Hex("reset-5678")}, {"password", md5Hex("chg-9012")}},
                         afterReset.token),
              200);
    EXPECT_EQ(logIn("reset-5678").status, 2);
    EXPECT_EQ(logIn("chg-9012").status, 1);
    // A number the account store does not hold has nothing to reset.
    ASSERT_EQ(userCentre("send_sms", {{"mobile", "19900000000"}, {"country_code", "CN"}}), 200);
    EXPECT_EQ(userCentre("modify_password_mobile", {{"mobile", "19900000000"},
                                                    {"country_code", "CN"},
                                                    {"code", profile.settings().verificationCode},
                                                    {"password", md5Hex("x")}}),
              404);
    shared.stop();
}

// The control a road outside the process uses: only the named account's requests wait, the
// control itself never does, and a release answers them as they would have been.
TEST(HttpSandboxReplyControl, HoldsOnlyTheNamedAccountsRequestsUntilReleased) {
    HttpSandbox sandbox;
    // A plain route outside /login/ gives the test something to hold that does not depend on login
    // bodies. It is added before the start, as the other routes are.
    sandbox.services().server().Get("/ping",
                                    [](const httplib::Request&, httplib::Response& response) {
                                        response.set_content("pong", "text/plain");
                                    });
    ASSERT_TRUE(sandbox.start());
    const std::string base = sandbox.services().baseUrl();
    // This client belongs to the test thread and is never used for a request that may be held, so
    // the hold, count and release calls cannot get stuck behind one.
    httplib::Client control(base);
    const auto logIn = [&](const std::string& account, const std::string& password) {
        const std::vector<std::uint8_t> wire = scrambleBody(loginBody(account, password), 1);
        const auto reply = control.Post("/login/login", std::string(wire.begin(), wire.end()),
                                        "application/octet-stream");
        if (!reply) return LoginReply{};
        const std::span<const std::uint8_t> body(
            reinterpret_cast<const std::uint8_t*>(reply->body.data()), reply->body.size());
        return readLoginReply(unscrambleBody(body));
    };
    const LoginReply first = logIn("13800000000", "demo1234");
    const LoginReply second = logIn("13700001111", "demo5678");
    ASSERT_EQ(first.status, 1);
    ASSERT_EQ(second.status, 1);

    // The control takes one known account per call: a number without an account and two accounts
    // in one body are both refused. The refused calls come before the real hold, so they must not
    // leave anything held.
    for (const std::string body : {"", "19900000000", "13800000000 13700001111"}) {
        const auto refused = control.Post("/sandbox/replies/hold", body, "text/plain");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400) << body;
    }
    const auto held = control.Post("/sandbox/replies/hold", "13800000000", "text/plain");
    ASSERT_TRUE(held && held->status == 200);

    // One request to send while the hold is on. It names its account by token or by user id, or
    // not at all, and waits says whether the hold should catch it.
    struct Ask {
        const char* what;
        std::string token;
        std::string userId;
        bool waits;
    };
    const Ask asks[] = {
        {"the first's token", first.token, "", true},
        {"the first's user id", "", std::to_string(first.userId), true},
        {"the second's token", second.token, "", false},
        {"the second's user id", "", std::to_string(second.userId), false},
        {"no account", "", "", false},
        {"a token nobody has", "0123456789abcdef", "", false},
    };
    // Declared after base, so destroyed before it. A future from std::async waits for its thread
    // in its destructor, which keeps the captured reference to base valid for as long as a thread
    // can use it.
    std::vector<std::future<int>> replies;
    for (const Ask& ask : asks)
        replies.push_back(std::async(std::launch::async, [&base, ask] {
            // Each thread has a client of its own, because a held request blocks the thread that
            // sent it until the reply comes.
            httplib::Client client(base);
            httplib::Headers headers;
            if (!ask.token.empty()) headers.emplace("x-token", ask.token);
            const std::string path = ask.userId.empty() ? "/ping" : "/ping?userid=" + ask.userId;
            const auto reply = client.Get(path, headers);
            return reply ? reply->status : -1;
        }));
    // The control answers with the number of held requests as text. A failed call gives "none",
    // which equals no expected count.
    const auto waitingNow = [&] {
        const auto reply = control.Get("/sandbox/replies");
        return reply ? reply->body : std::string("none");
    };
    // Threads reach the server at their own pace, so the count is polled: at most 500 pauses of 10
    // ms, about five seconds, and less once both held requests have arrived.
    for (int i = 0; i < 500 && waitingNow() != "2"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(waitingNow(), "2");
    for (std::size_t i = 0; i < replies.size(); ++i) {
        if (asks[i].waits) {
            // Still not ready after another 200 ms is taken as held. The other requests get up to
            // five seconds, so a slow machine does not make them look held.
            EXPECT_EQ(replies[i].wait_for(std::chrono::milliseconds(200)),
                      std::future_status::timeout)
                << asks[i].what;
        } else {
            ASSERT_EQ(replies[i].wait_for(std::chrono::seconds(5)), std::future_status::ready)
                << asks[i].what;
            EXPECT_EQ(replies[i].get(), 200) << asks[i].what;
        }
    }

    const auto released = control.Post("/sandbox/replies/release", "", "text/plain");
    ASSERT_TRUE(released);
    // Two rows of asks have waits set, one by token and one by user id, so two replies are let go.
    EXPECT_EQ(released->body, "released 2");
    for (std::size_t i = 0; i < replies.size(); ++i) {
        // The futures of the other rows were already read above, and get() may be called only once
        // on a std::future.
        if (!asks[i].waits) continue;
        ASSERT_EQ(replies[i].wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << asks[i].what;
        EXPECT_EQ(replies[i].get(), 200) << asks[i].what;
    }
    EXPECT_EQ(waitingNow(), "0");
    sandbox.stop();
}

// A text's length is stored in two bytes, so 0xFFFF = 65535 characters is the longest that fits.
// One more must throw instead of being cut or having its length wrap to 0.
TEST(BodyWriterTexts, ATextLongerThanItsLengthCanSayIsRefused) {
    struct Case {
        std::size_t size;
        bool refused;
    };
    for (const Case c : {Case{0, false}, Case{0xFFFF, false}, Case{0x10000, true}}) {
        SCOPED_TRACE(c.size);
        BodyWriter writer;
        if (c.refused) {
            EXPECT_THROW(writer.str(std::string(c.size, 'x')), std::length_error);
            // The refusal has to come before anything is written, otherwise a stray length would
            // be left at the front of the body.
            EXPECT_TRUE(writer.bytes().empty());
            continue;
        }
        writer.str(std::string(c.size, 'x'));
        // Two length bytes come before the characters, low byte first. For 65535 characters both
        // are 0xFF and the whole is 65537 bytes; for none, the body is just two zero bytes.
        ASSERT_EQ(writer.bytes().size(), c.size + 2);
        EXPECT_EQ(writer.bytes()[0], static_cast<std::uint8_t>(c.size));
        EXPECT_EQ(writer.bytes()[1], static_cast<std::uint8_t>(c.size >> 8));
    }
}

}  // namespace
}  // namespace quillon::sandbox
