// The stored proxy setting: its preferences, the route of the window's HTTP requests, the route
// of a proxy being tried out, and the gateway sockets, over loopback through the sandbox's
// SOCKS proxy.
#include <QFile>

#include <asio/ip/address_v4.hpp>

#include "app/DataBase/settings/proxy_data.h"
#include "app/DataBase/tests/proxy/held_http_server.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/credential_store.h"
#include "sandbox/gateway.h"
#include "sandbox/socks_proxy.h"

namespace quillon {
namespace {

using engine::Engine;
using Bytes = std::vector<std::uint8_t>;
using sandbox::SocksProxy;

asio::ip::tcp::endpoint loopback(std::uint16_t port) {
    return {asio::ip::address_v4::loopback(), port};
}

// High byte first, the network order that SOCKS requests use: port 1080 gives 4, 56.
Bytes portBytes(std::uint16_t port) {
    return {static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port & 0xff)};
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

class ProxySettingTest : public net_test::Windows {
  protected:
    // Only this call sets main_. A test that calls startWindow() again works with the window it
    // returns, and main() still names the first one.
    void SetUp() override { main_ = &startWindow(); }

    Engine& main() { return *main_; }
    // A window as the start-up makes it: the encrypted-file store, the stored setting applied.
    Engine& startWindow() {
        // Each call opens a window under the same key, so a second call stands for a later start
        // that finds what an earlier one stored. The backend is chosen before init(), because
        // init() starts the read of the password from the credential store.
        Engine& window = open("main");
        Engine::Scope scope(window);
        CredentialStore::GetInstance().setBackend(CredentialStore::Backend::encryptedFile);
        ProxyData::GetInstance().init();
        return window;
    }

    Engine* main_ = nullptr;
};

// A stored number is not cast blindly to a kind: 3, -1 and 99 all read as None, so an unexpected
// preference means a direct connection and not an undefined enum value.
TEST(ProxyStoredType, PositionsOutsideTheOfferedKindsReadAsNone) {
    const std::pair<std::int64_t, ProxyType> cases[] = {
        {0, ProxyType::None}, {1, ProxyType::Socks5}, {2, ProxyType::Socks4},
        {3, ProxyType::None}, {-1, ProxyType::None},  {99, ProxyType::None},
    };
    for (const auto& [position, type] : cases)
        EXPECT_EQ(ProxyData::typeFromStored(position), type) << position;
}

// SetUp has already run init() once, so this also covers a repeated init() with nothing stored.
TEST_F(ProxySettingTest, NothingStoredMeansNoProxyAnywhere) {
    Engine::Scope scope(main());
    ProxyData& proxy = ProxyData::GetInstance();
    proxy.init();
    EXPECT_EQ(proxy.stored(), ProxySetting{});
    EXPECT_EQ(proxy.httpRoute(), ProxySetting{});
    EXPECT_EQ(proxy.socketProxy().type, 0);
    EXPECT_TRUE(proxy.socketProxy().host.empty());
}

// The host is still read and kept, so a settings page could show it, but the route stays equal to
// a default ProxySetting. The kind alone decides whether host and port are used.
TEST_F(ProxySettingTest, AStoredTypeOutsideTheKindsIsTakenAsNone) {
    Engine::Scope scope(main());
    UserDefault::SetIntForKey(ProxyData::kTypeKey, 3);
    UserDefault::SetStringForKey(ProxyData::kHostKey, "127.0.0.1");
    UserDefault::SetIntForKey(ProxyData::kPortKey, 8080);
    ProxyData& proxy = ProxyData::GetInstance();
    proxy.init();
    EXPECT_EQ(proxy.type(), ProxyType::None);
    EXPECT_EQ(proxy.host(), "127.0.0.1");
    EXPECT_EQ(proxy.httpRoute(), ProxySetting{});
}

TEST_F(ProxySettingTest, StoringWritesThePreferencesAndAppliesTheRoute) {
    Engine::Scope scope(main());
    ProxyData& proxy = ProxyData::GetInstance();
    proxy.setData(ProxyType::Socks5, "10.1.2.3", 1080, "alice", "s3cret");
    EXPECT_EQ(UserDefault::GetIntForKey(ProxyData::kTypeKey), 1);
    EXPECT_EQ(UserDefault::GetStringForKey(ProxyData::kHostKey), "10.1.2.3");
    EXPECT_EQ(UserDefault::GetIntForKey(ProxyData::kPortKey), 1080);
    EXPECT_EQ(UserDefault::GetStringForKey(ProxyData::kUserKey), "alice");
    EXPECT_EQ(proxy.httpRoute(),
              (ProxySetting{ProxyType::Socks5, "10.1.2.3", 1080, "alice", "s3cret"}));

    // The password never reaches the preference file.
    ASSERT_TRUE(UserDefault::flush());
    QFile file(dir_.filePath("shared_preferences.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Finding the host proves that the flushed file holds this setting. Without it, the two checks
    // for absence below would also pass on an empty file.
    EXPECT_TRUE(text.contains("10.1.2.3"));
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_FALSE(text.contains(ProxyData::kPasswordKey));
}

TEST_F(ProxySettingTest, TheNextStartReadsTheSettingBackWithItsPassword) {
    {
        Engine::Scope scope(startWindow());
        ProxyData::GetInstance().setData(ProxyType::Socks5, "10.1.2.3", 1080, "alice", "s3cret");
    }
    // Lets work queued by the first window run before the next one starts and reads the stored
    // setting.
    engine::testing::drainEvents();
    Engine& next = startWindow();
    Engine::Scope scope(next);
    const ProxySetting expected{ProxyType::Socks5, "10.1.2.3", 1080, "alice", "s3cret"};
    // The preferences are there at once, but the password comes from the credential store through
    // the event loop. The whole setting therefore equals the expected one only after some pumping.
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return ProxyData::GetInstance().stored() == expected; }));
    EXPECT_EQ(ProxyData::GetInstance().httpRoute(), expected);
    EXPECT_EQ(ProxyData::GetInstance().socketProxy().password, "s3cret");

