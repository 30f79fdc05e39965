// Gateway connections through the sandbox SOCKS proxy over real loopback sockets.
#include <gtest/gtest.h>

#include "loopback_util.h"
#include "sandbox/gateway.h"
#include "sandbox/socks_proxy.h"

namespace tickwire::testing {
namespace {

using quillon::sandbox::Gateway;
using quillon::sandbox::GatewaySettings;
using quillon::sandbox::KeyMode;
using quillon::sandbox::Socks4Script;
using quillon::sandbox::Socks5Script;
using quillon::sandbox::SocksProxy;

constexpr std::uint16_t kTrade = 30001;
const std::string kPassword(30, 'p');

class SocksTest : public LoggedTest {
  protected:
    void TearDown() override {
        list_.free(kTrade);
        // Whatever happened, the password never reached a log line.
        for (const auto& line : log_->lines())
            EXPECT_EQ(line.text.find(kPassword), std::string::npos);
        LoggedTest::TearDown();
    }

    SocketParams params(ProxyType type, std::string user = {}, std::string password = {}) {
        SocketParams p = gatewayParams(kTrade, gateway_.port(), true);
        p.proxyType = static_cast<std::uint8_t>(type);
        p.proxyHost = "127.0.0.1";
        p.proxyPort = proxy_->port();
        p.proxyUser = std::move(user);
        p.proxyPassword = std::move(password);
        return p;
    }
    // Through the tunnel: status 1, the key request, status 2.
    void expectGatewayReached(std::size_t round = 1) {
        ASSERT_TRUE(inbox_.waitForStatus(kTrade, 1, round));
        ASSERT_TRUE(list_.send(kTrade, bytesOf("KEY")));
        ASSERT_TRUE(inbox_.waitForStatus(kTrade, 2, round));
    }
    // Status 4 once, and no further attempt through the proxy.
    void expectFailedForGood() {
        ASSERT_TRUE(inbox_.waitForStatus(kTrade, 4));
        std::this_thread::sleep_for(4 * fastSettings().retryDelay);
        EXPECT_EQ(inbox_.statusCount(kTrade, 4), 1u);
        EXPECT_EQ(inbox_.statusCount(kTrade, 1), 0u);
        EXPECT_EQ(proxy_->acceptedCount(), 1u);
    }

    void resetProxy() {
        proxy_ = std::make_unique<SocksProxy>(
            asio::ip::tcp::endpoint{asio::ip::address_v4::loopback(), gateway_.port()});
    }

    Gateway gateway_;
    std::unique_ptr<SocksProxy> proxy_ = std::make_unique<SocksProxy>(
        asio::ip::tcp::endpoint{asio::ip::address_v4::loopback(), gateway_.port()});
    SocketList list_{fastSettings()};
    Inbox inbox_{list_, 0};
};

TEST_F(SocksTest, Socks5WithoutCredentialsTunnelsToTheGateway) {
    list_.create(params(ProxyType::Socks5));
    expectGatewayReached();
    const auto exchanges = proxy_->exchanges();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].greeting, (Bytes{0x05, 0x01, 0x00}));
    const auto port = gateway_.port();
    EXPECT_EQ(exchanges[0].request,
              (Bytes{0x05, 0x01, 0x00, 0x01, 127, 0, 0, 1, static_cast<std::uint8_t>(port >> 8),
                     static_cast<std::uint8_t>(port)}));
    EXPECT_TRUE(
        log_->has(LogLevel::Error,
                  "usr and pwd must not be empty and the sum of them must <= 60 characters."));
    EXPECT_TRUE(
        log_->has(LogLevel::Info, "connected to the proxy server, begin to negotiate with it."));
    // The library's send status comes before the proxy has relayed the bytes.
    ASSERT_TRUE(waitUntil([&] { return !gateway_.received().empty(); }));
    EXPECT_EQ(gateway_.received().front().wire, bytesOf("KEY"));
}

TEST_F(SocksTest, Socks5CredentialsAreOfferedOnlyWithinSixtyCharacters) {
    struct Case {
        std::size_t userLength;
        Bytes greeting;
    };
    const Case cases[] = {{30, {0x05, 0x02, 0x00, 0x02}}, {31, {0x05, 0x01, 0x00}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userLength);
        Socks5Script script;
        script.methodReply = {0x05,
                              static_cast<std::uint8_t>(c.greeting.size() == 4 ? 0x02 : 0x00)};
        proxy_->setSocks5Script(script);
        const std::string user(c.userLength, 'u');
        list_.create(params(ProxyType::Socks5, user, kPassword));
        expectGatewayReached();
        const auto exchange = proxy_->exchanges().back();
        EXPECT_EQ(exchange.greeting, c.greeting);
        const bool logged = log_->contains("usr and pwd must not be empty");
        if (c.greeting.size() == 4) {
            Bytes credentials{0x01, 30};
            credentials.insert(credentials.end(), user.begin(), user.end());
            credentials.push_back(30);
            credentials.insert(credentials.end(), kPassword.begin(), kPassword.end());
            EXPECT_EQ(exchange.credentials, credentials);
            EXPECT_FALSE(logged);
        } else {
            EXPECT_TRUE(exchange.credentials.empty());
            EXPECT_TRUE(logged);
        }
        ASSERT_TRUE(list_.free(kTrade));
        inbox_.forget();
    }
}

