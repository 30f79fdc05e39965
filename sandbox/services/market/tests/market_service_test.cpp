// The market service on a real gateway, met by plain-mode clients that speak the frame protocol.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/market/market_bodies.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/services/market/tests/gateway_client.h"
#include "sandbox/wire.h"

namespace quillon::sandbox {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using loopback::GatewayClient;
using loopback::Recorder;

// Builds a quote subscription: a fixed u32, the number of codes, then the codes. An empty list
// writes a count of zero, which ends a session's pushes.
Bytes subscription(std::uint16_t opcode, std::initializer_list<const char*> codes) {
    BodyWriter w(opcode);
    w.u32(1000).u16(codes.size());
    for (const char* code : codes)
        w.str(code);
    return w.take();
}

// Runs the service on a real plain-mode gateway but diverts its pushes to recorder_. Replies to a
// client's own requests still travel over the socket, so tests read replies from GatewayClient and
// pushes, paired with their session ids, from the recorder.
class MarketServiceTest : public ::testing::Test {
  protected:
    MarketServiceTest() {
        gateway_ = loopback::plainGateway();
        MarketServiceSettings market;
        market.deliver = recorder_.deliver();
        market.firstBarCount = 20;
        service_ = std::make_unique<MarketService>(*gateway_, market);
    }
    ~MarketServiceTest() override {
        service_.reset();
        gateway_.reset();
    }
    // The session id of the client that sent the last message to the gateway.
    std::uint64_t lastSession() const { return gateway_->received().back().session; }
    // Polls for about a second at most (200 waits of 5 ms) until n messages in total, from all
    // clients, have arrived. lastSession() needs at least one message, and waiting after each send
    // ties the last message to its sender.
    bool waitForReceived(std::size_t n) const {
        for (int i = 0; i < 200 && gateway_->received().size() < n; ++i)
            std::this_thread::sleep_for(5ms);
        return gateway_->received().size() >= n;
    }

    // Declared first so that it is destroyed last, after the service that was given its delivery
    // function.
    Recorder recorder_;
    std::unique_ptr<Gateway> gateway_;
    std::unique_ptr<MarketService> service_;
};

TEST_F(MarketServiceTest, ASubscriptionIsAnsweredWithStatesAndASnapshot) {
    GatewayClient client(gateway_->port());
    // The unknown code is dropped: the state list expected below holds rb2410.SHF alone.
    client.send(subscription(market::kAdvQuoteSubscription, {"rb2410.SHF", "nope.X"}));
    const auto states = client.next();
    ASSERT_TRUE(states);
    // Nothing steps the market in this test, so a quote read now is the one the service sent.
    const auto q = *service_->quote("rb2410.SHF");
    EXPECT_EQ(*states, market::tradeStateListBody(market::kTradeStateList, service_->now(), {q}));
    const auto snapshot = client.next();
    ASSERT_TRUE(snapshot);
    // The size checked next is a 2-byte opcode, a 2-byte string length, the ten characters of the
    // code, nine 8-byte figures, a u32, the kind byte and 35 values of 8 bytes.
    EXPECT_EQ(*snapshot, market::advQuoteBody(q, service_->now()));
    // Domestic futures carry their 35 values of added information.
    EXPECT_EQ(snapshot->size(), 2u + 2 + 10 + 72 + 4 + 1 + 280);

    client.send(subscription(market::kShortSubscription, {"CL.NYM"}));
    const auto shortStates = client.next();
    ASSERT_TRUE(shortStates);
    // Here the state list comes back under the subscription's own opcode, not kTradeStateList.
    EXPECT_EQ(opcodeOf(*shortStates), market::kShortSubscription);
    const auto shortQuote = client.next();
    ASSERT_TRUE(shortQuote);
    EXPECT_EQ(*shortQuote, market::shortQuoteBody(*service_->quote("CL.NYM")));
}

TEST_F(MarketServiceTest, AStepPushesToEachSessionWhatItSubscribed) {
    GatewayClient full(gateway_->port());
    full.send(subscription(market::kAdvQuoteSubscription, {"rb2410.SHF"}));
    ASSERT_TRUE(waitForReceived(1));
    const std::uint64_t fullSession = lastSession();
    GatewayClient shorts(gateway_->port());
    shorts.send(subscription(market::kShortSubscription, {"CL.NYM", "GC.CMX"}));
    ASSERT_TRUE(waitForReceived(2));
    const std::uint64_t shortSession = lastSession();
    // Arrival at the gateway does not mean the service has handled a message; a reply does.
    // Reading one from each client makes sure both subscriptions stand before the step.
    ASSERT_TRUE(full.next() && full.next() && shorts.next());

    service_->step();
    const auto pushes = recorder_.take();
    // One push for full and two for shorts, session by session and in the order of the codes
    // subscribed.
    ASSERT_EQ(pushes.size(), 3u);
    EXPECT_EQ(pushes[0].first, fullSession);
    EXPECT_EQ(pushes[0].second,
              market::advQuoteBody(*service_->quote("rb2410.SHF"), service_->now()));
    EXPECT_EQ(pushes[1].first, shortSession);
    EXPECT_EQ(pushes[1].second, market::shortQuoteBody(*service_->quote("CL.NYM")));
    EXPECT_EQ(pushes[2].second, market::shortQuoteBody(*service_->quote("GC.CMX")));

    // A new subscription replaces the session's set; an empty one ends its pushes.
    shorts.send(subscription(market::kShortSubscription, {}));
    const Bytes none = market::tradeStateListBody(market::kShortSubscription, service_->now(), {});
    // Passes over the quotes still unread until the empty state list shows up. If next() returns
    // nothing, that differs from none too, and the assertion ends the loop.
    for (auto body = shorts.next(); body != none; body = shorts.next())
        ASSERT_TRUE(body);
    service_->step();
    const auto after = recorder_.take();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].first, fullSession);

    service_->setTradeState("rb2410.SHF", 1, 1718100000);
    const auto states = recorder_.take();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].second, BodyWriter(714).str("rb2410.SHF").u8(1).u32(1718100000).bytes());
}

