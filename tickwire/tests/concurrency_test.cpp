// Three sockets delivering into three windows' queues while every export runs on other threads;
// meant to run under ThreadSanitizer too (-DQUILLON_TSAN=ON).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "loopback_util.h"
#include "sandbox/gateway.h"

namespace tickwire::testing {
namespace {

using quillon::sandbox::Gateway;
using quillon::sandbox::GatewaySession;

TEST(Concurrency, ThreeSocketsThreeKeysKeepPerSenderOrder) {
    constexpr std::uint16_t kCount = 300;
    const std::uint16_t ids[] = {60002, 30001, 3002};
    Gateway gateway;
    gateway.registerHandler(0x4444, [](GatewaySession& session,
                                       std::span<const std::uint8_t> body) { session.send(body); });
    SocketList list(fastSettings());
    list.registerKey(1);
    list.registerKey(2);
    for (const auto id : ids)
        list.create(gatewayParams(id, gateway.port(), true));

    std::vector<std::thread> threads;
    for (const auto id : ids) {
        threads.emplace_back([&list, id] {
            while (list.socketKey(id).empty()) {
                list.send(id, bytesOf("KEY"));
                std::this_thread::sleep_for(5ms);
            }
            for (std::uint16_t sequence = 0; sequence < kCount; ++sequence) {
                list.send(id, Bytes{0x44, 0x44, static_cast<std::uint8_t>(sequence),
                                    static_cast<std::uint8_t>(sequence >> 8)});
                if (sequence % 50 == 0) std::this_thread::sleep_for(1ms);
            }
        });
    }
    std::atomic<bool> churning{true};
    threads.emplace_back([&] {
        while (churning) {
            list.registerKey(9);
            list.clear(12345);
            list.unregisterKey(9);
            std::this_thread::yield();
        }
    });
    // One slot per key made up front, so the pollers never touch the outer map's structure.
    std::map<std::int32_t, std::map<std::uint16_t, std::vector<std::uint16_t>>> seen{
        {0, {}}, {1, {}}, {2, {}}};
    std::vector<std::thread> pollers;
    for (const std::int32_t key : {0, 1, 2}) {
        pollers.emplace_back([&, key] {
            Inbox inbox(list, key);
            auto& bySender = seen.at(key);
            inbox.waitFor(
                [&](const std::vector<Message>& messages) {
                    std::size_t echoes = 0;
                    for (const auto& m : messages)
                        echoes += m.bytes.size() == 4 && m.bytes[0] == 0x44;
                    return echoes == 3u * kCount;
                },
                10s);
            for (const auto& m : inbox.bodies()) {
                bySender[m.sender].push_back(
                    static_cast<std::uint16_t>(m.bytes[2] | (m.bytes[3] << 8)));
            }
        });
    }
    for (auto& t : pollers)
        t.join();
    churning = false;
    for (auto& t : threads)
        t.join();

    std::vector<std::uint16_t> expected(kCount);
    for (std::uint16_t i = 0; i < kCount; ++i)
        expected[i] = i;
    for (const std::int32_t key : {0, 1, 2}) {
        for (const auto id : ids)
            EXPECT_EQ(seen[key][id], expected) << key << "/" << id;
    }
}

}  // namespace
}  // namespace tickwire::testing
