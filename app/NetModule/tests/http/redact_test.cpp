#include "app/NetModule/net_client.h"
#include "app/NetModule/tests/http/http_test_support.h"

namespace quillon::testing {
namespace {

using engine::Engine;

TEST(Redact, HidesSecretValuesAndKeepsEverythingElse) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"https://h/coin/index.html#/?token=abc123", "https://h/coin/index.html#/?token=***"},
        {"https://h/p?userid=7&x-token=t1&page=2", "https://h/p?userid=7&x-token=***&page=2"},
        {"https://h/close?Token=A&password=p%40ss&pwd=1&strPsd=2",
         "https://h/close?Token=***&password=***&pwd=***&strPsd=***"},
        {"https://h/feed?partner=quillon&token=Zm9v%3D&sign=abc&apiKey=k",
         "https://h/feed?partner=quillon&token=***&sign=***&apiKey=***"},
        {"https://user:hunter2@proxy.example:8080/x", "https://user:***@proxy.example:8080/x"},
        {R"({"AccessKeyId":"STS.1","AccessKeySecret":"s3","SecurityToken":"t","Url":"u"})",
         R"({"AccessKeyId":"***","AccessKeySecret":"***","SecurityToken":"***","Url":"u"})"},
        {R"({"account":"138","password":"a\"b","code":"CN"})",
         R"({"account":"138","password":"***","code":"CN"})"},
        {R"({"pwd": 123456, "userid": 100})", R"({"pwd": ***, "userid": 100})"},
        {"x-token: abc\nAuthorization: OSS a:b\nHost: h",
         "x-token: ***\nAuthorization: ***\nHost: h"},
        {"NetClient.Get error url:  http://127.0.0.1:1/x , Connection refused",
         "NetClient.Get error url:  http://127.0.0.1:1/x , Connection refused"},
        {"https://h/q?symbol=XAUUSD&keyword=gold&offset=0",
         "https://h/q?symbol=XAUUSD&keyword=gold&offset=0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetClient::redact(c.in), c.out) << c.in;
}

class RedactedLogTest : public NetTest {};

TEST_F(RedactedLogTest, FailureLinesCarryNoSecret) {
    const std::string url =
        "http://127.0.0.1:" + std::to_string(closedPort()) + "/qry?userid=7&token=tok-SECRET";
    int errors = 0;
    {
        Engine::Scope scope(*main);
        NetClient::Get(url, 0, {}, {.errorCallback = [&] { ++errors; }});
    }
    ASSERT_TRUE(pumpUntil([&] { return errors == 1; }));
    const auto lines = captureOf(*main).linesWith("NetClient.Get error url:  ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.find("tok-SECRET"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find("userid=7&token=***"), std::string::npos) << lines[0].text;
}

}  // namespace
}  // namespace quillon::testing
