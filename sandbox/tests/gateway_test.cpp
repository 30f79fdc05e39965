// The gateway on its own, seen from a bare blocking socket.
#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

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

TEST(Gateway, AnswersTheKeyRequestWithTheKeyMessage) {
    GatewaySettings settings;
    settings.firstKey = 0x01020304;
    Gateway gateway(settings);
    RawClient client(gateway.port());
    client.write(kKeyRequest);
    EXPECT_EQ(client.read(6), (Bytes{0x00, 0x06, 0x04, 0x03, 0x02, 0x01}));
}

TEST(Gateway, SendsTheKeyRightAfterAcceptWhenAskedTo) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::OnAccept;
    settings.firstKey = 7;
    Gateway gateway(settings);
    RawClient client(gateway.port());
    EXPECT_EQ(client.read(6), (Bytes{0x00, 0x06, 0x07, 0x00, 0x00, 0x00}));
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

}  // namespace
}  // namespace quillon::sandbox
