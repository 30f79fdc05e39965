// The mini-quote process's handler against the sandbox gateway through the real socket library.
#include <chrono>
#include <thread>

#include "app/NetModule/handle_min_quote_msg.h"
#include "app/NetModule/tests/messages/messages_test_util.h"
#include "sandbox/gateway.h"
#include "sandbox/wire.h"

namespace quillon::messages_test {
namespace {

using namespace std::chrono_literals;

Bytes shortQuote(std::int64_t last) {
    return BodyWriter(10021).str("rb2410.SHF").u32(0).i64(last).i64(3600 * M).take();
}

class MiniQuote : public Windows {
  protected:
    void SetUp() override {
        sandbox::GatewaySettings settings;
        // The mini-quote process never asks for the key: the gateway sends it at once.
        settings.keyMode = sandbox::KeyMode::OnAccept;
        gateway_ = std::make_unique<sandbox::Gateway>(settings);
        scope_.emplace(open("minQuote", 0));
        loadCatalogue({{"rb2410", "SHF"}});
    }
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
        gateway_.reset();
    }
    bool gatewayReceived(const Bytes& body) const {
        for (const auto& r : gateway_->received())
            if (r.body == body) return true;
        return false;
    }
    StockInfo& stock() { return *StockData::GetInstance().getStock("rb2410.SHF"); }

    std::unique_ptr<sandbox::Gateway> gateway_;
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(MiniQuote, TheSocketKeySubscribesTheCurrentSetAtOnce) {
    HandleMinQuoteMsg& handler = HandleMinQuoteMsg::GetInstance();
    std::vector<bool> filters;
    handler.setShortSubscribe([&](bool bFilter) {
        filters.push_back(bFilter);
        handler.reqestShortQuote({"rb2410.SHF"});
    });
    gateway_->registerHandler(
        10020, [](sandbox::GatewaySession& session, auto) { session.send(shortQuote(3650 * M)); });

    handler.connectGateway("127.0.0.1", gateway_->port());
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connecting);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return stock().tShortQuote.iCurPrice != 0; }));
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connected);
    EXPECT_EQ(filters, std::vector<bool>{false});
    MsgPacket expected = HandleMinQuoteMsg::buildShortQuote({"rb2410.SHF"});
    EXPECT_TRUE(gatewayReceived(bytesOf(expected)));
    // Neither the key request nor a gateway login leaves this process.
    for (const auto& r : gateway_->received()) {
        EXPECT_NE(std::string(r.body.begin(), r.body.end()), "KEY");
        EXPECT_NE(sandbox::opcodeOf(r.body), 21100);
    }

    // The library reconnects by itself: the socket reports closed, then the new key, which
    // subscribes the same set again.
    Posts logs({topics::kShowLog});
    gateway_->closeAll();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return filters.size() == 2; }));
    EXPECT_TRUE(logs.logged("quote socket state:4"));
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connected);
    // The second subscription is sent; the gateway takes it on its own thread.
    const auto subscriptions = [&] {
        int n = 0;
        for (const auto& r : gateway_->received())
            if (r.body == bytesOf(expected)) ++n;
        return n;
    };
    engine::testing::pumpUntil([&] { return subscriptions() >= 2; });
    EXPECT_EQ(subscriptions(), 2);
}

TEST_F(MiniQuote, ClosedSocketStateUntilTheNextKey) {
    HandleMinQuoteMsg& handler = HandleMinQuoteMsg::GetInstance();
    SocketHelper::m_eQuoteSocketState() = SocketState::eSocketState_connected;
    for (const int status : {1, 5, 4, 1, 5}) {
        MsgPacket packet(nativeRecord(BodyWriter(60002).u16(status).take(), 60002));
        handler.route(packet);
    }
    EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_close);
}

TEST_F(MiniQuote, FullQuotesAreDroppedAndShortQuotesHandled) {
    HandleMinQuoteMsg& handler = HandleMinQuoteMsg::GetInstance();
    handler.connectGateway("127.0.0.1", gateway_->port());
    ASSERT_TRUE(engine::testing::pumpUntil(
        [] { return SocketHelper::m_eQuoteSocketState() == SocketState::eSocketState_connected; }));
    BodyWriter full(10005);
    full.str("rb2410.SHF");
    for (int i = 0; i < 8; ++i)
        full.i64(3700 * M);
    full.u64(0).u32(0).u8(0);
    gateway_->sendToAll(full.take());
    gateway_->sendToAll(shortQuote(3650 * M));
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return stock().tShortQuote.iCurPrice != 0; }));
    EXPECT_DOUBLE_EQ(stock().tAdvQuote->fPrice, 0);
}

TEST_F(MiniQuote, AShortQuoteTooShortForItsReaderIsDroppedWithALogLine) {
    HandleMinQuoteMsg& handler = HandleMinQuoteMsg::GetInstance();
    Posts logs({topics::kShowLog});
    // The code key's length runs past the body.
    MsgPacket damaged(nativeRecord(BodyWriter(10021).u16(40).u8('r').take(), 60002));
    handler.route(damaged);
    MsgPacket next(nativeRecord(shortQuote(3650 * M), 60002));
    handler.route(next);

    EXPECT_TRUE(
        logs.logged("dropped message 10021 of 5 bytes from 60002: Not enough bytes to read."));
    EXPECT_FALSE(logs.logged("AppErr >>>> start"));
    EXPECT_EQ(stock().tShortQuote.iCurPrice, 3650 * M);
}

// Waits until the socket library has had time to queue what the gateway sent; the queue cannot
// be looked at without taking from it. A sanitized build on a loaded machine needs over 400 ms.
void letTheLibraryQueue() {
    std::this_thread::sleep_for(1500ms);
}

TEST_F(MiniQuote, APassTakesEveryWaitingMessageInOrder) {
    HandleMinQuoteMsg& handler = HandleMinQuoteMsg::GetInstance();
    handler.connectGateway("127.0.0.1", gateway_->port());
    ASSERT_TRUE(engine::testing::pumpUntil(
        [] { return SocketHelper::m_eQuoteSocketState() == SocketState::eSocketState_connected; }));
    Posts posts({topics::kShortQuote});
    std::int64_t price = 3000 * M;
    for (int i = 0; i < 120; ++i)
        gateway_->sendToAll(shortQuote(price += M));
    letTheLibraryQueue();

    // From here on the loop does not run: only the pass below takes messages.
    handler.HandleMessage();
    EXPECT_EQ(posts.count(topics::kShortQuote), 120);
    EXPECT_EQ(stock().tShortQuote.iCurPrice, price);
}

}  // namespace
}  // namespace quillon::messages_test
