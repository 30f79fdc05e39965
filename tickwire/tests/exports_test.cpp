// The C boundary: the process-wide socket list behind the exports, against sandbox gateways.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <mutex>

#include "loopback_util.h"
#include "sandbox/gateway.h"
#include "tickwire/tickwire.h"

namespace tickwire::testing {
namespace {

using quillon::sandbox::Gateway;
using quillon::sandbox::GatewaySettings;
using quillon::sandbox::KeyMode;

GatewaySettings plainGateway() {
    GatewaySettings settings;
    settings.keyMode = KeyMode::Plain;
    return settings;
}

// Every test leaves the process-wide list without sockets.
class ExportsTest : public LoggedTest {
  protected:
    void TearDown() override {
        for (const auto id : created_) {
            while (FreeClientSocket(id) == 1) {
            }
        }
        LoggedTest::TearDown();
    }
    void create(std::uint16_t id, const Gateway& gateway, int mode = 0) {
        created_.push_back(id);
        CreateClinetSocket("127.0.0.1", gateway.port(), id, mode, 0, "", 0, "", "");
    }
    Inbox inbox(std::int32_t key) { return Inbox(popReceiveMsg, key); }

    std::vector<std::uint16_t> created_;
};

TEST_F(ExportsTest, PopGivesNullWithoutSocketsOrForUnknownKeys) {
    EXPECT_EQ(popReceiveMsg(0), nullptr);
    EXPECT_EQ(popReceiveMsg(3), nullptr);
    Gateway gateway(plainGateway());
    create(60002, gateway);
    auto main = inbox(0);
    ASSERT_TRUE(main.waitForStatus(60002, 1));
    EXPECT_EQ(popReceiveMsg(99), nullptr);
}

TEST_F(ExportsTest, StatusRecordHoldsSocketIdAndStatus) {
    Gateway gateway(plainGateway());
    create(60002, gateway);
    ReceiveData* record = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (record = popReceiveMsg(0)) != nullptr; }));
    EXPECT_EQ(record->length, 4);
    EXPECT_EQ(record->socketId, 60002);
    EXPECT_EQ(Bytes(record->data, record->data + 4), (Bytes{0x62, 0xEA, 0x01, 0x00}));
    std::free(record->data);
    std::free(record);
    EXPECT_EQ(FreeClientSocket(60002), 1);
    EXPECT_EQ(FreeClientSocket(60002), 0);
}

TEST_F(ExportsTest, DuplicateIdFreesTheOlderSocketFirst) {
    Gateway older(plainGateway());
    Gateway newer(plainGateway());
    create(7, older);
    create(7, newer);
    auto main = inbox(0);
    ASSERT_TRUE(main.waitForStatus(7, 1, 2));
    ASSERT_EQ(FreeClientSocket(7), 1);
    const Bytes body{0x44, 0x44};
    ASSERT_EQ(sendMsgBySocketID(7, body.data(), 2), 1);
    ASSERT_TRUE(waitUntil([&] { return newer.received().size() == 1; }));
    EXPECT_TRUE(older.received().empty());
    EXPECT_EQ(FreeClientSocket(7), 1);
    EXPECT_EQ(FreeClientSocket(7), 0);
}

