// The gateway on its own, seen from a bare blocking socket.
#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <chrono>
#include <thread>

#include "sandbox/gateway.h"
#include "sandbox/wire.h"

namespace quillon::sandbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

class RawClient {
  public:
    explicit RawClient(std::uint16_t port) : socket_(io_) {
        socket_.connect({asio::ip::address_v4::loopback(), port});
    }
    void write(const Bytes& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    Bytes read(std::size_t count) {
        Bytes bytes(count);
        asio::read(socket_, asio::buffer(bytes));
        return bytes;
    }

  private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
};

const Bytes kKeyRequest{0x00, 0x05, 'K', 'E', 'Y'};

// Keys each session as it is accepted, the first with 7.
GatewaySettings keyOnAcceptFrom7() {
    GatewaySettings settings;
    settings.keyMode = KeyMode::OnAccept;
    settings.firstKey = 7;
    return settings;
}

TEST(Gateway, AnswersTheKeyRequestWithTheKeyMessage) {
    GatewaySettings settings;
    settings.firstKey = 0x01020304;
    Gateway gateway(settings);
    RawClient client(gateway.port());
    client.write(kKeyRequest);
    EXPECT_EQ(client.read(6), (Bytes{0x00, 0x06, 0x04, 0x03, 0x02, 0x01}));
}

TEST(Gateway, SendsTheKeyRightAfterAcceptWhenAskedTo) {
    Gateway gateway(keyOnAcceptFrom7());
    RawClient client(gateway.port());
    EXPECT_EQ(client.read(6), (Bytes{0x00, 0x06, 0x07, 0x00, 0x00, 0x00}));
}

// A client takes the first body of a connection for its key: a push that reached a session before
// its key would part the two sides' keys.
TEST(Gateway, PushesNothingToASessionBeforeItsKey) {
    GatewaySettings settings;
    settings.firstKey = 12;  // key text "12"
    Gateway gateway(settings);
    RawClient client(gateway.port());
    for (int i = 0; i < 200 && gateway.acceptedCount() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(gateway.acceptedCount(), 1u);
    gateway.sendToAll(Bytes{0x14, 0x27});
    client.write(kKeyRequest);
    EXPECT_EQ(client.read(6), (Bytes{0x00, 0x06, 12, 0, 0, 0})) << "a push came before the key";
    gateway.sendToAll(Bytes{0x14, 0x27});
    EXPECT_EQ(client.read(4), (Bytes{0x00, 0x04, 0x14 ^ '1', 0x27 ^ '2'}));
}

TEST(Gateway, RoutesDecodedBodiesToTheOpcodeHandler) {
    GatewaySettings settings;
    settings.firstKey = 12;  // key text "12"
    Gateway gateway(settings);
    gateway.registerHandler(0x5208,
                            [](GatewaySession& session, std::span<const std::uint8_t> body) {
                                Bytes reply(body.begin(), body.end());
                                reply.push_back(0xEE);
                                session.send(reply);
                            });
    RawClient client(gateway.port());
    client.write(kKeyRequest);
    client.read(6);
    // 21000 (0x5208) transformed with "12".
    client.write({0x00, 0x04, 0x08 ^ '1', 0x52 ^ '2'});
    EXPECT_EQ(client.read(5), (Bytes{0x00, 0x05, 0x08 ^ '1', 0x52 ^ '2', 0xEE ^ '1'}));
    const auto received = gateway.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].body, (Bytes{0x08, 0x52}));
}

