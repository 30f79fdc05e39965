#include <asio/ip/address_v4.hpp>

#include "app/DataBase/settings/proxy_data.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/tests/http/http_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/root/window_wiring.h"
#include "sandbox/socks_proxy.h"

namespace quillon::testing {
namespace {

using engine::Engine;
using Bytes = std::vector<std::uint8_t>;

class ProxyTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        socks = std::make_unique<sandbox::SocksProxy>(
            asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), server.port()));
        http = std::make_unique<HttpForwardProxy>(server.port());
    }

    // One GET through the window's current route; the status, or -1 without a response.
    long get(const std::string& url) {
        long status = 0;
        Engine::Scope scope(*main);
        NetClient::Get(url, 0,
                       [&](int, const HttpResponse& response) { status = response.statusCode; },
                       {.errorCallback = [&] { status = -1; }});
        EXPECT_TRUE(pumpUntil([&] { return status != 0; }));
        return status;
    }

    void route(ProxyType type, std::uint16_t port, std::string user = {},
               std::string password = {}) {
        Engine::Scope scope(*main);
        ProxyData::GetInstance().applyByType(type, "127.0.0.1", port, std::move(user),
                                             std::move(password));
    }

    Bytes portBytes() const {
        return {static_cast<std::uint8_t>(server.port() >> 8),
                static_cast<std::uint8_t>(server.port() & 0xff)};
    }

    std::unique_ptr<sandbox::SocksProxy> socks;
    std::unique_ptr<HttpForwardProxy> http;
};

TEST_F(ProxyTest, Socks5CarriesTheRequestToTheTarget) {
    route(ProxyType::Socks5, socks->port());
    EXPECT_EQ(get(server.url("/status/200")), 200);
    const auto exchanges = socks->exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].greeting, (Bytes{5, 1, 0}));  // no credentials: no auth offered
    Bytes request{5, 1, 0, 1, 127, 0, 0, 1};
    for (auto b : portBytes())
        request.push_back(b);
    EXPECT_EQ(exchanges[0].request, request);
    EXPECT_EQ(server.hits("/status/200"), 1);
}

TEST_F(ProxyTest, Socks5SendsTheUserAndPasswordWhenAsked) {
    sandbox::Socks5Script script;
    script.methodReply = {5, 2};
    socks->setSocks5Script(script);
    route(ProxyType::Socks5, socks->port(), "alice", "s3cret");
    EXPECT_EQ(get(server.url("/status/204")), 204);
    const auto exchanges = socks->exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].greeting, (Bytes{5, 2, 0, 2}));
    EXPECT_EQ(exchanges[0].credentials,
              (Bytes{1, 5, 'a', 'l', 'i', 'c', 'e', 6, 's', '3', 'c', 'r', 'e', 't'}));
}

TEST_F(ProxyTest, Socks4CarriesTheRequestWithoutCredentials) {
    route(ProxyType::Socks4, socks->port(), "alice", "s3cret");
    EXPECT_EQ(get(server.url("/status/200")), 200);
    const auto exchanges = socks->exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    Bytes request{4, 1};
    for (auto b : portBytes())
        request.push_back(b);
    for (std::uint8_t b : {127, 0, 0, 1, 0})
        request.push_back(b);
    EXPECT_EQ(exchanges[0].request, request);
}

TEST_F(ProxyTest, HttpProxyGetsTheAbsoluteRequestAndItsCredentials) {
    route(ProxyType::Http, http->port(), "alice", "s3cret");
    EXPECT_EQ(get(server.url("/status/200")), 200);
    const auto heads = http->heads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_TRUE(heads[0].starts_with("GET " + server.url("/status/200") + " HTTP/1.1\r\n"))
        << heads[0];
    // base64("alice:s3cret")
    EXPECT_NE(heads[0].find("\r\nProxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n"),
              std::string::npos)
        << heads[0];
}

TEST_F(ProxyTest, ResetAndNoneGoDirectAndTheStoredSettingAppliesAgain) {
    {
        Engine::Scope scope(*main);
        ProxyData::GetInstance().setData(ProxyType::Socks5, "127.0.0.1", socks->port(), "", "");
    }
    EXPECT_EQ(get(server.url("/status/200")), 200);
    {
        Engine::Scope scope(*main);
        ProxyData::GetInstance().reset();
        EXPECT_EQ(ProxyData::GetInstance().type(), ProxyType::Socks5);  // stored stays
    }
    EXPECT_EQ(get(server.url("/status/200")), 200);
    route(ProxyType::None, socks->port());
    EXPECT_EQ(get(server.url("/status/200")), 200);
    EXPECT_EQ(socks->acceptedCount(), 1u);
    {
        Engine::Scope scope(*main);
        ProxyData::GetInstance().apply();
    }
    EXPECT_EQ(get(server.url("/status/200")), 200);
    EXPECT_EQ(socks->acceptedCount(), 2u);
}

TEST_F(ProxyTest, EachWindowHasItsOwnRoute) {
    Engine& chart = makeEngine("chart2");
    route(ProxyType::Socks5, socks->port());
    long status = 0;
    {
        Engine::Scope scope(chart);
        NetClient::Get(server.url("/status/200"), 0,
                       [&](int, const HttpResponse& response) { status = response.statusCode; });
    }
    ASSERT_TRUE(pumpUntil([&] { return status != 0; }));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(socks->acceptedCount(), 0u);
}

TEST_F(ProxyTest, AProxyThatRefusesIsASocketFailure) {
    sandbox::Socks5Script script;
    script.connectReply = {5, 5, 0, 1, 0, 0, 0, 0, 0, 0};  // connection refused
    socks->setSocks5Script(script);
    route(ProxyType::Socks5, socks->port());
    EXPECT_EQ(get(server.url("/status/200")), -1);
    EXPECT_EQ(captureOf(*main).toasts, std::vector<std::string>{"Network connection unavailable"});
    EXPECT_EQ(server.hits("/status/200"), 0);
}

// Counts the storage uploads and refuses them: the test only wants to know the token came.
class CountingStorage final : public OssTransport {
  public:
    explicit CountingStorage(int& sent) : sent_(sent) {}
    engine::Future<OssResponse> send(OssRequest) override {
        ++sent_;
        return engine::Future<OssResponse>::ready({403, {}});
    }

  private:
    int& sent_;
};

TEST_F(ProxyTest, TheUploadTokenIsAskedForThroughTheWindowsRoute) {
    route(ProxyType::Socks5, socks->port());
    int uploads = 0;
    {
        Engine::Scope scope(*main);
        Config::GetInstance().set("uploadTokenHost", server.base());
        installWindowServices(*main);
        GlobalProcesses::setUploadTransport(std::make_shared<CountingStorage>(uploads));
        GlobalProcesses::sendCaptureImage({0x89, 'P', 'N', 'G'});
    }
    // The storage upload starts only after a token arrived.
    ASSERT_TRUE(pumpUntil([&] { return uploads == 1; }));
    EXPECT_EQ(socks->exchanges().size(), 1u);
}

}  // namespace
}  // namespace quillon::testing
