// One socket against the sandbox gateway over real loopback connections.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "loopback_util.h"
#include "sandbox/gateway.h"
#include "sandbox/wire.h"

namespace tickwire::testing {
namespace {

using quillon::sandbox::FaultScript;
using quillon::sandbox::Gateway;
using quillon::sandbox::GatewaySettings;
using quillon::sandbox::KeyMode;

constexpr std::uint16_t kQuote = 60002;

class ConnectionTest : public LoggedTest {
  protected:
    Gateway& gateway(GatewaySettings settings = {}) {
        gateway_ = std::make_unique<Gateway>(settings);
        return *gateway_;
    }
    void connect(bool keyed, std::uint16_t socketId = kQuote) {
        list_.create(gatewayParams(socketId, gateway_->port(), keyed));
    }
    // Status 1, the plain key request, status 2.
    void handshake(std::size_t round = 1) {
        ASSERT_TRUE(inbox_.waitForStatus(kQuote, 1, round));
        ASSERT_TRUE(list_.send(kQuote, bytesOf("KEY")));
        ASSERT_TRUE(inbox_.waitForStatus(kQuote, 2, round));
    }
    std::string key() { return list_.socketKey(kQuote); }

    // Destroyed in reverse: the list stops its sockets before the gateway goes.
    std::unique_ptr<Gateway> gateway_;
    SocketList list_{fastSettings()};
    Inbox inbox_{list_, 0};
};

TEST_F(ConnectionTest, KeyHandshakeThenTransformsEveryBodyBothWays) {
    auto& gw = gateway();
    connect(true);
    handshake();
    const auto keys = gw.keysSent();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(key(), std::to_string(keys[0]));
    EXPECT_TRUE(log_->has(LogLevel::Debug, "get socket Key: " + key() + "," + key()));

    // The key request went out untransformed; later bodies go transformed.
    const Bytes request{0x10, 0x27, 0x05, 0x00, 'a', 'b', 'c'};
    ASSERT_TRUE(list_.send(kQuote, request));
    ASSERT_TRUE(waitUntil([&] { return gw.received().size() == 2; }));
    const auto received = gw.received();
    EXPECT_EQ(received[0].wire, bytesOf("KEY"));
    Bytes expectedWire = request;
    quillon::sandbox::xorWithKey(expectedWire, key());
    EXPECT_EQ(received[1].wire, expectedWire);
    EXPECT_NE(received[1].wire, request);
    EXPECT_EQ(received[1].body, request);

    const Bytes reply{0x15, 0x27, 0x01, 0x02, 0x03};
    gw.sendToAll(reply);
    ASSERT_TRUE(inbox_.waitFor([](const auto& m) { return m.size() == 3; }));
    // The key message itself is never queued.
    const std::vector<Message> expected{
        {kQuote, statusBytes(kQuote, 1)}, {kQuote, statusBytes(kQuote, 2)}, {kQuote, reply}};
    EXPECT_EQ(inbox_.drain(), expected);
    EXPECT_TRUE(log_->has(LogLevel::Info, "connecting success."));
    EXPECT_TRUE(log_->has(LogLevel::Debug, "client socket[127.0.0.1:" + std::to_string(gw.port()) +
                                               "] on connect++++++++++++"));
}

TEST_F(ConnectionTest, FirstBodyIsTheKeyEvenWhenItLooksLikeAMessage) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::OnAccept;
    settings.firstKey = 0;
    auto& gw = gateway(settings);
    connect(true);
    ASSERT_TRUE(inbox_.waitForStatus(kQuote, 2));
    EXPECT_EQ(key(), "0");
    gw.sendToAll({0x11, 0x27});
    ASSERT_TRUE(inbox_.waitFor([](const auto& m) { return m.size() == 3; }));
    EXPECT_EQ(inbox_.bodies(), (std::vector<Message>{{kQuote, {0x11, 0x27}}}));
}

TEST_F(ConnectionTest, OpcodeOneIsConsumedAfterTheReverseTransform) {
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed);
        GatewaySettings settings;
        settings.keyMode = keyed ? KeyMode::OnRequest : KeyMode::Plain;
        auto& gw = gateway(settings);
        connect(keyed);
        if (keyed) {
            handshake();
        } else {
            ASSERT_TRUE(inbox_.waitForStatus(kQuote, 1));
            // The client sees its connect before the gateway has taken the session.
            ASSERT_TRUE(waitUntil([&] { return gw.acceptedCount() >= 1u; }));
        }
        gw.sendToAll({0x01, 0x00, 0x09});
        gw.sendToAll({0x01});        // shorter than an opcode: never queued
        gw.sendToAll({0x02, 0x00});  // opcode only: queued
        ASSERT_TRUE(inbox_.waitFor([](const auto& m) {
            return !m.empty() && m.back().bytes.size() == 2 && m.back().bytes[0] == 0x02;
        }));
        EXPECT_EQ(inbox_.bodies(), (std::vector<Message>{{kQuote, {0x02, 0x00}}}));
        EXPECT_TRUE(log_->has(LogLevel::Info, "server reply check connection."));
        ASSERT_TRUE(list_.free(kQuote));
        inbox_.forget();
    }
}