TEST_F(SocksTest, Socks5ConnectRepliesOfEveryAddressTypeComplete) {
    Bytes domain{0x05, 0x00, 0x00, 0x03, 10,  'g', 'w',  '.', 'e',
                 'x',  'a',  'm',  'p',  'l', 'e', 0x00, 0x50};
    Bytes v6(22, 0);
    v6[0] = 0x05;
    v6[3] = 0x04;
    struct Case {
        Bytes reply;
        std::chrono::milliseconds split;
    };
    const Case cases[] = {
        {domain, 0ms}, {v6, 0ms}, {{0x05, 0x00, 0x00, 0x01, 1, 2, 3, 4, 0, 1}, 30ms}};
    std::size_t round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.size());
        Socks5Script script;
        script.connectReply = c.reply;
        script.connectReplySplit = c.split;
        proxy_->setSocks5Script(script);
        list_.create(params(ProxyType::Socks5));
        expectGatewayReached();
        ASSERT_TRUE(list_.free(kTrade));
        inbox_.forget();
        ++round;
    }
    EXPECT_EQ(proxy_->acceptedCount(), round);
}

TEST_F(SocksTest, GatewayBytesInTheConnectReplysReadReachTheFrameReader) {
    // A gateway that hands out its key on accept; the proxy sends that frame in the same write
    // as its connect reply.
    Gateway speaksFirst(GatewaySettings{.keyMode = KeyMode::OnAccept});
    Bytes domain{0x05, 0x00, 0x00, 0x03, 10,  'g', 'w', '.', 'e',
                 'x',  'a',  'm',  'p',  'l', 'e', 0,   80};
    Bytes v6(22, 0);
    v6[0] = 0x05;
    v6[3] = 0x04;
    const Bytes replies[] = {Socks5Script{}.connectReply, domain, v6};
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.size());
        SocksProxy proxy(
            asio::ip::tcp::endpoint{asio::ip::address_v4::loopback(), speaksFirst.port()});
        Socks5Script script;
        script.connectReply = reply;
        script.replyWithGatewayBytes = true;
        proxy.setSocks5Script(script);
        auto p = params(ProxyType::Socks5);
        p.port = speaksFirst.port();
        p.proxyPort = proxy.port();
        list_.create(p);
        ASSERT_TRUE(inbox_.waitForStatus(kTrade, 1));
        ASSERT_TRUE(inbox_.waitForStatus(kTrade, 2));
        EXPECT_EQ(list_.socketKey(kTrade), std::to_string(speaksFirst.keysSent().back()));
        // The tunnel carries on with the same key.
        speaksFirst.sendToAll(Bytes{0x34, 0x12, 'h', 'i'});
        ASSERT_TRUE(inbox_.waitFor([](const auto& messages) {
            return !messages.empty() && messages.back().bytes == Bytes{0x34, 0x12, 'h', 'i'};
        }));
        EXPECT_EQ(inbox_.statusCount(kTrade, 4), 0u);
        EXPECT_FALSE(log_->contains("socks5 server error"));
        ASSERT_TRUE(list_.free(kTrade));
        inbox_.forget();
    }
}

TEST_F(SocksTest, Socks5TargetIsNamedByAddressOrDomain) {
    struct Case {
        std::string host;
        std::size_t requestLength;
        std::uint8_t addressType;
    };
    const Case cases[] = {{"::1", 22, 0x04}, {"gw.example", 17, 0x03}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        auto p = params(ProxyType::Socks5);
        p.host = c.host;
        list_.create(p);
        ASSERT_TRUE(inbox_.waitForStatus(kTrade, 1));
        const auto request = proxy_->exchanges().back().request;
        ASSERT_EQ(request.size(), c.requestLength);
        EXPECT_EQ(request[3], c.addressType);
        ASSERT_TRUE(list_.free(kTrade));
        inbox_.forget();
    }
}

