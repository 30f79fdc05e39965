/*
 * Checks the event logger against the sandbox's collector. An event goes out at once as a request
 * of its own and also joins a cache, which is sent as one batch at the twentieth event, when the
 * timer fires or when sendCache is called. Tests usually sign a user in, install a fresh logger in
 * the main engine, send events and pump the loop until the collector has them. SetUp points the
 * two log addresses at the test server, one for single events and one for batches.
 */
#include <regex>

#include "app/DataBase/account/user_data.h"
#include "app/NetModule/future_log.h"
#include "app/NetModule/tests/http/http_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/platform_data.h"

namespace quillon::testing {
namespace {

using engine::Engine;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class FutureLogTest : public NetTest {
  protected:
    void SetUp() override {
        // The base fixture goes first because it creates main, which the next line dereferences.
        NetTest::SetUp();
        Engine::Scope scope(*main);
        Config::GetInstance().set("logV1", server.url("/receive/v1"));
        Config::GetInstance().set("futuLogo", server.url("/v1/log"));
    }

    // A logger with its own batch period, in place of the engine's.
    FutureLog& install(std::chrono::milliseconds interval = 1h) {
        // The default period of one hour keeps the timer out of tests that count batches. The
        // engine owns the logger, so use the reference from the latest install.
        Engine::Scope scope(*main);
        return main->install(std::make_unique<FutureLog>(interval));
    }

    void signIn(std::optional<std::int64_t> userId, bool visitor, std::string token = {}) {
        Engine::Scope scope(*main);
        UserData& user = UserData::GetInstance();
        // Without an id the setter is not called at all, which leaves the user as unset instead of
        // giving it id 0.
        if (userId) user.setUserID(*userId);
        user.setIsVisitor(visitor);
        // These two fixed values come back in the records as "cv":2 and "cl":5.
        user.setVipType(2);
        user.setVipLevel(5);
        user.setToken(token);
    }

    // Button numbers restart at 0 with each call, so a test can tell events of separate calls
    // apart.
    void send(FutureLog& log, int n, FutuLogOpType kind = FutuLogOpType::Click) {
        Engine::Scope scope(*main);
        for (int i = 0; i < n; ++i)
            log.send(kind, "首页", {.strOpObj = "button" + std::to_string(i), .strOpType = "按钮"});
    }

    sandbox::EventCollector& collector() { return server.sandbox().events(); }
};

TEST_F(FutureLogTest, TwentiethEventSendsTheBatchOfAllTwenty) {
    signIn(100, false);
    FutureLog& log = install();
    send(log, 19);
    ASSERT_TRUE(pumpUntil([&] { return collector().immediateCount() == 19; }));
    // Gives a batch sent too early time to arrive before the count is checked.
    pumpFor(200ms);
    EXPECT_EQ(collector().batchCount(), 0u);
    EXPECT_EQ(log.cacheSize(), 19u);

    send(log, 1);
    // Checked without pumping: the twentieth event empties the cache before send returns, not when
    // the batch is answered.
    EXPECT_EQ(log.cacheSize(), 0u);
    ASSERT_TRUE(pumpUntil(
        [&] { return collector().immediateCount() == 20 && collector().batchCount() == 1; }));
    const auto batch = collector().batches().front();
    ASSERT_EQ(batch.records.size(), 20u);
    for (std::size_t i = 0; i < 19; ++i)
        EXPECT_EQ(batch.records[i]["opo"], "button" + std::to_string(i));
    // The twentieth event came from the second send call, whose numbering began again at 0.
    EXPECT_EQ(batch.records[19]["opo"], "button0");
}

TEST_F(FutureLogTest, ImmediateEventHasTheRecordAsTextInTheBody) {
    signIn(100, false);
    FutureLog& log = install();
    {
        Engine::Scope scope(*main);
        log.send(FutuLogOpType::DataLoad, "登录页");
    }
    ASSERT_TRUE(pumpUntil([&] { return collector().immediateCount() == 1; }));
    const auto immediate = collector().immediates().front();
    std::vector<std::string> keys;
    for (const auto& [key, value] : immediate.body.items())
        keys.push_back(key);
    // Vectors compare element by element, so this fixes the order of the members as well as their
    // names.
    EXPECT_EQ(keys, (std::vector<std::string>{"deviceId", "did", "referer", "platform", "data"}));
    EXPECT_EQ(immediate.body["referer"], "quillon");
    {
        Engine::Scope scope(*main);
        EXPECT_EQ(immediate.body["platform"], PlatformData::GetLogPlatformString());
        EXPECT_EQ(immediate.body["deviceId"], PlatformData::strUUID());
    }
    EXPECT_EQ(immediate.headers.find("x-app-id")->second, "Rw7tPq2mZk9vBd4s");
    EXPECT_EQ(immediate.headers.find("x-version")->second, "1.0.0");

    // The record, member by member and in order; nulls are written, not left out.
    const std::string data = immediate.body["data"];
    // The time in "t" differs from run to run, so the pattern takes thirteen digits there; the
    // rest is literal. The "6E" belongs to user 100, since 100 + 10 = 110 is 6E in hexadecimal.
    const std::regex layout(
        R"(^\{"p":null,"t":\d{13},"pn":"登录页","mn":null,"opn":"1","opt":null,"opo":null,)"
        R"("opp":null,"np":null,"ci":"6E","cv":2,"cl":5\}$)");
    EXPECT_TRUE(std::regex_match(data, layout)) << data;
}

TEST_F(FutureLogTest, AccountMembersBelongToRegisteredUsersOnly) {
    struct Case {
        std::optional<std::int64_t> userId;
        bool visitor;
        std::optional<std::string> ci;
    };
    // The expected "ci" values fit the id plus 10 in upper-case hexadecimal: 100 gives 110 or 6E,
    // no id counts as 0 and gives A, and 255 gives 265 or 109. The visitor has an id too, yet
    // expects no account members.
    const std::vector<Case> cases = {
        {100, false, "6E"}, {std::nullopt, false, "A"}, {255, false, "109"}, {500001, true, {}}};
    for (const Case& c : cases) {
        {
            Engine::Scope scope(*main);
            // A new UserData for each case. Otherwise the case without an id would still carry 100
            // from the case before, because signIn does not reset it.
            main->install(std::make_unique<UserData>());
        }
        signIn(c.userId, c.visitor);
        FutureLog& log = install();
        // The collector keeps its events over the whole loop, so each case counts from where the
        // last one ended.
        const std::size_t before = collector().immediateCount();
        send(log, 1);
        ASSERT_TRUE(pumpUntil([&] { return collector().immediateCount() == before + 1; }));
        const Json record = collector().immediates().back().record;
        if (c.ci) {
            EXPECT_EQ(record["ci"], *c.ci);
            EXPECT_EQ(record["cv"], 2);
            EXPECT_EQ(record["cl"], 5);
        } else {
            // The members are absent here, unlike the empty ones of a record, which are written as
            // null.
            EXPECT_FALSE(record.contains("ci"));
            EXPECT_FALSE(record.contains("cv"));
            EXPECT_FALSE(record.contains("cl"));
        }
    }
}

TEST_F(FutureLogTest, TheCollectorTakesABatchSentBeforeTheScreenIsKnown) {
    FutureLog& log = install();
    // Twenty events fill a batch before the loop has run once, so the screen size cannot have
    // arrived yet.
    send(log, 20);
    EXPECT_TRUE(log.resolution().empty());
    ASSERT_TRUE(pumpUntil([&] { return collector().batchCount() == 1; }));
    EXPECT_EQ(collector().batchedRecordCount(), 20u);
}

TEST_F(FutureLogTest, TimerSendsTheCacheAndNothingWhenItIsEmpty) {
    signIn(100, false);
    FutureLog& log = install(300ms);
    send(log, 2);
    ASSERT_TRUE(pumpUntil([&] { return collector().batchCount() == 1; }));
    EXPECT_EQ(collector().batchedRecordCount(), 2u);
    EXPECT_EQ(log.cacheSize(), 0u);
    // More than three timer periods with an empty cache: the batch count must stay at one.
    pumpFor(1000ms);
    EXPECT_EQ(collector().batchCount(), 1u);
}

TEST_F(FutureLogTest, BatchHeadersInOrderWithTheTokenOnlyWhenThereIsOne) {
    RawHttpServer raw;
    {
        Engine::Scope scope(*main);
        // Just the batch address moves to the raw server. Single events still go to the sandbox,
        // which is why two requests are expected here and not four.
        Config::GetInstance().set("futuLogo", raw.url("/v1/log"));
    }
    for (const std::string token : {"", "tok123"}) {
        signIn(100, false, token);
        FutureLog& log = install();
        send(log, 1);
        {
            Engine::Scope scope(*main);
            log.sendCache();  // before the screen answered: the resolution is still empty
        }
    }
    ASSERT_TRUE(pumpUntil([&] { return raw.requests().size() == 2; }));
    for (const auto& request : raw.requests()) {
        // Read from the request itself, because the two batches may arrive in either order.
        const bool withToken = request.head.find("\r\ntoken: tok123\r\n") != std::string::npos;
        std::vector<std::string> names;
        // Walks from one line break to the next, starting at the end of the request line: "env:
        // pc_rel" gives "env". The blank line that ends the head gives an empty name, which is
        // erased below.
        std::size_t at = request.head.find("\r\n");
        while (at != std::string::npos && at + 2 < request.head.size()) {
            const std::size_t end = request.head.find("\r\n", at + 2);
            const std::string line = request.head.substr(at + 2, end - at - 2);
            names.push_back(line.substr(0, line.find(':')));
            at = end;
        }
        std::erase_if(names, [](const std::string& n) {
            return n == "Host" || n == "Accept" || n == "Content-Length" || n.empty();
        });
        std::vector<std::string> expected = {"Content-Type", "appname", "appver",
                                             "did",          "plat",    "channel",
                                             "model",        "osver",   "resolution"};
        // The token, when present, sits between resolution and env, so it is added before env.
        if (withToken) expected.push_back("token");
        expected.push_back("env");
        EXPECT_EQ(names, expected) << request.head;
        EXPECT_NE(request.head.find("\r\nresolution:\r\n"), std::string::npos) << request.head;
        EXPECT_NE(request.head.find("\r\nenv: pc_rel\r\n"), std::string::npos);
        EXPECT_NE(request.head.find("\r\nchannel: official\r\n"), std::string::npos);
        EXPECT_TRUE(Json::parse(request.body).is_array());
    }
    const auto requests = raw.requests();
    // The loop accepts either form of request; this count makes sure exactly one of the two
    // carried the token.
    EXPECT_EQ(
        std::count_if(requests.begin(), requests.end(),
                      [](const auto& r) { return r.head.find("token:") != std::string::npos; }),
        1);
}

TEST_F(FutureLogTest, LearnsTheScreenSizeWithTheLongerSideFirst) {
    FutureLog& log = install();
    ASSERT_TRUE(pumpUntil([&] { return !log.resolution().empty(); }));
    std::smatch m;
    // The match results point into this string, so it needs a name and must outlive m.
    const std::string resolution = log.resolution();
    ASSERT_TRUE(std::regex_match(resolution, m, std::regex(R"(^(\d+)\.(\d+)\*(\d+)\.(\d+)$)")))
        << resolution;
    // Groups 1 and 3 are the whole-number parts: for "1920.0*1080.0" this compares 1920 with 1080.
    EXPECT_GE(std::stod(m[1]), std::stod(m[3]));
    {
        Engine::Scope scope(*main);
        EXPECT_EQ(log.appver(), PlatformData::GetLogPlatformString() + "_base_4.3.3");
        EXPECT_EQ(log.env(), "pc_rel");
    }
}

}  // namespace
}  // namespace quillon::testing