    // Cleared, it is gone from the store as well.
    ProxyData::GetInstance().setData(ProxyType::Socks5, "10.1.2.3", 1080, "alice", "");
    engine::testing::drainEvents();
    // The outer optional tells whether the callback has run, the inner one whether a secret was
    // found. A single optional could not tell "not answered yet" from "nothing stored".
    std::optional<std::optional<std::string>> read;
    CredentialStore::GetInstance().read(ProxyData::kPasswordKey,
                                        [&](std::optional<std::string> secret) { read = secret; });
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return read.has_value(); }));
    EXPECT_EQ(*read, std::nullopt);
}

// The password is read from the credential store after start-up; a request made meanwhile waits
// for it instead of reaching the proxy with the user name alone.
TEST_F(ProxySettingTest, ARequestMadeBeforeThePasswordIsReadWaitsForIt) {
    testing::HeldHttpServer server;
    SocksProxy socks(loopback(server.port()));
    sandbox::Socks5Script withCredentials;
    // In SOCKS5 the reply {5, 2} is the version followed by the chosen method, 2 being user name
    // and password. It makes the client send its credentials, which the proxy records for the
    // check at the end.
    withCredentials.methodReply = {5, 2};
    socks.setSocks5Script(withCredentials);
    {
        Engine::Scope scope(startWindow());
        ProxyData::GetInstance().setData(ProxyType::Socks5, "127.0.0.1", socks.port(), "alice",
                                         "pw");
    }
    engine::testing::drainEvents();
    long status = 0;
    {
        Engine::Scope scope(startWindow());
        // Shows that the request below really is made while the password is unknown. Otherwise the
        // test could pass without any waiting.
        EXPECT_TRUE(ProxyData::GetInstance().passwordPending());
        // The callbacks write to status after the scope has closed, so status is declared outside
        // it. The error callback sets -1 so that the wait below ends on a failure too, and the
        // comparison with 200 then reports it.
        NetClient::Get(server.url("/page"), 0,
                       [&](int, const HttpResponse& response) { status = response.statusCode; },
                       {.bShowTip = false, .errorCallback = [&] { status = -1; }});
    }
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return status != 0; }));
    EXPECT_EQ(status, 200);
    const auto exchanges = socks.exchanges();
    // Exactly one exchange means there was no earlier attempt without the password that was then
    // repeated.
    ASSERT_EQ(exchanges.size(), 1u);
    // The user name and password message of SOCKS5: version 1, then each text after its length, 5
    // for "alice" and 2 for "pw".
    EXPECT_EQ(exchanges[0].credentials, (Bytes{1, 5, 'a', 'l', 'i', 'c', 'e', 2, 'p', 'w'}));
}