TEST_F(SocksTest, Socks5FailuresEndTheSocketWithTheirLogLine) {
    Bytes tooLong{0x05, 0x00, 0x00, 0x03, 100};
    tooLong.resize(5 + 100 + 2, 'x');
    struct Case {
        const char* name;
        Socks5Script script;
        bool withCredentials;
        LogLevel level;
        std::string line;
    };
    const auto withMethod = [](Bytes method) {
        Socks5Script s;
        s.methodReply = std::move(method);
        return s;
    };
    const auto withAuth = [](Bytes auth) {
        Socks5Script s;
        s.methodReply = {0x05, 0x02};
        s.authReply = std::move(auth);
        return s;
    };
    const auto withConnect = [](Bytes reply) {
        Socks5Script s;
        s.connectReply = std::move(reply);
        return s;
    };
    Socks5Script hangUp;
    hangUp.closeAfterGreeting = true;
    const Case cases[] = {
        {"greeting answered with 3 bytes", withMethod({0x05, 0x00, 0x00}), false, LogLevel::Info,
         "socks5 server error"},
        {"no acceptable method", withMethod({0x05, 0xFF}), false, LogLevel::Error,
         "unsupported socks5 auth 255"},
        {"credentials refused", withAuth({0x01, 0x01}), true, LogLevel::Error, "socks5 auth error"},
        {"connect refused", withConnect({0x05, 0x05, 0x00, 0x01, 0, 0, 0, 0, 0, 0}), false,
         LogLevel::Info, "socks5 server error"},
        {"credentials chosen though none were offered", withMethod({0x05, 0x02}), false,
         LogLevel::Error, "unsupported socks5 auth 2"},
        {"reply beyond 64 bytes", withConnect(tooLong), false, LogLevel::Info,
         "socks5 server error"},
        {"proxy hangs up", hangUp, false, LogLevel::Error, "socks5 read error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh proxy per case, so the accepted count is this case's.
        resetProxy();
        proxy_->setSocks5Script(c.script);
        log_ = std::make_shared<LogCapture>();
        setLogSink(log_);
        list_.create(c.withCredentials ? params(ProxyType::Socks5, "user", kPassword)
                                       : params(ProxyType::Socks5));
        expectFailedForGood();
        bool found = false;
        for (const auto& line : log_->lines()) {
            found = found || (line.level == c.level && line.text.ends_with(" " + c.line) &&
                              line.text.find_first_not_of("0123456789") == line.text.find(' '));
        }
        EXPECT_TRUE(found) << c.line;
        ASSERT_TRUE(list_.free(kTrade));
        inbox_.forget();
    }
}

TEST_F(SocksTest, ReconnectNegotiatesAgainFromTheGreeting) {
    list_.create(params(ProxyType::Socks5));
    expectGatewayReached();
    gateway_.closeAll();
    ASSERT_TRUE(inbox_.waitForStatus(kTrade, 4));
    expectGatewayReached(2);
    const auto exchanges = proxy_->exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[1].greeting, (Bytes{0x05, 0x01, 0x00}));
    EXPECT_EQ(gateway_.keysSent().size(), 2u);
}

TEST_F(SocksTest, WithoutUsableTargetTheProxyIsNeverTakenForTheGateway) {
    struct Case {
        ProxyType type;
        std::string host;
        std::int32_t port;
    };
    const Case cases[] = {
        {ProxyType::Socks5, std::string(58, 'd'), 80},
        {ProxyType::Socks5, "127.0.0.1", 0},
        {ProxyType::Socks4, "::1", 80},
        {ProxyType::Socks4, "gw.example", 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        resetProxy();
        auto p = params(c.type);
        p.host = c.host;
        p.port = c.port;
        list_.create(p);
        expectFailedForGood();
        EXPECT_TRUE(proxy_->exchanges().front().request.empty());
        EXPECT_TRUE(log_->contains("no usable proxy target"));
        ASSERT_TRUE(list_.free(kTrade));
        inbox_.forget();
    }
    EXPECT_TRUE(log_->contains("too long (must <= 57) target domain dddd"));
}

TEST_F(SocksTest, Socks4GrantedTunnelsToTheGateway) {
    list_.create(params(ProxyType::Socks4));
    expectGatewayReached();
    const auto port = gateway_.port();
    EXPECT_EQ(
        proxy_->exchanges().front().request,
        (Bytes{0x04, 0x01, static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port),
               127, 0, 0, 1, 'z', 'g', '_', 'k', 'c', 'f', 'k', 0x00}));
}

TEST_F(SocksTest, Socks4FailuresEndTheSocketWithTheirLogLine) {
    struct Case {
        Socks4Script script;
        LogLevel level;
        std::string line;
    };
    Socks4Script rejected;
    rejected.reply = {0x00, 91, 0, 0, 0, 0, 0, 0};
    Socks4Script shortReply;
    shortReply.reply = {0x00, 90, 0, 0, 0};
    const Case cases[] = {
        {rejected, LogLevel::Info, "socks4 server error: 91"},
        {shortReply, LogLevel::Error, "socks4 read error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        resetProxy();
        proxy_->setSocks4Script(c.script);
        list_.create(params(ProxyType::Socks4));
        expectFailedForGood();
        bool found = false;
        for (const auto& line : log_->lines()) {
            found = found || (line.level == c.level && line.text.ends_with(" " + c.line));
        }
        EXPECT_TRUE(found) << c.line;
        ASSERT_TRUE(list_.free(kTrade));
        inbox_.forget();
    }
}

}  // namespace
}  // namespace tickwire::testing
