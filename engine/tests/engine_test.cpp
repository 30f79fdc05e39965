/*
 * Checks how engines, one per window, keep singletons, events, posted calls and errors apart. Each
 * test opens its engines through open(), enters an Engine::Scope where it needs one to be current,
 * and ends them by delete or by closing the window. Queued work runs only while pumpUntil or
 * drainEvents turns the event loop. The uncaught-error handler belongs to the shared Application,
 * so a test that sets one clears it again before its captured locals go.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/singleton.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::engine {
namespace {

using testing::drainEvents;
using testing::pumpUntil;

// A per-window store, as the application's managers are.
class Counter : public Singleton<Counter> {
  public:
    // Needs a current engine: outside a Scope or an engine's own event, Engine::current() is null
    // and there is no key to read. The alive count runs over the instances of all engines.
    Counter() : owner(Engine::current()->key()) { ++alive(); }
    ~Counter() { --alive(); }
    static int& alive() {
        static int n = 0;
        return n;
    }
    std::string owner;
    int value = 0;
};

// Built on Counter: must go before it when its engine ends.
class DependsOnCounter : public Singleton<DependsOnCounter> {
  public:
    // Fetching Counter here creates it first if it is not there yet, which makes this object the
    // newer of the two.
    DependsOnCounter() : counter(Counter::GetInstance()) {}
    // Writes to Counter while ending, so Counter must still exist. The increment also leaves a
    // trace: a value of 1 means this destructor has run.
    ~DependsOnCounter() { ++counter.value; }
    Counter& counter;
};

Engine& open(const std::string& key, int index) {
    return Application::instance()->createEngine({.key = key, .index = index, .arguments = {}});
}

TEST(Engines, KeepSeparateSingletons) {
    Engine& main = open("main", 0);
    Engine& chart = open("chart2", 2);
    {
        Engine::Scope scope(main);
        Counter::GetInstance().value = 5;
        EXPECT_EQ(Counter::GetInstance().owner, "main");
    }
    {
        Engine::Scope scope(chart);
        EXPECT_EQ(Counter::GetInstance().value, 0);
        EXPECT_EQ(Counter::GetInstance().owner, "chart2");
    }
    EXPECT_NE(main.findSingleton<Counter>(), chart.findSingleton<Counter>());
    EXPECT_EQ(Counter::alive(), 2);
    delete &main;
    delete &chart;
    EXPECT_EQ(Counter::alive(), 0);
}

TEST(Engines, EventsRunInTheEngineThatOwnsTheReceiver) {
    Engine& a = open("main", 0);
    Engine& b = open("chart3", 3);
    std::vector<std::string> seen;
    // A timer parented into each engine's tree: its timeout is an event of that engine.
    auto* ta = new QTimer(&a);
    // The root widget may be null, then the window itself is the parent. The cast gives both
    // branches the common type QObject*.
    auto* tb = new QTimer(b.rootWidget() ? static_cast<QObject*>(b.rootWidget()) : &b.window());
    for (QTimer* t : {ta, tb}) {
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout,
                         [&seen] { seen.push_back(Engine::current()->key()); });
        t->start(0);
    }
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    // Nothing here fixes which of the two zero timers fires first, so the keys are compared
    // sorted.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"chart3", "main"}));
    EXPECT_EQ(Engine::current(), nullptr);
    EXPECT_EQ(Engine::of(tb), &b);
    EXPECT_EQ(Engine::of(&a.window()), &a);
    delete &a;
    delete &b;
}

TEST(Engines, PostedCallsArriveAfterTheCallerReturns) {
    Engine& a = open("main", 0);
    Engine& b = open("chart2", 2);
    std::vector<std::string> order;
    {
        Engine::Scope scope(a);
        // Posted to b while a is current: the call must neither run at once nor inherit a's Scope.
        b.post([&order] { order.push_back("delivered in " + Engine::current()->key()); });
        order.push_back("sender returned");
    }
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"sender returned", "delivered in chart2"}));
    delete &a;
    delete &b;
}

TEST(Engines, BatchedCallsShareOneLoopEventAndKeepTheirPlaceAfterPosts) {
    Engine& e = open("main", 0);
    std::vector<std::string> order;
    const auto note = [&order](std::string what) {
        return [&order, what] { order.push_back(what); };
    };
    // The first burst takes a and b, although "other" was queued between them. Then come "other",
    // the post and the second burst with c. The call that adds d is made only while a runs, so d
    // comes last.
    e.postBatched([&] {
        order.push_back("a");
        // Made while its burst runs: waits for a later turn of the loop.
        e.postBatched(note("d"));
    });
    // Queued by other means between two calls of a burst: the burst runs first.
    QMetaObject::invokeMethod(Application::instance(), note("other"), Qt::QueuedConnection);
    e.postBatched(note("b"));
    // A post closes the burst: what is batched after it runs after it.
    e.post(note("post"));
    e.postBatched(note("c"));
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 6; }));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "other", "post", "c", "d"}));
    delete &e;
}

TEST(Engines, AFailingBatchedCallReachesTheErrorHandlerAndTheBurstGoesOn) {
    Engine& e = open("main", 0);
    std::vector<std::string> caught;
    Application::instance()->setUncaughtErrorHandler([&](std::exception_ptr p) {
        try {
            std::rethrow_exception(p);
        } catch (const std::exception& ex) {
            caught.push_back(ex.what());
        }
    });
    bool after = false;
    e.postBatched([] { throw std::runtime_error("first"); });
    e.postBatched([&] { after = true; });
    // EXPECT rather than ASSERT, so that a timeout still reaches the line that clears the handler,
    // which refers to locals of this test.
    EXPECT_TRUE(pumpUntil([&] { return after; }));
    Application::instance()->setUncaughtErrorHandler({});
    EXPECT_EQ(caught, std::vector<std::string>{"first"});
    delete &e;
}

TEST(Engines, ClosingAWindowEndsItsSingletonsNewestFirst) {
    Engine& e = open("chart4", 4);
    QPointer<Engine> alive(&e);
    Counter* counter = nullptr;
    {
        Engine::Scope scope(e);
        DependsOnCounter::GetInstance();
        counter = &Counter::GetInstance();
    }
    int valueAtEnd = -1;
    // Reads the counter at the moment of closing: 0 shows that DependsOnCounter has not ended yet,
    // as its destructor would have made it 1. The signal must arrive inside close(), since the
    // value is checked right after it.
    QObject::connect(&e, &Engine::closing, [&] { valueAtEnd = counter->value; });
    e.window().close();
    EXPECT_EQ(valueAtEnd, 0);
    // The engine goes only in a later turn of the loop. From then on counter dangles and is not
    // read again.
    ASSERT_TRUE(pumpUntil([&] { return alive.isNull(); }));
    EXPECT_EQ(Counter::alive(), 0);
    EXPECT_EQ(Application::instance()->engine("chart4"), nullptr);
}

TEST(Engines, RefusedCloseKeepsTheEngine) {
    Engine& e = open("main", 0);
    QPointer<Engine> alive(&e);
    int asked = 0;
    e.window().setCloseRequestHandler([&] {
        ++asked;
        return false;
    });
    e.window().show();
    e.window().close();
    // Gives a wrongly scheduled deletion the chance to happen; without it the check that the
    // engine is alive would prove little.
    drainEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(alive.isNull());
    e.window().forceClose();
    EXPECT_TRUE(pumpUntil([&] { return alive.isNull(); }));
}

TEST(Engines, ExceptionsFromHandlersReachTheErrorHandler) {
    Engine& e = open("main", 0);
    std::string caught;
    Application::instance()->setUncaughtErrorHandler([&](std::exception_ptr p) {
        try {
            std::rethrow_exception(p);
        } catch (const std::exception& ex) {
            // Reads the current engine inside the handler, so the engine whose call threw must
            // still be current there.
            caught = std::string(ex.what()) + " in " + Engine::current()->key();
        }
    });
    e.post([] { throw std::runtime_error("boom"); });
    EXPECT_TRUE(pumpUntil([&] { return !caught.empty(); }));
    EXPECT_EQ(caught, "boom in main");
    Application::instance()->setUncaughtErrorHandler({});
    delete &e;
}

}  // namespace
}  // namespace quillon::engine