TEST_F(MarketServiceTest, KLineSubscriptionsGetFirstBarsOnceThenTheLiveBar) {
    GatewayClient client(gateway_->port());
    const auto klines = [](std::initializer_list<std::pair<const char*, int>> items) {
        BodyWriter w(market::kKlineSubscription);
        w.u32(1000).u16(items.size());
        for (const auto& [code, period] : items)
            w.str(code).u16(period);
        return w.take();
    };
    client.send(klines({{"rb2410.SHF", 2}}));
    ASSERT_TRUE(client.nextWith(market::kKlineSubscription));
    const auto first = client.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(opcodeOf(*first), market::kFirstBars);
    BodyReader r(*first);
    r.u16();
    EXPECT_EQ(r.str(), "rb2410.SHF");
    EXPECT_EQ(r.u8(), 2u);
    EXPECT_EQ(r.u32(), 20u);
    EXPECT_EQ(r.remaining(), 20u * 48);

    // Adding an item sends the first bars of the new one only.
    client.send(klines({{"rb2410.SHF", 2}, {"CL.NYM", 1}}));
    ASSERT_TRUE(client.nextWith(market::kKlineSubscription));
    const auto second = client.next();
    ASSERT_TRUE(second);
    BodyReader r2(*second);
    r2.u16();
    EXPECT_EQ(r2.str(), "CL.NYM");
    // The wait gives a repeated set of rb2410.SHF bars time to arrive, so silence shows that none
    // was sent.
    EXPECT_FALSE(client.next(300ms));

    recorder_.take();
    service_->step();
    const auto pushes = recorder_.take();
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(opcodeOf(pushes[0].second), market::kRealTimeBar);
}

TEST_F(MarketServiceTest, HistoryQueriesListFilesNearestFirst) {
    GatewayClient client(gateway_->port());
    // Sends one query and returns the file names in the reply, checking that it repeats the code,
    // period and time asked for. The reply puts the u16 ahead of the period and time, unlike the
    // request. Direction -1 travels as the byte 0xFF.
    const auto query = [&](std::uint64_t time, int direction) {
        client.send(BodyWriter(market::kHistoryFile)
                        .str("rb2410.SHF")
                        .u8(2)
                        .u64(time)
                        .u16(5)
                        .u8(static_cast<std::uint8_t>(direction))
                        .take());
        auto reply = client.next();
        EXPECT_TRUE(reply);
        BodyReader r(*reply);
        r.u16();
        EXPECT_EQ(r.str(), "rb2410.SHF");
        EXPECT_EQ(r.u16(), 5u);
        r.u8();
        EXPECT_EQ(r.u8(), 2u);
        EXPECT_EQ(r.u64(), time);
        const std::size_t n = r.u8();
        std::vector<std::string> names;
        for (std::size_t i = 0; i < n; ++i)
            names.push_back(r.str());
        EXPECT_TRUE(r.ok());
        return names;
    };
    const auto latest = query(3140000000ull, -1);
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest, service_->historyFileNames("rb2410.SHF", 2, 3140000000ull, -1));
    // Each name has five parts: name, version, begin, end, tag; the first file is the newest.
    const auto parts = [](const std::string& name) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1)
            out.push_back(name.substr(start, dot - start));
        out.push_back(name.substr(start));
        return out;
    };
    const auto newest = parts(latest[0]);
    const auto older = parts(latest[1]);
    ASSERT_EQ(newest.size(), 5u);
    EXPECT_GT(std::stoll(newest[2]), std::stoll(older[2]));
    // Period 2 is five minutes, so the newest file begins 300 seconds after the last bar of the
    // older one, with no gap and no overlap.
    EXPECT_EQ(std::stoll(older[3]) + 300, std::stoll(newest[2]));
    // Before the oldest file there is nothing; after the newest neither.
    EXPECT_TRUE(query(1, -1).empty());
    EXPECT_TRUE(query(3140000000ull, 1).empty());
    // The older file's own begin time excludes that file both ways: -1 finds two files before it
    // and 1 only the newest.
    EXPECT_EQ(query(std::stoull(older[2]), -1).size(), 2u);
    EXPECT_EQ(query(std::stoull(older[2]), 1), std::vector<std::string>{latest[0]});
}

