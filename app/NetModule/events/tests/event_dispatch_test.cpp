/*
 * Checks that values dispatched in an engine reach their listeners later, in order, and only
 * within that engine. The fixture creates an engine per test, and runInEngine posts a routine to
 * it, so that EventDispatch::GetInstance() resolves against that engine. Inside the routine a test
 * subscribes and dispatches, which only queues values; back outside it pumps the event loop until
 * the expected number has arrived. Listeners write to locals of the test body by reference, so
 * comparisons follow the pumping, and drainEvents gives a surplus delivery its chance to show.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/NetModule/events/event_dispatch.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using engine::testing::pumpUntil;

class EventDispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "events-a"});
    }
    void TearDown() override {
        // Ends the subscriptions while their engine still exists; the vector itself is destroyed
        // only after TearDown. The listeners refer to locals of the finished test body, so the
        // event loop must not run before this.
        subscriptions_.clear();
        delete engine_;
    }

    // Runs a routine as an event of the engine, as application code runs.
    void runInEngine(std::function<void()> routine) {
        // Set as the last step of the posted closure, so the pump below waits for the whole
        // routine and a test can treat the call as synchronous.
        bool done = false;
        engine_->post([&done, routine = std::move(routine)] {
            routine();
            done = true;
        });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }

    engine::Engine* engine_ = nullptr;
    // Keeps listeners alive past the routine that made them; a subscription left as a local there
    // would end before the queued values arrive.
    std::vector<engine::Subscription> subscriptions_;
};

TEST_F(EventDispatchTest, NamesAndReplayFlagsFollowTheFixedTable) {
    struct Row {
        EventCode code;
        const char* name;
        bool replays;
    };
    const std::vector<Row> rows{
        {EventCode::changeTheme, "EventCode.changeTheme", true},
        {EventCode::fastRegister, "EventCode.fastRegister", false},
        {EventCode::news, "EventCode.news", true},
        {EventCode::updateTradeState, "EventCode.updateTradeState", true},
        {EventCode::updateConnectText, "EventCode.updateConnectText", false},
        {EventCode::showChartBorder, "EventCode.showChartBorder", false},
        {EventCode::showPerformance, "EventCode.showPerformance", false},
    };
    const std::vector<Event> list = EventList::eventList();
    ASSERT_EQ(list.size(), 25u);
    EXPECT_EQ(list.front().code(), EventCode::changeTheme);
    EXPECT_EQ(list.back().code(), EventCode::showPerformance);
    // The table above holds three replaying codes, so a count of three over the whole list means
    // that none of the 18 codes left out of the table replays.
    int replaying = 0;
    for (const Event& e : list)
        replaying += e.replays() ? 1 : 0;
    EXPECT_EQ(replaying, 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toString(row.code), row.name);
        // This loop runs outside any engine event, so the scope supplies the current engine that
        // GetInstance() looks up.
        engine::Engine::Scope scope(*engine_);
        EXPECT_EQ(EventDispatch::GetInstance().event(row.code).replays(), row.replays);
    }
    // The list is in enumeration order, so its position is the code.
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(list[i].code()), i);
}

TEST_F(EventDispatchTest, ValuesArriveAfterTheDispatchingRoutineReturnsInOrder) {
    std::vector<int> seen;
    bool routineReturned = false;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        subscriptions_.push_back(
            d.getStream<int>(EventCode::fastRegister).listen([&](const std::optional<int>& v) {
                // Fails if dispatch called its listeners directly, since the flag is set after the
                // last dispatch.
                EXPECT_TRUE(routineReturned);
                EXPECT_EQ(engine::Engine::current(), engine_);
                // The third dispatch has no payload and arrives as an empty optional, recorded as
                // -1.
                seen.push_back(v.value_or(-1));
            }));
        d.dispatch(EventCode::fastRegister, 1);
        d.dispatch(EventCode::fastRegister, 2);
        d.dispatch(EventCode::fastRegister);
        EXPECT_TRUE(seen.empty());
        routineReturned = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1}));
}

// Both streams share one order of delivery. Were each stream emptied on its own, the numbers would
// come as 1, 3, 2.
TEST_F(EventDispatchTest, ValuesOfDifferentStreamsArriveInTheOrderTheyWereAdded) {
    std::vector<std::string> seen;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        for (EventCode code : {EventCode::updateAdvQuote, EventCode::showSearchStock})
            subscriptions_.push_back(d.getStream<int>(code).listen([&seen, code](const auto& v) {
                // The code is copied because the loop variable is gone when this runs.
                seen.push_back(toString(code) + std::to_string(*v));
            }));
        d.dispatch(EventCode::updateAdvQuote, 1);
        d.dispatch(EventCode::showSearchStock, 2);
        d.dispatch(EventCode::updateAdvQuote, 3);
    });
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"EventCode.updateAdvQuote1", "EventCode.showSearchStock2",
                                        "EventCode.updateAdvQuote3"}));
}

// A value goes to the listeners present at its add, less those cancelled before their turn. Value
// 1 calls first, which cancels second and adds late, and then third. Value 2 was added before late
// joined, so it calls first and third. Value 3 is added afterwards and reaches late too.
TEST_F(EventDispatchTest, ListenersChangedDuringADeliveryFollowTheListAsItWasAtTheAdd) {
    std::vector<std::string> seen;
    engine::Subscription second;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        const auto stream = d.getStream<int>(EventCode::showFavRename);
        // The stream is captured by copy: it is a local of the routine, which has returned by the
        // time this listener subscribes again through it.
        subscriptions_.push_back(stream.listen([&, stream](const auto& v) {
            seen.push_back("first" + std::to_string(*v));
            // Without this, values 2 and 3 would each add another late listener.
            if (*v != 1) return;
            second.cancel();
            subscriptions_.push_back(
                stream.listen([&](const auto& w) { seen.push_back("late" + std::to_string(*w)); }));
        }));
        second =
            stream.listen([&](const auto& v) { seen.push_back("second" + std::to_string(*v)); });
        subscriptions_.push_back(
            stream.listen([&](const auto& v) { seen.push_back("third" + std::to_string(*v)); }));
        d.dispatch(EventCode::showFavRename, 1);
        d.dispatch(EventCode::showFavRename, 2);
    });
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 4; }));
    // The pump stops at four entries; draining lets a wrong fifth, such as late2, appear before
    // the comparison.
    drainEvents();
    // The second was cancelled before its turn; the late one joined after both adds.
    EXPECT_EQ(seen, (std::vector<std::string>{"first1", "third1", "first2", "third2"}));
    seen.clear();
    runInEngine([] { EventDispatch::GetInstance().dispatch(EventCode::showFavRename, 3); });
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"first3", "third3", "late3"}));
}

TEST_F(EventDispatchTest, ReplayingStreamsGiveANewListenerTheLatestValueFirst) {
    std::vector<int> late;
    std::vector<int> plain;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        d.dispatch(EventCode::changeTheme, 1);
        d.dispatch(EventCode::changeTheme, 2);
        d.dispatch(EventCode::showQuoteWall, true);
    });
    // Finishes delivery while nobody listens, so whatever a later listener gets of these values
    // can only be a replay.
    drainEvents();
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        subscriptions_.push_back(
            d.getStream<int>(EventCode::changeTheme).listen([&](const auto& v) {
                late.push_back(*v);
            }));
        subscriptions_.push_back(
            d.getStream<bool>(EventCode::showQuoteWall).listen([&](const auto& v) {
                plain.push_back(*v ? 1 : 0);
            }));
        // Must come second although it is dispatched before anything is delivered: the stored 2
        // goes first, and the 1 it replaced does not appear.
        d.dispatch(EventCode::changeTheme, 3);
    });
    ASSERT_TRUE(pumpUntil([&] { return late.size() == 2; }));
    drainEvents();
    EXPECT_EQ(late, (std::vector<int>{2, 3}));
    // A plain stream gives nothing of the past.
    EXPECT_TRUE(plain.empty());
    // Shows that the plain listener was subscribed all along: a fresh false reaches it, recorded
    // as 0.
    runInEngine([&] { EventDispatch::GetInstance().dispatch(EventCode::showQuoteWall, false); });
    ASSERT_TRUE(pumpUntil([&] { return plain.size() == 1; }));
    EXPECT_EQ(plain, (std::vector<int>{0}));
}

TEST_F(EventDispatchTest, AListenerJoiningBeforeDeliveryGetsTheValueOnce) {
    std::vector<std::string> seen;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        // This stream replays and the value is still pending when the listener joins, so it could
        // arrive twice, as a delivery and as a replay. The literal has to arrive as a std::string,
        // or the listener would record a question mark.
        d.dispatch(EventCode::news, "flash");
        subscriptions_.push_back(
            d.getStream<std::string>(EventCode::news).listen([&](const auto& v) {
                seen.push_back(v.value_or("?"));
            }));
    });
    // Pumping until one entry exists would stop before a duplicate arrived.
    drainEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"flash"}));
}

TEST_F(EventDispatchTest, ACancelledListenerReceivesNothingStillPending) {
    int calls = 0;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        auto sub =
            d.getStream(EventCode::showChartBorder).listen([&](const std::any&) { ++calls; });
        d.dispatch(EventCode::showChartBorder);
        // Falls between add and delivery: the value was queued while the listener was still
        // subscribed.
        sub.cancel();
    });
    drainEvents();
    EXPECT_EQ(calls, 0);
}

TEST_F(EventDispatchTest, AFailingListenerDoesNotStopTheOthersNorReachTheDispatcher) {
    std::vector<std::string> errors;
    // Receives what a listener throws, as the dispatching routine has returned by then. Rethrowing
    // the pointer is the way to reach its message.
    engine::Application::instance()->setUncaughtErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            errors.push_back(ex.what());
        }
    });
    int good = 0;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        subscriptions_.push_back(d.getStream(EventCode::showPerformance).listen([](const auto&) {
            throw std::runtime_error("listener broke");
        }));
        subscriptions_.push_back(
            d.getStream<bool>(EventCode::showPerformance).listen([&](const auto&) { ++good; }));
        EXPECT_NO_THROW(d.dispatch(EventCode::showPerformance, true));
    });
    ASSERT_TRUE(pumpUntil([&] { return good == 1; }));
    // The handler belongs to the application, not to the engine, and refers to the local list, so
    // it is taken out before this body ends.
    engine::Application::instance()->setUncaughtErrorHandler({});
    EXPECT_EQ(errors, (std::vector<std::string>{"listener broke"}));
}

TEST_F(EventDispatchTest, APayloadOfAnotherTypeArrivesAsAbsent) {
    std::vector<std::optional<std::string>> seen;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        subscriptions_.push_back(
            d.getStream<std::string>(EventCode::showFavRename).listen([&](const auto& v) {
                seen.push_back(v);
            }));
        // A stream taken by code still calls its listener on a mismatch: 42 is no std::string, so
        // an empty optional arrives and the count reaches two.
        d.dispatch(EventCode::showFavRename, 42);
        d.dispatch(EventCode::showFavRename, std::string("group"));
    });
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0], std::nullopt);
    EXPECT_EQ(seen[1], "group");
}

TEST_F(EventDispatchTest, TypedStreamsDeliverTheirPayloadAndSkipAnotherType) {
    std::vector<std::string> seen;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        // Listening through a typed event hands over the bare value, not an optional, so there is
        // no way to pass on a mismatch and it is skipped.
        subscriptions_.push_back(d.listen(events::kShowPerformance, [&](bool shown) {
            seen.push_back(shown ? "shown" : "hidden");
        }));
        subscriptions_.push_back(
            d.listen(events::kUpdateConnectText, [&] { seen.push_back("tick"); }));
        // A listener may leave the value aside.
        subscriptions_.push_back(d.listen(events::kChangeTheme, [&] { seen.push_back("theme"); }));
        d.dispatch(events::kShowPerformance, true);
        d.dispatch(EventCode::showPerformance, 1);  // by code, of another type: skipped
        d.dispatch(events::kUpdateConnectText);
        d.dispatch(events::kChangeTheme, 2);
        d.dispatch(events::kShowPerformance, false);
    });
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 4; }));
    // Five dispatches make four entries; an int 1 taken for true would show as a second "shown".
    drainEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"shown", "tick", "theme", "hidden"}));
}

TEST_F(EventDispatchTest, ATypedReplayingStreamHandsItsLatestValueToANewListener) {
    std::vector<int> seen;
    runInEngine([&] { EventDispatch::GetInstance().dispatch(events::kChangeTheme, 3); });
    drainEvents();
    runInEngine([&] {
        subscriptions_.push_back(EventDispatch::GetInstance().listen(
            events::kChangeTheme, [&](int index) { seen.push_back(index); }));
    });
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<int>{3});
}

// Burst after burst, including values added by listeners while a burst runs and payloads too
// large to travel inline: each value arrives once, whole and in order.
TEST_F(EventDispatchTest, ChainedBurstsDeliverEveryValueOnceAndWhole) {
    std::vector<std::string> seen;
    const std::string big(2000, 'x');
    constexpr int kRounds = 6;
    runInEngine([&] {
        auto& d = EventDispatch::GetInstance();
        subscriptions_.push_back(
            d.getStream<std::string>(EventCode::updateAdvQuote)
                .listen([&](const std::optional<std::string>& v) {
                    seen.push_back(v.value_or("absent"));
                    // Counts finished rounds, two values each. At 2 entries round is 1 and r1 with
                    // its large partner is added; at 10 it is 5 and the last pair is added; at 12
                    // it is 6 and the chain ends. Odd sizes are the middle of a pair and add
                    // nothing.
                    const int round = static_cast<int>(seen.size()) / 2;
                    if (seen.size() % 2 == 0 && round < kRounds) {
                        d.dispatch(EventCode::updateAdvQuote, "r" + std::to_string(round));
                        d.dispatch(EventCode::updateAdvQuote, big + std::to_string(round));
                    }
                }));
        d.dispatch(EventCode::updateAdvQuote, std::string("r0"));
        d.dispatch(EventCode::updateAdvQuote, big + "0");
    });
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2 * kRounds; }));
    drainEvents();
    // Repeated after draining, since a value delivered twice would push the list past twelve.
    ASSERT_EQ(seen.size(), 2u * kRounds);
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(seen[2 * round], "r" + std::to_string(round));
        EXPECT_EQ(seen[2 * round + 1], big + std::to_string(round));
    }
}

TEST_F(EventDispatchTest, WindowsDoNotShareStreams) {
    engine::Engine& other = engine::Application::instance()->createEngine({.key = "events-b"});
    int otherCalls = 0;
    {
        // Makes the second engine current for the subscription alone; the dispatch below runs in
        // the fixture's engine.
        engine::Engine::Scope scope(other);
        subscriptions_.push_back(
            EventDispatch::GetInstance().getStream(EventCode::changeTheme).listen([&](const auto&) {
                ++otherCalls;
            }));
    }
    runInEngine([] { EventDispatch::GetInstance().dispatch(EventCode::changeTheme, 2); });
    drainEvents();
    EXPECT_EQ(otherCalls, 0);
    // This subscription belongs to the second engine, so it ends before that engine is deleted;
    // TearDown would be too late.
    subscriptions_.clear();
    delete &other;
}

}  // namespace
}  // namespace quillon