// A password read that arrives after a newer setting was stored does not overwrite it.
TEST_F(ProxySettingTest, ALatePasswordReadLeavesANewerSettingAlone) {
    {
        Engine::Scope scope(startWindow());
        ProxyData::GetInstance().setData(ProxyType::Socks5, "10.1.2.3", 1080, "alice", "old");
    }
    engine::testing::drainEvents();
    Engine& next = startWindow();
    Engine::Scope scope(next);
    // The new setting is stored before this test pumps events again, so the window's own read of
    // "old" can still be on its way. The drain that follows gives it the chance to arrive and do
    // damage.
    ProxyData::GetInstance().setData(ProxyType::Socks5, "10.9.9.9", 1081, "bob", "new");
    engine::testing::drainEvents();
    EXPECT_EQ(ProxyData::GetInstance().password(), "new");
    EXPECT_EQ(ProxyData::GetInstance().httpRoute().password, "new");
}

// What each kind hands to the HTTP requests and to the gateway sockets.
TEST_F(ProxySettingTest, EachKindRoutesHttpAndSocketsAsItCan) {
    struct Case {
        ProxyType type;
        ProxySetting route;
        // 0 stands for no proxy, 1 for SOCKS5 and 2 for SOCKS4. The HTTP kind also maps to 0, so
        // with it the sockets connect directly while HTTP requests use the proxy.
        std::uint8_t socketType;
        std::string socketUser;
        std::string socketPassword;
    };
    const Case cases[] = {
        {ProxyType::None, {}, 0, "", ""},
        {ProxyType::Socks5, {ProxyType::Socks5, "10.0.0.9", 1080, "u", "p"}, 1, "u", "p"},
        // The native SOCKS4 client gets both; the HTTP client uses neither.
        {ProxyType::Socks4, {ProxyType::Socks4, "10.0.0.9", 1080, "", ""}, 2, "u", "p"},
        // The sockets speak SOCKS only.
        {ProxyType::Http, {ProxyType::Http, "10.0.0.9", 1080, "u", "p"}, 0, "", ""},
    };
    Engine::Scope scope(main());
    ProxyData& proxy = ProxyData::GetInstance();
    for (const Case& c : cases) {
        proxy.setData(c.type, "10.0.0.9", 1080, "u", "p");
        EXPECT_EQ(proxy.httpRoute(), c.route) << static_cast<int>(c.type);
        const SocketProxy socket = proxy.socketProxy();
        EXPECT_EQ(socket.type, c.socketType) << static_cast<int>(c.type);
        EXPECT_EQ(socket.user, c.socketUser) << static_cast<int>(c.type);
        EXPECT_EQ(socket.password, c.socketPassword) << static_cast<int>(c.type);
        // Host and port are compared only for kinds the sockets can use. For type 0 the test lays
        // down no rule about them.
        if (c.socketType != 0) {
            EXPECT_EQ(socket.host, "10.0.0.9");
            EXPECT_EQ(socket.port, 1080);
        }
    }
}

// Both proxies forward to the same server, so a response does not show which route it took. Only
// the accepted connection counts of the two proxies tell them apart.
TEST_F(ProxySettingTest, ATrialRouteLeavesTheStoredProxyInForceBeforeDuringAndAfter) {
    testing::HeldHttpServer server;
    SocksProxy stored(loopback(server.port()));
    SocksProxy trial(loopback(server.port()));
    Engine::Scope scope(main());
    ProxyData::GetInstance().setData(ProxyType::Socks5, "127.0.0.1", stored.port(), "", "");

    // Makes a request with no proxy of its own, so it follows the stored setting, and pumps events
    // until it ends. A held request can go on under way meanwhile, as both share the event loop.
    const auto get = [&](const char* path) {
        long status = 0;
        NetClient::Get(server.url(path), 0,
                       [&](int, const HttpResponse& response) { status = response.statusCode; },
                       {.errorCallback = [&] { status = -1; }});
        EXPECT_TRUE(engine::testing::pumpUntil([&] { return status != 0; }));
        return status;
    };

    EXPECT_EQ(get("/page"), 200);
    EXPECT_EQ(stored.acceptedCount(), 1u);

    long trialStatus = 0;
    // "/held" does not answer until release(), which keeps the trial open while another request is
    // made. The proxy in the options applies to this request alone.
    NetClient::Get(server.url("/held"), 0,
                   [&](int, const HttpResponse& response) { trialStatus = response.statusCode; },
                   {.bShowTip = false,
                    .errorCallback = [&] { trialStatus = -1; },
                    .proxy = ProxySetting{ProxyType::Socks5, "127.0.0.1", trial.port(), "", ""}});
    // An arrival at the server means the trial has passed its proxy and is waiting there, so the
    // checks below run during the trial and not before it.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return server.arrived() == 1; }));
    EXPECT_EQ(trial.acceptedCount(), 1u);

    // While the trial is under way.
    EXPECT_EQ(get("/page"), 200);
    EXPECT_EQ(stored.acceptedCount(), 2u);

    server.release();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return trialStatus != 0; }));
    EXPECT_EQ(trialStatus, 200);

    EXPECT_EQ(get("/page"), 200);
    // The stored proxy gains one connection per get(), 1, 2 and 3, while the trial proxy stays at
    // 1. A trial that replaced the shared route would shift these counts.
    EXPECT_EQ(stored.acceptedCount(), 3u);
    EXPECT_EQ(trial.acceptedCount(), 1u);
    EXPECT_EQ(ProxyData::GetInstance().httpRoute().port, stored.port());
}