// Appends one alert to a writer that already holds the opcode and the command number. Taking the
// writer by reference keeps that head in front and lets the calls chain.
BodyWriter& alertBody(BodyWriter& w, std::uint32_t user, std::uint32_t id, std::int64_t value,
                      int type) {
    return w.u8(0).u32(user).u32(id).str("rb2410.SHF").u32(0).i64(value).u8(type).str("r");
}

TEST_F(MarketServiceTest, AlertsBelongToTheirUser) {
    GatewayClient mine(gateway_->port());
    GatewayClient theirs(gateway_->port());
    const std::int64_t last = service_->quote("rb2410.SHF")->last;

    BodyWriter add(market::kWarn);
    add.u16(22);
    // The threshold is 50 price units under the current price, a level the test counts on to fire
    // this type of alert at the very next step.
    alertBody(add, 11, 1, last - 50 * kPriceUnit, 1);
    mine.send(add.take());
    const auto added = mine.next();
    ASSERT_TRUE(added);
    BodyReader r(*added);
    r.u16();
    EXPECT_EQ(r.u16(), 22u);
    EXPECT_EQ(r.u16(), 1u);
    ASSERT_TRUE(waitForReceived(1));
    const std::uint64_t mySession = lastSession();

    // This first query gives the gateway a message from which to learn the session id. It may be
    // answered before the session is bound to user 12, so its reply is thrown away and the query
    // sent again.
    theirs.send(BodyWriter(market::kWarn).u16(21).take());
    ASSERT_TRUE(waitForReceived(2));
    service_->bindUser(lastSession(), 12);
    theirs.send(BodyWriter(market::kWarn).u16(21).take());
    theirs.next();
    const auto empty = theirs.next();
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, alerts::listBody(12, {}));
    // The test never calls bindUser() for this session; adding an alert as user 11 was enough to
    // tie it to that user.
    mine.send(BodyWriter(market::kWarn).u16(21).take());
    const auto list = mine.next();
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, alerts::listBody(11, service_->alerts(11)));

    recorder_.take();
    service_->step();
    const auto pushes = recorder_.take();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].first, mySession);
    BodyReader fired(pushes[0].second);
    fired.u16();
    EXPECT_EQ(fired.u16(), 25u);
    EXPECT_EQ(fired.u8(), 1u);  // fired once
    service_->step();
    EXPECT_TRUE(recorder_.take().empty());  // and only once

    // Asks for alerts 1 and 5 to be removed. There is no alert 5, and the reply names only the one
    // that was removed.
    mine.send(BodyWriter(market::kWarn).u16(23).u32(11).u16(2).u32(1).u32(5).take());
    const auto removed = mine.next();
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, alerts::deleteReplyBody({1}));
    EXPECT_TRUE(service_->alerts(11).empty());
}

TEST(MarketServiceBroadcast, WithoutADeliveryPushesReachTheGatewaysSessions) {
    GatewaySettings settings;
    settings.keyMode = KeyMode::Plain;
    Gateway gateway(settings);
    MarketService service(gateway);
    GatewayClient client(gateway.port());
    client.send(subscription(market::kShortSubscription, {"CL.NYM"}));
    // Takes the state list and the first quote off the socket, so that the next message is the
    // pushed one.
    ASSERT_TRUE(client.next() && client.next());
    service.step();
    const auto pushed = client.next();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(*pushed, market::shortQuoteBody(*service.quote("CL.NYM")));

    service.start(20ms);
    EXPECT_TRUE(client.next());
    service.stop();
}

}  // namespace
}  // namespace quillon::sandbox

