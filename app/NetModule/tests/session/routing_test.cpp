// The receive poll and the routing by opcode, with records built as the socket library builds
// them and, for the poll's counting, the real library fed by the sandbox gateway.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/session/session_test_util.h"
#include "sandbox/gateway.h"

namespace quillon::session_test {
namespace {

enum class Reaches { trade, icbcMetal, futures, noTradingHandler };

struct RouteCase {
    const char* name;
    int opcode;
    int sender;
    Reaches reaches;
};

class Routing : public Windows, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, SendsEachRangeToItsHandler) {
    const RouteCase& c = GetParam();
    engine::Engine::Scope scope(open("main", 0));
    HandleMsg& handler = HandleMsg::GetInstance();
    MsgPacket packet(nativeRecord(message(c.opcode, {0x04, 0x00}), c.sender));
    handler.route(packet);

    const int trade = HandleTradeMsg::GetInstance().received().count();
    const int icbc = HandleIcbcMetalMsg::GetInstance().received().count();
    const int futures = HandleFuturesMetalMsg::GetInstance().received().count();
    EXPECT_EQ(trade, c.reaches == Reaches::trade ? 1 : 0);
    EXPECT_EQ(icbc, c.reaches == Reaches::icbcMetal ? 1 : 0);
    EXPECT_EQ(futures, c.reaches == Reaches::futures ? 1 : 0);
    const ReceivedLog* log =
        c.reaches == Reaches::trade       ? &HandleTradeMsg::GetInstance().received()
        : c.reaches == Reaches::icbcMetal ? &HandleIcbcMetalMsg::GetInstance().received()
        : c.reaches == Reaches::futures   ? &HandleFuturesMetalMsg::GetInstance().received()
                                          : nullptr;
    if (log) {
        ASSERT_TRUE(log->last());
        EXPECT_EQ(log->last()->opcode, c.opcode);
        EXPECT_EQ(log->last()->senderId, c.sender);
        EXPECT_EQ(log->last()->length, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, Routing,
    ::testing::Values(RouteCase{"TradeStatus", 30001, 30001, Reaches::trade},
                      RouteCase{"TradeLast", 39999, 60002, Reaches::trade},
                      RouteCase{"BelowTrade", 30000, 30001, Reaches::noTradingHandler},
                      RouteCase{"AboveTrade", 40000, 30001, Reaches::noTradingHandler},
                      RouteCase{"Trade21108", 21108, 60002, Reaches::trade},
                      RouteCase{"Trade21111", 21111, 60002, Reaches::trade},
                      RouteCase{"Not21109", 21109, 60002, Reaches::noTradingHandler},
                      RouteCase{"IcbcFirst", 4001, 30001, Reaches::icbcMetal},
                      RouteCase{"IcbcLast", 4999, 60002, Reaches::icbcMetal},
                      RouteCase{"BelowIcbc", 4000, 30001, Reaches::noTradingHandler},
                      RouteCase{"AboveIcbc", 5000, 30001, Reaches::noTradingHandler},
                      RouteCase{"FutuStatus", 3002, 3002, Reaches::futures},
                      RouteCase{"FutuFirst", 3001, 3002, Reaches::futures},
                      RouteCase{"FutuLast", 3998, 3002, Reaches::futures},
                      RouteCase{"Futu3005", 3005, 3002, Reaches::futures},
                      RouteCase{"Futu3005FromQuote", 3005, 60002, Reaches::noTradingHandler},
                      RouteCase{"Futu3005FromTrade", 3005, 30001, Reaches::noTradingHandler},
                      RouteCase{"BelowFutu", 3000, 3002, Reaches::noTradingHandler},
                      RouteCase{"AboveFutu", 3999, 3002, Reaches::noTradingHandler},
                      RouteCase{"Futu21200", 21200, 3002, Reaches::futures},
                      RouteCase{"Futu21201", 21201, 3002, Reaches::futures},
                      RouteCase{"Futu21200FromQuote", 21200, 60002, Reaches::noTradingHandler},
                      RouteCase{"Futu21201FromQuote", 21201, 60002, Reaches::noTradingHandler},
                      RouteCase{"Futu22006", 22006, 3002, Reaches::futures},
                      RouteCase{"Futu22007", 22007, 3002, Reaches::futures},
                      RouteCase{"Futu22007FromTrade", 22007, 30001, Reaches::noTradingHandler},
                      RouteCase{"SendSession", 12001, 60002, Reaches::noTradingHandler}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Routing, TheTableOfAChartWindowHoldsTheSharedEntriesOnly) {
    constexpr int kMainOnly[] = {60002, 21100, 21105, 21110, 1000, 1001,
                                 22003, 22004, 40002, 40015, 40016};
    constexpr int kShared[] = {10021, 10020, 10004, 10013, 10005, 10002, 10006, 10007,
                               10017, 714,   12001, 23001, 23002, 40017, 40018};
    engine::Engine& main = open("main", 0);
    engine::Engine& chart = open("chart2", 1);
    for (engine::Engine* e : {&main, &chart}) {
        engine::Engine::Scope scope(*e);
        const bool isMain = e == &main;
        for (int opcode : kMainOnly)
            EXPECT_EQ(HandleMsg::GetInstance().hasHandler(opcode), isMain) << opcode;
        for (int opcode : kShared)
            EXPECT_TRUE(HandleMsg::GetInstance().hasHandler(opcode)) << opcode;
    }
}

TEST_F(Routing, AChartWindowDropsTheQuoteSocketStatusTheMainWindowActsOn) {
    engine::Engine& main = open("main", 0);
    engine::Engine& chart = open("chart2", 1);
    for (engine::Engine* e : {&main, &chart}) {
        engine::Engine::Scope scope(*e);
        MsgPacket status(nativeRecord(message(60002, {0x01, 0x00}), 60002));
        HandleMsg::GetInstance().route(status);
        EXPECT_EQ(SocketHelper::m_eQuoteSocketState(), e == &main
                                                           ? SocketState::eSocketState_connected
                                                           : SocketState::eSocketState_close);
    }
}

struct ReleaseCase {
    const char* name;
    int opcode;
    int sender;
};

class Release : public Windows, public ::testing::WithParamInterface<ReleaseCase> {};

// The body is large enough that its release shows plainly in the allocator's count.
TEST_P(Release, EveryRecordIsReleasedWhateverItsRoute) {
    engine::Engine::Scope scope(open("main", 0));
    HandleMsg& handler = HandleMsg::GetInstance();
    handler.setHandlerForTesting(777, [](MsgPacket&) { throw std::runtime_error("bad body"); });
    Bytes body = message(GetParam().opcode, {0x04, 0x00});
    body.resize(512 * 1024);
    if (!kAllocatorStatistics) {
        MsgPacket packet(nativeRecord(body, GetParam().sender));
        handler.route(packet);
        GTEST_SKIP() << "no allocator statistics under a sanitizer";
    }
    const std::size_t before = bytesInUse();
    MsgPacket packet(nativeRecord(body, GetParam().sender));
    ASSERT_GE(bytesInUse(), before + body.size());
    handler.route(packet);
    EXPECT_LT(bytesInUse(), before + body.size());
}

INSTANTIATE_TEST_SUITE_P(Routes, Release,
                         ::testing::Values(ReleaseCase{"Trade", 30500, 30001},
                                           ReleaseCase{"Icbc", 4500, 30001},
                                           ReleaseCase{"Futures", 3005, 3002},
                                           ReleaseCase{"FuturesFromOtherSender", 3005, 60002},
                                           ReleaseCase{"Table", 21110, 60002},
                                           ReleaseCase{"NoEntry", 9999, 60002},
                                           ReleaseCase{"ThrowingHandler", 777, 60002}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Routing, AFailingHandlerIsReportedAndTheNextMessageStillRoutes) {
    engine::Engine::Scope scope(open("main", 0));
    Posts posts({topics::kShowLog, topics::kDisconnect});
    HandleMsg& handler = HandleMsg::GetInstance();
    handler.setHandlerForTesting(777, [](MsgPacket&) { throw std::runtime_error("bad body"); });
    MsgPacket failing(nativeRecord(message(777), 60002));
    handler.route(failing);
    MsgPacket next(nativeRecord(message(21110, {0x09, 0x00}), 60002));
    handler.route(next);

    EXPECT_TRUE(posts.logged("AppErr >>>> start"));
    EXPECT_TRUE(posts.logged("bad body"));
    EXPECT_EQ(posts.lastAs<int>(topics::kDisconnect), 9);
}

TEST_F(Routing, AMessageTooShortForItsReaderIsDroppedWithALogLine) {
    engine::Engine::Scope scope(open("main", 0));
    Posts posts({topics::kShowLog, topics::kDisconnect});
    HandleMsg& handler = HandleMsg::GetInstance();
    // A text whose length runs past the body, as a damaged push would carry.
    handler.setHandlerForTesting(777, [](MsgPacket& packet) { packet.readCharToString(8); });
    MsgPacket damaged(nativeRecord(message(777, {0x05, 0x00, 'a'}), 60002));
    handler.route(damaged);
    MsgPacket next(nativeRecord(message(21110, {0x09, 0x00}), 60002));
    handler.route(next);

    EXPECT_TRUE(
        posts.logged("dropped message 777 of 5 bytes from 60002: Not enough bytes to read."));
    EXPECT_FALSE(posts.logged("AppErr >>>> start"));
    EXPECT_EQ(posts.lastAs<int>(topics::kDisconnect), 9);
}

// The poll against the real queue of a chart window: the library copies every message into each
// registered window key, so a spare key tells when a batch has been delivered.
class Poll : public Windows {
  protected:
    static constexpr int kChartKey = 3;
    static constexpr int kSpareKey = 9;

    void SetUp() override {
        settings_.keyMode = sandbox::KeyMode::OnAccept;
        gateway_.emplace(settings_);
        chart_ = &open("chart3", kChartKey);
        engine::Engine::Scope scope(*chart_);
        SocketHelper::createClientSocket(SocketHelper::kQuoteSocketId, "127.0.0.1",
                                         gateway_->port(), {});
        // Only the main window's key takes the connection's statuses.
        ASSERT_TRUE(waitFor([&] {
            drainKey(0, [&](int status) { keyReady_ = keyReady_ || status == 2; });
            return keyReady_;
        }));
        SocketHelper::registMsgPacket(kChartKey);
        SocketHelper::registMsgPacket(kSpareKey);
    }
    void TearDown() override {
        {
            engine::Engine::Scope scope(*chart_);
            SocketHelper::unregistMsgPacket(kChartKey);
            SocketHelper::unregistMsgPacket(kSpareKey);
        }
        Windows::TearDown();
        gateway_.reset();
    }

    // Pops a key empty; statuses of the quote socket go to the callback.
    static void drainKey(int key, const std::function<void(int)>& status) {
        while (auto packet = SocketHelper::popReceiveMsg(key)) {
            if (packet->getOpcode() == SocketHelper::kQuoteSocketId)
                status(static_cast<int>(packet->readUint16()));
            packet->destroy();
        }
    }

    // Pushes the bodies and waits until every window key holds them.
    void push(const std::vector<Bytes>& bodies) {
        for (const Bytes& body : bodies)
            gateway_->sendToAll(body);
        std::size_t delivered = 0;
        ASSERT_TRUE(waitFor([&] {
            while (auto packet = SocketHelper::popReceiveMsg(kSpareKey)) {
                ++delivered;
                packet->destroy();
            }
            return delivered == bodies.size();
        }));
    }
    // n trade-range messages.
    void push(int n) {
        push(std::vector<Bytes>(static_cast<std::size_t>(n), message(30500, {0x01, 0x00})));
    }

    int pass() {
        HandleMsg::GetInstance().HandleMessage();
        return HandleTradeMsg::GetInstance().received().count();
    }

    sandbox::GatewaySettings settings_;
    std::optional<sandbox::Gateway> gateway_;
    engine::Engine* chart_ = nullptr;
    bool keyReady_ = false;
};

TEST_F(Poll, APassTakesTheWholeQueue) {
    engine::Engine::Scope scope(*chart_);
    // Made now and never given a turn of the loop, so only the explicit passes run.
    HandleMsg::GetInstance();
    push(120);
    EXPECT_EQ(pass(), 120);
    EXPECT_EQ(pass(), 120);
    push(40);
    EXPECT_EQ(pass(), 160);
}

TEST_F(Poll, APassPastItsBudgetLeavesTheRestInOrderForTheNext) {
    engine::Engine::Scope scope(*chart_);
    HandleMsg& handler = HandleMsg::GetInstance();
    push(
        {message(30500, {0x01, 0x00}), message(30501, {0x02, 0x00}), message(30502, {0x03, 0x00})});
    // A spent budget still lets one message through, so every pass makes progress.
    const auto route = [&](MsgPacket& packet) { handler.route(packet); };
    for (const int opcode : {30500, 30501, 30502}) {
        EXPECT_EQ(SocketHelper::drainReceiveQueue(kChartKey, std::chrono::nanoseconds(0), route),
                  1);
        ASSERT_TRUE(HandleTradeMsg::GetInstance().received().last());
        EXPECT_EQ(HandleTradeMsg::GetInstance().received().last()->opcode, opcode);
    }
    EXPECT_EQ(SocketHelper::drainReceiveQueue(kChartKey, std::chrono::nanoseconds(0), route), 0);
}

TEST_F(Poll, AFailingHandlerDoesNotEndThePass) {
    engine::Engine::Scope scope(*chart_);
    HandleMsg::GetInstance().setHandlerForTesting(
        777, [](MsgPacket&) { throw std::runtime_error("bad body"); });
    push({message(777), message(30500), message(30500)});
    EXPECT_EQ(pass(), 2);
}

TEST_F(Poll, CreatingTheHandlerStartsAHundredMillisecondPoll) {
    engine::Engine::Scope scope(*chart_);
    push(3);
    const auto start = std::chrono::steady_clock::now();
    HandleMsg::GetInstance();
    ASSERT_TRUE(engine::testing::pumpUntil(
        [] { return HandleTradeMsg::GetInstance().received().count() == 3; }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 90ms);
    EXPECT_LT(elapsed, 1000ms);
}

// Windows polling on the one UI thread in their own phases: passes due together would keep the
// main window from painting for their sum.
TEST(PollScheduleTest, TheTerminalsWindowsPollInPhasesSpreadOverTheInterval) {
    constexpr auto kInterval = std::chrono::milliseconds(HandleMsg::kPollIntervalMs);
    std::vector<std::chrono::milliseconds> phases;
    for (int index = 0; index < PollSchedule::kPhases; ++index)
        phases.push_back(PollSchedule(kInterval, index).phase());
    std::sort(phases.begin(), phases.end());
    EXPECT_EQ(phases.front(), 0ms);
    EXPECT_LT(phases.back(), kInterval);
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const auto gap =
            (i + 1 < phases.size() ? phases[i + 1] : phases.front() + kInterval) - phases[i];
        EXPECT_GE(gap, 14ms) << "after the phase " << phases[i].count() << " ms";
    }
    // A key past the terminal's windows still falls in the interval.
    EXPECT_EQ(PollSchedule(kInterval, 9).phase(), PollSchedule(kInterval, 2).phase());
}

struct DueCase {
    const char* name;
    // Times after the window's due time in some period: the pass that was due, or none for the
    // first pass of a new poll; the clock; the due time the schedule gives.
    std::optional<std::chrono::milliseconds> due;
    std::chrono::milliseconds now;
    std::chrono::milliseconds expected;
};

class PollDue : public ::testing::TestWithParam<DueCase> {};

TEST_P(PollDue, FallsOnTheWindowsPhase) {
    const DueCase& c = GetParam();
    const PollSchedule schedule(100ms, 3);
    ASSERT_EQ(schedule.phase(), 42ms);
    const PollSchedule::Clock::time_point period{std::chrono::seconds(5000) + schedule.phase()};
    const auto now = period + c.now;
    const auto due = c.due ? schedule.next(period + *c.due, now) : schedule.first(now);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(due - period), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PollDue,
    ::testing::Values(DueCase{"FirstOnThePhase", std::nullopt, 0ms, 100ms},
                      DueCase{"FirstAWholeIntervalOn", std::nullopt, 30ms, 200ms},
                      DueCase{"FirstJustBeforeThePhase", std::nullopt, 99ms, 200ms},
                      DueCase{"NextOnTime", 0ms, 3ms, 100ms},
                      DueCase{"NextAfterALongPass", 0ms, 90ms, 100ms},
                      DueCase{"NextHeldToItsDueTime", 0ms, 100ms, 100ms},
                      DueCase{"NextHeldPastAnInterval", 0ms, 130ms, 200ms},
                      DueCase{"NextHeldPastSeveral", 0ms, 420ms, 500ms}),
    [](const auto& test) { return std::string(test.param.name); });

// Three chart windows, their handlers made in the reverse of their phases' order: each takes its
// whole queue, and the windows take turns by phase, whenever their polls started.
class WindowPolls : public Poll {
  protected:
    static constexpr int kKeys[] = {2, 3, 4};

    void SetUp() override {
        Poll::SetUp();
        windows_[3] = chart_;
        for (const int key : {2, 4}) {
            windows_[key] = &open("chart" + std::to_string(key), key);
            engine::Engine::Scope scope(*windows_[key]);
            SocketHelper::registMsgPacket(key);
        }
    }
    void TearDown() override {
        {
            engine::Engine::Scope scope(*chart_);
            for (const int key : {2, 4})
                SocketHelper::unregistMsgPacket(key);
        }
        Poll::TearDown();
    }
    // Makes the window's handler, which starts its poll; each message 777 it routes is noted.
    void startPoll(int key) {
        engine::Engine::Scope scope(*windows_[key]);
        HandleMsg::GetInstance().setHandlerForTesting(
            777, [this, key](MsgPacket&) { routed_.push_back(key); });
    }
    // Waits in the window with the spare key until the library has delivered the batch.
    void pushFromChart(int n) {
        engine::Engine::Scope scope(*chart_);
        push(std::vector<Bytes>(static_cast<std::size_t>(n), message(777)));
    }
    int routedBy(int key) const {
        return static_cast<int>(std::count(routed_.begin(), routed_.end(), key));
    }

    engine::Engine* windows_[5] = {};
    std::vector<int> routed_;
};

TEST_F(WindowPolls, EachWindowTakesItsQueueInItsOwnTurn) {
    for (const int key : {4, 3, 2})
        startPoll(key);
    // Every poll past its first pass.
    engine::testing::wait(250);
    pushFromChart(40);
    ASSERT_TRUE(engine::testing::pumpUntil([&] {
        return std::all_of(std::begin(kKeys), std::end(kKeys),
                           [&](int key) { return routedBy(key) == 40; });
    }));
    std::vector<int> turns;
    std::unique_copy(routed_.begin(), routed_.end(), std::back_inserter(turns));
    ASSERT_EQ(turns.size(), 3u) << "one pass each";
    // The phases' order from whichever window was due first.
    std::rotate(turns.begin(), std::find(turns.begin(), turns.end(), 2), turns.end());
    EXPECT_EQ(turns, (std::vector<int>{2, 3, 4}));
}

// A window whose messages are slow reaches its pass's budget: the rest waits, in order, for its
// next passes, and the other windows take their turns meanwhile.
TEST_F(WindowPolls, AWindowPastItsBudgetTakesTheRestLaterAndTheOthersTheirTurns) {
    constexpr int kMessages = 6;
    std::vector<int> slowOrder;
    {
        engine::Engine::Scope scope(*windows_[2]);
        HandleMsg::GetInstance().setHandlerForTesting(777, [&](MsgPacket& packet) {
            slowOrder.push_back(static_cast<int>(packet.readUint8()));
            routed_.push_back(2);
            // Two of these fill the pass's budget.
            std::this_thread::sleep_for(HandleMsg::kPassBudget * 5 / 8);
        });
    }
    for (const int key : {3, 4})
        startPoll(key);
    std::vector<Bytes> bodies;
    for (int i = 0; i < kMessages; ++i)
        bodies.push_back(message(777, {static_cast<std::uint8_t>(i)}));
    {
        engine::Engine::Scope scope(*chart_);
        push(bodies);
    }
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return routedBy(2) == kMessages; }, 5000ms));
    EXPECT_EQ(slowOrder, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The others took theirs before the slow window was through its queue.
    const auto lastSlow = std::find(routed_.rbegin(), routed_.rend(), 2).base();
    EXPECT_EQ(std::count(routed_.begin(), lastSlow, 3), kMessages);
    EXPECT_EQ(std::count(routed_.begin(), lastSlow, 4), kMessages);
}

TEST_F(WindowPolls, AClosedWindowsPollStopsAndTheOthersGoOn) {
    for (const int key : kKeys)
        startPoll(key);
    // Its key stays registered, so messages wait in its queue for a pass that must not come.
    engines_.erase(std::find(engines_.begin(), engines_.end(), windows_[4]));
    delete windows_[4];
    windows_[4] = nullptr;
    pushFromChart(10);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return routedBy(2) == 10 && routedBy(3) == 10; }));
    // Past the closed window's next due time.
    engine::testing::wait(150);
    EXPECT_EQ(routedBy(4), 0);
}

}  // namespace
}  // namespace quillon::session_test