TEST_F(ConnectionTest, SplitAndCoalescedFramesArriveWhole) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::Plain;
    auto& gw = gateway(settings);
    connect(false);
    ASSERT_TRUE(inbox_.waitForStatus(kQuote, 1));
    ASSERT_TRUE(waitUntil([&] { return gw.acceptedCount() >= 1u; }));
    // Two frames and the first half of a third in one write, the rest later.
    gw.sendRawToAll({0x00, 0x04, 0x0A, 0x00, 0x00, 0x02, 0x00, 0x05, 0x0B, 0x00});
    ASSERT_TRUE(inbox_.waitFor([](const auto& m) { return m.size() == 2; }));
    std::this_thread::sleep_for(20ms);
    gw.sendRawToAll({0x07, 0x00, 0x05, 0x0C, 0x00, 0x01});
    ASSERT_TRUE(inbox_.waitFor([](const auto& m) { return m.size() == 4; }));
    EXPECT_EQ(inbox_.bodies(), (std::vector<Message>{{kQuote, {0x0A, 0x00}},
                                                     {kQuote, {0x0B, 0x00, 0x07}},
                                                     {kQuote, {0x0C, 0x00, 0x01}}}));
}

TEST_F(ConnectionTest, BadFrameLengthReconnectsWithAFreshKey) {
    for (const std::uint16_t length : {1, 32001}) {
        SCOPED_TRACE(length);
        auto& gw = gateway();
        gw.scheduleFault({FaultScript::Kind::SendBadLength, length, true});
        connect(true);
        handshake();
        ASSERT_TRUE(inbox_.waitForStatus(kQuote, 4));
        EXPECT_TRUE(log_->has(LogLevel::Error, "[60002] socket can not unpack msg."));
        EXPECT_TRUE(log_->has(
            LogLevel::Warning,
            "client socket[127.0.0.1:" + std::to_string(gw.port()) + "] on close------------"));
        EXPECT_TRUE(log_->has(LogLevel::Info, "on_close()"));
        // Statuses 1 and 2 again, and the new key request travels untransformed.
        handshake(2);
        const auto keys = gw.keysSent();
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_NE(keys[0], keys[1]);
        EXPECT_EQ(key(), std::to_string(keys[1]));
        const auto received = gw.received();
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received[1].wire, bytesOf("KEY"));
        EXPECT_NE(received[0].session, received[1].session);
        ASSERT_TRUE(list_.free(kQuote));
        inbox_.forget();
    }
}

TEST_F(ConnectionTest, ShortKeyMessageIsAProtocolError) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::Plain;
    auto& gw = gateway(settings);
    gw.scheduleFault({FaultScript::Kind::ShortKey, 3, false});
    connect(true);
    ASSERT_TRUE(inbox_.waitForStatus(kQuote, 4));
    EXPECT_EQ(inbox_.statusCount(kQuote, 2), 0u);
    EXPECT_TRUE(log_->has(LogLevel::Error, "[60002] socket key message too short."));
    // It reconnects like after any protocol error.
    EXPECT_TRUE(inbox_.waitForStatus(kQuote, 1, 2));
}