namespace quillon::sandbox {
namespace {

// A domestic futures quote (kind 3) of the code, on a tick of one.
SimQuote domesticQuote(const char* codeMarket) {
    SimQuote q;
    q.codeMarket = codeMarket;
    q.tick = 1'000'000;
    q.addedInfoKind = 3;
    return q;
}

// Reads the full quote's head up to its added information.
void skipToAddedInfo(BodyReader& r) {
    // Reads the opcode, the code, nine figures and the u32, which leaves the kind byte next. It
    // has to follow any change in the layout advQuoteBody writes.
    r.u16();
    r.str();
    for (int i = 0; i < 9; ++i)
        r.i64();
    r.u32();
}

// A domestic contract's limits lie on its tick grid, inside ten percent of the previous close;
// an option's move as far as its underlying's, and never below one tick.
TEST(MarketBodies, TheDaysLimitsLieOnTheTickInsideTheRange) {
    struct Case {
        std::int64_t prevClose, limitBase, tick, up, down;
    };
    // With limitBase 0 the range is ten percent of the previous close, otherwise of limitBase.
    // 3668 gives 4034.8, cut down to 4034, and 3301.2, raised to 3302. The option at 84 over 3305
    // moves by 330.5: up to 414.5, cut to 414, while the lower side would be negative and stops at
    // one tick.
    const Case cases[] = {
        {3668'000'000, 0, 1'000'000, 4034'000'000, 3302'000'000},
        {3670'000'000, 0, 1'000'000, 4037'000'000, 3303'000'000},
        {560'010'000, 0, 20'000, 616'000'000, 504'020'000},
        {84'000'000, 3305'000'000, 1'000'000, 414'000'000, 1'000'000},
        {500'000'000, 3305'000'000, 1'000'000, 830'000'000, 170'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prevClose);
        SimQuote q = domesticQuote("rb2410.SHF");
        q.prevClose = c.prevClose;
        q.limitBase = c.limitBase;
        q.last = c.prevClose;
        q.tick = c.tick;
        const auto body = market::advQuoteBody(q, 0);
        BodyReader r(body);
        skipToAddedInfo(r);
        EXPECT_EQ(r.u8(), 3u);
        EXPECT_EQ(r.i64(), c.prevClose);
        EXPECT_EQ(r.i64(), c.up);
        EXPECT_EQ(r.i64(), c.down);
        EXPECT_TRUE(r.ok());
    }
}

// The five levels start at the quote's bid and ask; an option quoted at one tick has no bids.
TEST(MarketBodies, TheDepthStartsAtTheQuotesBidAndAsk) {
    struct Case {
        std::int64_t last, bid, ask;
        std::int64_t bids[5], bidVolumes[5], asks[5];
    };
    constexpr std::int64_t t = 1'000'000;
    // Asks climb and bids fall one tick a level. Bids stop at one tick, and the levels beneath
    // carry price and volume zero: a bid of 2 ticks yields 2, 1, 0, 0, 0 with volumes 15, 25, 0,
    // 0, 0.
    const Case cases[] = {
        {84 * t,
         82 * t,
         86 * t,
         {82 * t, 81 * t, 80 * t, 79 * t, 78 * t},
         {15, 25, 35, 45, 55},
         {86 * t, 87 * t, 88 * t, 89 * t, 90 * t}},
        {3 * t,
         2 * t,
         4 * t,
         {2 * t, 1 * t, 0, 0, 0},
         {15, 25, 0, 0, 0},
         {4 * t, 5 * t, 6 * t, 7 * t, 8 * t}},
        {1 * t,
         1 * t,
         3 * t,
         {1 * t, 0, 0, 0, 0},
         {15, 0, 0, 0, 0},
         {3 * t, 4 * t, 5 * t, 6 * t, 7 * t}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        SimQuote q = domesticQuote("m2409-C-3300.DCE");
        q.last = c.last;
        q.bid = c.bid;
        q.ask = c.ask;
        q.prevClose = c.last;
        const auto body = market::advQuoteBody(q, 0);
        BodyReader r(body);
        skipToAddedInfo(r);
        r.u8();
        // After the kind byte come nine values, five ask prices, five values this test does not
        // look at, five bid prices and five bid volumes.
        for (int i = 0; i < 9; ++i)
            r.i64();
        for (const std::int64_t ask : c.asks)
            EXPECT_EQ(r.u64(), static_cast<std::uint64_t>(ask));
        for (int i = 0; i < 5; ++i)
            r.u64();
        for (const std::int64_t bid : c.bids)
            EXPECT_EQ(r.u64(), static_cast<std::uint64_t>(bid));
        for (const std::int64_t volume : c.bidVolumes)
            EXPECT_EQ(r.u64(), static_cast<std::uint64_t>(volume));
        EXPECT_TRUE(r.ok());
    }
}

}  // namespace
}  // namespace quillon::sandbox