TEST_F(ExportsTest, SendReportsWhetherTheSocketTookTheMessage) {
    const Bytes none{0x01};
    EXPECT_EQ(sendMsgBySocketID(3002, none.data(), 1), 0);
    Gateway gateway(plainGateway());
    create(3002, gateway);
    auto main = inbox(0);
    ASSERT_TRUE(main.waitForStatus(3002, 1));

    Bytes largest(31998, 0x5A);
    largest[0] = 0x10;
    const Bytes tooLong(31999, 0x5A);
    const Bytes beyondBuffer(64000, 0x5A);
    struct Case {
        std::int32_t id;
        const std::uint8_t* data;
        std::int32_t length;
        std::int32_t result;
    };
    const Case cases[] = {
        {3002, nullptr, 10, 1},           {3002, none.data(), 0, 1},
        {3002, tooLong.data(), 31999, 0}, {3002, beyondBuffer.data(), 64000, 0},
        {70000, none.data(), 1, 0},       {-1, none.data(), 1, 0},
        {3002, largest.data(), 31998, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sendMsgBySocketID(c.id, c.data, c.length), c.result) << c.id << "/" << c.length;
    }
    // Only the largest frameable body went out.
    ASSERT_TRUE(waitUntil([&] { return gateway.received().size() == 1; }));
    std::this_thread::sleep_for(30ms);
    ASSERT_EQ(gateway.received().size(), 1u);
    EXPECT_EQ(gateway.received()[0].body, largest);
    EXPECT_TRUE(
        log_->has(LogLevel::Error, "[3002] message of 31999 bytes is too long for a frame."));
    EXPECT_TRUE(log_->has(LogLevel::Warning, "buffer size > max len[64000]"));
}