// The gateway sockets read the stored setting each time one is created; an open connection
// keeps the route it was made with.
TEST_F(ProxySettingTest, GatewaySocketsTakeTheSettingStoredWhenTheyAreCreated) {
    struct Case {
        ProxyType type;
        sandbox::Socks5Script script;
        Bytes greeting;
        Bytes credentials;
        // A function and not fixed bytes, because the gateway's port is known only once it runs,
        // and the request carries that port.
        std::function<Bytes(std::uint16_t port)> request;
    };
    sandbox::Socks5Script withCredentials;
    withCredentials.methodReply = {5, 2};
    // The SOCKS5 greeting {5, 2, 0, 2} is the version, the number of methods offered, then no
    // authentication and user name with password. SOCKS4 has neither greeting nor credentials, so
    // its row expects both to be empty.
    const Case cases[] = {
        {ProxyType::Socks5, withCredentials, Bytes{5, 2, 0, 2},
         Bytes{1, 5, 'a', 'l', 'i', 'c', 'e', 2, 'p', 'w'},
         [](std::uint16_t port) {
             // Version 5, connect, a reserved zero and address type 1 for IPv4, then the address
             // and the port.
             return concat({{5, 1, 0, 1, 127, 0, 0, 1}, portBytes(port)});
         }},
        // SOCKS4 names the socket library's own user id, never the stored user.
        {ProxyType::Socks4,
         {},
         {},
         {},
         [](std::uint16_t port) {
             // SOCKS4 puts the port before the address and ends with a user id closed by a zero
             // byte. Version 4 and command 1, connect, come first.
             return concat(
                 {{4, 1}, portBytes(port), {127, 0, 0, 1}, {'z', 'g', '_', 'k', 'c', 'f', 'k', 0}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        sandbox::Gateway gateway;
        SocksProxy socks(loopback(gateway.port()));
        socks.setSocks5Script(c.script);
        Engine::Scope scope(main());
        ProxyData& proxy = ProxyData::GetInstance();
        proxy.init();
        proxy.setData(c.type, "127.0.0.1", socks.port(), "alice", "pw");

        // socketProxy() is evaluated here and its result handed to the new socket, so the later
        // setData() does not reach this connection.
        SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1", gateway.port(),
                                         proxy.socketProxy());
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return gateway.acceptedCount() == 1; }));
        const auto exchanges = socks.exchanges();
        ASSERT_EQ(exchanges.size(), 1u);
        EXPECT_EQ(exchanges[0].greeting, c.greeting);
        EXPECT_EQ(exchanges[0].credentials, c.credentials);
        EXPECT_EQ(exchanges[0].request, c.request(gateway.port()));

        // Back to direct: the next socket goes straight to the gateway.
        proxy.setData(ProxyType::None, "", 0, "", "");
        SocketHelper::createClientSocket(SocketHelper::kTradeSocketId, "127.0.0.1", gateway.port(),
                                         proxy.socketProxy());
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return gateway.acceptedCount() == 2; }));
        // The gateway has now accepted two connections but the SOCKS proxy still only one, so the
        // second socket did not pass through it.
        EXPECT_EQ(socks.acceptedCount(), 1u);
        // The same two ids are used in the next pass, so both sockets are freed first, while this
        // pass's gateway and proxy still exist.
        for (int id : {SocketHelper::kQuoteSocketId, SocketHelper::kTradeSocketId})
            SocketHelper::freeClientSocket(id);
    }
}

}  // namespace
}  // namespace quillon