TEST_F(ConnectionTest, EmptyFramesKeepBothSidesAlive) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::Plain;
    settings.heartbeatInterval = 30ms;
    auto& gw = gateway(settings);
    connect(false);
    ASSERT_TRUE(inbox_.waitForStatus(kQuote, 1));
    // The client's own empty frames after 80 ms without sending.
    ASSERT_TRUE(waitUntil([&] { return gw.heartbeatsReceived() >= 2; }));
    // Gateway heartbeats refresh liveness past the 300 ms receive limit and are never queued.
    std::this_thread::sleep_for(450ms);
    EXPECT_EQ(inbox_.drain().size(), 1u);
    EXPECT_EQ(gw.acceptedCount(), 1u);
}

TEST_F(ConnectionTest, SilentGatewayIsDroppedDespiteOwnHeartbeats) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::Plain;
    auto& gw = gateway(settings);
    gw.scheduleFault({FaultScript::Kind::StaySilent, 0, false});
    connect(false);
    ASSERT_TRUE(inbox_.waitForStatus(kQuote, 1));
    ASSERT_TRUE(inbox_.waitForStatus(kQuote, 4));
    // Its own heartbeats went out (at least one on a loaded machine) and did not keep it alive.
    EXPECT_GE(gw.heartbeatsReceived(), 1u);
    ASSERT_TRUE(inbox_.waitForStatus(kQuote, 1, 2));
    // The client can see its connect before the gateway's accept handler has counted it.
    EXPECT_TRUE(waitUntil([&] { return gw.acceptedCount() >= 2u; }));
}

TEST_F(ConnectionTest, UnansweredConnectPostsTimeoutEveryPeriodAndNeverConnects) {
    auto params = gatewayParams(kQuote, refusedPort(), true);
    list_.create(params);
    ASSERT_TRUE(inbox_.waitForStatus(kQuote, 5, 3));
    EXPECT_EQ(inbox_.statusCount(kQuote, 1), 0u);
    EXPECT_TRUE(log_->has(LogLevel::Warning, "********* connect timeout."));
    for (const auto& message : inbox_.drain()) {
        EXPECT_EQ(message.bytes, statusBytes(kQuote, 5));
        EXPECT_EQ(message.sender, kQuote);
    }
    // Sending while down still counts as handed over.
    EXPECT_TRUE(list_.send(kQuote, Bytes{0x10, 0x27}));
}

TEST_F(ConnectionTest, HostThatIsNotAnAddressBehavesAsUnreachable) {
    auto& gw = gateway();
    auto params = gatewayParams(kQuote, gw.port(), true);
    params.host = "localhost";
    list_.create(params);
    ASSERT_TRUE(inbox_.waitForStatus(kQuote, 5, 2));
    EXPECT_TRUE(log_->has(LogLevel::Error, "invalid IP address localhost."));
    EXPECT_EQ(inbox_.statusCount(kQuote, 1), 0u);
    EXPECT_EQ(gw.acceptedCount(), 0u);
}

TEST_F(ConnectionTest, OldKeyBytesNeverReachTheNextConnection) {
    auto& gw = gateway();
    connect(true);
    // Bodies sent between the key request and the key's arrival are ambiguous by design (the
    // gateway switches first), so the sender pauses there; it keeps sending across every close.
    std::mutex sending;
    std::atomic<bool> running{true};
    std::thread sender([&] {
        std::uint16_t sequence = 0;
        while (running) {
            {
                std::lock_guard lock(sending);
                ++sequence;
                list_.send(kQuote, Bytes{0x22, 0x22, static_cast<std::uint8_t>(sequence),
                                         static_cast<std::uint8_t>(sequence >> 8)});
            }
            std::this_thread::sleep_for(100us);
        }
    });
    for (std::size_t round = 1; round <= 4; ++round) {
        {
            std::lock_guard pause(sending);
            handshake(round);
        }
        std::this_thread::sleep_for(30ms);
        gw.closeAll();
        ASSERT_TRUE(inbox_.waitForStatus(kQuote, 4, round));
    }
    running = false;
    sender.join();
    std::size_t checked = 0;
    for (const auto& received : gw.received()) {
        if (received.body == bytesOf("KEY")) continue;
        ASSERT_EQ(received.body.size(), 4u);
        EXPECT_EQ(received.body[0], 0x22);
        EXPECT_EQ(received.body[1], 0x22);
        ++checked;
    }
    EXPECT_GT(checked, 20u);
}

}  // namespace
}  // namespace tickwire::testing