TEST_F(ExportsTest, QueuesFollowRegisteredKeysAcrossSocketLifetimes) {
    registMsgPacket(5);  // before any socket exists
    registMsgPacket(5);  // twice still makes one queue
    Gateway gateway(plainGateway());
    create(60002, gateway);
    auto main = inbox(0);
    auto chart = inbox(5);
    ASSERT_TRUE(main.waitForStatus(60002, 1));
    ASSERT_TRUE(chart.waitForStatus(60002, 1));
    // The client sees its connect before the gateway has taken the session.
    ASSERT_TRUE(waitUntil([&] { return gateway.acceptedCount() >= 1u; }));
    gateway.sendToAll({0x05, 0x27, 0x01});
    ASSERT_TRUE(chart.waitFor([](const auto& m) { return m.size() == 2; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(chart.drain().size(), 2u);

    unregistMsgPacket(5);
    gateway.sendToAll({0x05, 0x27, 0x02});
    ASSERT_TRUE(main.waitFor([](const auto& m) { return m.size() == 3; }));
    EXPECT_EQ(popReceiveMsg(5), nullptr);

    // The last socket takes every pending message with it; key 0 stays registered.
    gateway.sendToAll({0x05, 0x27, 0x03});
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(FreeClientSocket(60002), 1);
    EXPECT_EQ(popReceiveMsg(0), nullptr);
    create(60002, gateway);
    auto fresh = inbox(0);
    ASSERT_TRUE(fresh.waitForStatus(60002, 1));
    EXPECT_EQ(fresh.drain().front(), (Message{60002, statusBytes(60002, 1)}));
}

TEST_F(ExportsTest, FreeingOneOfSeveralSocketsKeepsQueuedMessages) {
    Gateway gateway(plainGateway());
    create(60002, gateway);
    create(30001, gateway);
    auto main = inbox(0);
    ASSERT_TRUE(main.waitForStatus(60002, 1));
    ASSERT_TRUE(main.waitForStatus(30001, 1));
    ASSERT_EQ(FreeClientSocket(60002), 1);
    ASSERT_TRUE(main.waitForStatus(60002, 4));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(main.statusCount(60002, 4), 1u);
    EXPECT_EQ(main.statusCount(60002, 1), 1u);
    EXPECT_EQ(main.statusCount(30001, 1), 1u);
}

TEST_F(ExportsTest, ClearDiscardsOnlyThatSocketsMessages) {
    Gateway gateway(plainGateway());
    registMsgPacket(2);
    create(60002, gateway);
    create(30001, gateway);
    ASSERT_TRUE(waitUntil([&] { return gateway.acceptedCount() == 2; }));
    gateway.sendToAll({0x09, 0x27});
    std::this_thread::sleep_for(60ms);
    clearMsgPacket(12345);  // no such socket: nothing goes
    clearMsgPacket(60002);
    for (const std::int32_t key : {0, 2}) {
        auto queue = inbox(key);
        const auto& messages = queue.drain();
        EXPECT_EQ(messages,
                  (std::vector<Message>{{30001, statusBytes(30001, 1)}, {30001, {0x09, 0x27}}}))
            << key;
    }
    unregistMsgPacket(2);
}

TEST_F(ExportsTest, ReconnectBesideAnotherSocketDeliversOnlyTheNewSocketsStatus) {
    // The application's reconnect: free, clear, create. The freed socket's status 4 must not
    // arrive after the new socket's start, where it would read as the new one closing.
    Gateway gateway(plainGateway());
    create(30001, gateway);
    create(60002, gateway);
    auto main = inbox(0);
    ASSERT_TRUE(main.waitForStatus(30001, 1));
    ASSERT_TRUE(main.waitForStatus(60002, 1));
    main.forget();
    ASSERT_EQ(FreeClientSocket(60002), 1);
    clearMsgPacket(60002);
    create(60002, gateway);
    ASSERT_TRUE(main.waitForStatus(60002, 1));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(main.drain(), (std::vector<Message>{{60002, statusBytes(60002, 1)}}));
}

TEST_F(ExportsTest, InstalledLogHandlerTakesLinesFromItsMinimumLevel) {
    struct Lines {
        std::mutex mutex;
        std::vector<std::pair<int, std::string>> lines;
        bool has(int level, std::string_view fragment) {
            std::lock_guard lock(mutex);
            for (const auto& [l, text] : lines)
                if (l == level && text.find(fragment) != std::string::npos) return true;
            return false;
        }
    } seen;
    installLogSink(
        [](void* context, int32_t level, const char* text) {
            auto& lines = *static_cast<Lines*>(context);
            std::lock_guard lock(lines.mutex);
            lines.lines.emplace_back(level, text);
        },
        &seen, 2);
    Gateway gateway;
    create(60002, gateway, 1);
    auto main = inbox(0);
    ASSERT_TRUE(main.waitForStatus(60002, 1));
    const Bytes request = bytesOf("KEY");
    ASSERT_EQ(sendMsgBySocketID(60002, request.data(), 3), 1);
    ASSERT_TRUE(main.waitForStatus(60002, 2));
    ASSERT_EQ(FreeClientSocket(60002), 1);
    installLogSink(nullptr, nullptr, 0);
    EXPECT_TRUE(seen.has(2, "connecting success."));
    EXPECT_TRUE(seen.has(3, "on close------------"));
    // Debug lines, the socket key among them, stay below the minimum.
    EXPECT_FALSE(seen.has(1, "get socket Key"));
    const auto count = seen.lines.size();
    create(60002, gateway, 1);
    ASSERT_TRUE(main.waitForStatus(60002, 1, 2));
    EXPECT_EQ(seen.lines.size(), count);
}

TEST_F(ExportsTest, GetIpv6ReturnsItsArgument) {
    const char* address = "fe80::1";
    EXPECT_EQ(getIPV6(address), address);
    EXPECT_EQ(getIPV6(nullptr), nullptr);
}

TEST(SharedLibrary, ExportsTheCInterfaceAndHidesTheRest) {
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const auto path = std::filesystem::path(self).parent_path() / "libtickwire.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    std::vector<const char*> names{"CreateClinetSocket", "FreeClientSocket", "clearMsgPacket",
                                   "sendMsgBySocketID",  "popReceiveMsg",    "registMsgPacket",
                                   "unregistMsgPacket",  "getIPV6",          "installLogSink"};
#ifdef TICKWIRE_HAS_TIME
    for (const char* name : {"initTradeTime", "isTradeTime", "isHoliday", "getLastOpenTime",
                             "initKLineUtilsConfig", "initKlineTime", "getKlineTime"}) {
        names.push_back(name);
    }
#endif
    for (const char* name : names)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    EXPECT_EQ(dlsym(library, "_ZN8tickwire7logLineENS_8LogLevelEPKcz"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN8tickwire10SocketList3popEi"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN4asio10io_context12get_executorEv"), nullptr);
    dlclose(library);
}

}  // namespace
}  // namespace tickwire::testing