TEST(Gateway, SendToReachesOnlyThatSession) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::OnAccept;
    settings.firstKey = 7;  // key texts "7" and "8"
    Gateway gateway(settings);
    RawClient first(gateway.port());
    EXPECT_EQ(first.read(6)[2], 7);
    RawClient second(gateway.port());
    EXPECT_EQ(second.read(6)[2], 8);
    // Each names itself with one body, so its session id shows in what the gateway received.
    first.write({0x00, 0x04, 0x01 ^ '7', 0x00 ^ '7'});
    second.write({0x00, 0x04, 0x02 ^ '8', 0x00 ^ '8'});
    std::uint64_t secondId = 0;
    for (int i = 0; i < 500 && secondId == 0; ++i) {
        for (const auto& r : gateway.received())
            if (r.body == Bytes{0x02, 0x00}) secondId = r.session;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(secondId, 0u);

    gateway.sendTo(secondId, {0x10, 0x20});
    gateway.sendToAll({0x30});
    EXPECT_EQ(second.read(4), (Bytes{0x00, 0x04, 0x10 ^ '8', 0x20 ^ '8'}));
    // The first session's next frame is the one sent to all: nothing came before it.
    EXPECT_EQ(first.read(3), (Bytes{0x00, 0x03, 0x30 ^ '7'}));
}

TEST(Gateway, RunsFaultScriptsOnTheNextSessions) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::OnAccept;
    settings.firstKey = 1;
    Gateway gateway(settings);
    gateway.scheduleFault({FaultScript::Kind::SendBadLength, 32001, true});
    RawClient faulty(gateway.port());
    EXPECT_EQ(faulty.read(8), (Bytes{0x00, 0x06, 0x01, 0x00, 0x00, 0x00, 0x7D, 0x01}));
    RawClient healthy(gateway.port());
    EXPECT_EQ(healthy.read(6), (Bytes{0x00, 0x06, 0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(gateway.keysSent(), (std::vector<std::uint32_t>{1, 2}));
}

TEST(Gateway, CountsEmptyFramesAsHeartbeats) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::Plain;
    settings.heartbeatInterval = std::chrono::milliseconds(10);
    Gateway gateway(settings);
    RawClient client(gateway.port());
    client.write({0x00, 0x02, 0x00, 0x02});
    EXPECT_EQ(client.read(2), (Bytes{0x00, 0x02}));
    for (int i = 0; i < 200 && gateway.heartbeatsReceived() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(gateway.heartbeatsReceived(), 2u);
    EXPECT_TRUE(gateway.received().empty());
}

// An outage that ends on the same port, with the gateway's state kept: sessions end, new ones
// are refused, then accepted again and numbered on from the ones before.
TEST(Gateway, GoesAwayAndComesBackOnTheSamePort) {
    Gateway gateway(keyOnAcceptFrom7());
    const std::uint16_t port = gateway.port();
    RawClient before(port);
    EXPECT_EQ(before.read(6), (Bytes{0x00, 0x06, 0x07, 0x00, 0x00, 0x00}));

    gateway.setReachable(false);
    EXPECT_THROW(before.read(1), std::system_error) << "the open session was not closed";
    EXPECT_THROW(RawClient refused(port), std::system_error) << "a new connection was accepted";
    gateway.setReachable(true);
    EXPECT_EQ(gateway.port(), port);
    RawClient after(port);
    EXPECT_EQ(after.read(6), (Bytes{0x00, 0x06, 0x08, 0x00, 0x00, 0x00}));
    EXPECT_EQ(gateway.acceptedCount(), 2u);
}

// Outgoing connections draw their source ports from the range a gateway's free port came from:
// one that took the port in an outage would keep the gateway from coming back.
TEST(Gateway, KeepsItsPortWhileAway) {
    Gateway gateway(keyOnAcceptFrom7());
    const std::uint16_t port = gateway.port();
    gateway.setReachable(false);
    asio::io_context io;
    asio::ip::tcp::acceptor other(io);
    other.open(asio::ip::tcp::v4());
    asio::error_code taken;
    other.bind({asio::ip::address_v4::loopback(), port}, taken);
    EXPECT_EQ(taken, asio::error::address_in_use) << "the port was free in the outage";
    other.close();

    gateway.setReachable(true);
    RawClient after(port);
    EXPECT_EQ(after.read(6), (Bytes{0x00, 0x06, 0x07, 0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace quillon::sandbox
