#include <gtest/gtest.h>

#include <QPointer>
#include <QScreen>
#include <memory>
#include <string>
#include <vector>

#include "app/packages/multi_window/multi_window.h"
#include "app/packages/multi_window/tests/multi_window_test_support.h"
#include "engine/channels/event_channel.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/singleton.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;
using engine::Subscription;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using multi_window_test::await;
using multi_window_test::descriptor;

// What one listener received, with the engine that was current when it ran.
struct Received {
    DataEvent event;
    std::string deliveredIn;
};

class Inbox {
  public:
    // Listens on the window object's events in its engine.
    void listen(Engine& engine, MultiWindow& window) {
        Engine::Scope scope(engine);
        auto stream = window.events();
        ASSERT_TRUE(stream.ok()) << stream.failure().message;
        subscription_ = stream->listen([this](const DataEvent& e) {
            received.push_back({e, Engine::current() ? Engine::current()->key() : "none"});
        });
        ASSERT_TRUE(subscription_);
    }
    std::vector<Received> received;

  private:
    Subscription subscription_;
};

// Counts the per-window state still alive, to see a closed window's singletons end.
class WindowProbe : public engine::Singleton<WindowProbe> {
  public:
    WindowProbe() { ++alive(); }
    ~WindowProbe() { --alive(); }
    static int& alive() {
        static int n = 0;
        return n;
    }
};

// Engines started the way the entry routine starts them: the window identity comes from the
// start arguments, through the Linux stand-in of the native multi-window plug-in.
class WindowMessages : public ::testing::Test {
  protected:
    void SetUp() override {
        Application::instance()->setEngineStart(
            [](Engine& e) { MultiWindow::init(e.arguments()); });
    }
    void TearDown() override {
        Application::instance()->setEngineStart({});
        multi_window_test::deleteAllEngines();
    }

    Engine& openMain() { return Application::instance()->createEngine({.key = "main"}); }
    Engine& openChart(const std::string& key, int index) {
        return Application::instance()->createEngine(
            {.key = key, .index = index, .arguments = {descriptor(key, index)}});
    }
    static MultiWindow& runningWindowOf(Engine& engine) {
        Engine::Scope scope(engine);
        return *MultiWindow::current();
    }
    std::shared_ptr<MultiWindow> chartObjectIn(Engine& main, const std::string& key, int index) {
        Engine::Scope scope(main);
        return std::make_shared<MultiWindow>(key, index);
    }
};

TEST_F(WindowMessages, MainToChartArrivesQueuedInTheChartWindowOnly) {
    Engine& main = openMain();
    Engine& chart = openChart("chart2", 2);
    auto chartInMain = chartObjectIn(main, "chart2", 2);
    Inbox mainSide, chartSide;
    mainSide.listen(main, *chartInMain);
    chartSide.listen(
        chart, *[&] {
            Engine::Scope scope(chart);
            return MultiWindow::current();
        }());
    drainEvents();

    engine::Future<engine::Unit> sent;
    {
        Engine::Scope scope(main);
        sent = chartInMain->emit(R"({"op":"restore"})");
        EXPECT_TRUE(chartSide.received.empty()) << "never inside the emitting call";
    }
    ASSERT_TRUE(pumpUntil([&] { return !chartSide.received.empty(); }));
    EXPECT_TRUE(await(sent).ok());
    drainEvents();

    ASSERT_EQ(chartSide.received.size(), 1u);
    const Received& got = chartSide.received[0];
    EXPECT_EQ(got.deliveredIn, "chart2");
    EXPECT_EQ(got.event.type, DataEventType::user);
    EXPECT_EQ(got.event.to, "chart2");
    EXPECT_EQ(got.event.from, "main");
    EXPECT_EQ(got.event.data, EncodableValue(R"({"op":"restore"})"));
    EXPECT_TRUE(mainSide.received.empty()) << "the sender does not hear its own message";
}

TEST_F(WindowMessages, ChartEmittingOnItsOwnKeyReachesMainsListener) {
    Engine& main = openMain();
    Engine& chart = openChart("chart3", 3);
    auto chartInMain = chartObjectIn(main, "chart3", 3);
    MultiWindow* running = &runningWindowOf(chart);
    Inbox mainSide, chartSide;
    mainSide.listen(main, *chartInMain);
    chartSide.listen(chart, *running);
    drainEvents();

    {
        Engine::Scope scope(chart);
        running->emit(R"({"op":"setKLineQuote","codes":["600000.1"]})");
    }
    ASSERT_TRUE(pumpUntil([&] { return !mainSide.received.empty(); }));
    drainEvents();
    ASSERT_EQ(mainSide.received.size(), 1u);
    EXPECT_EQ(mainSide.received[0].deliveredIn, "main");
    EXPECT_EQ(mainSide.received[0].event.type, DataEventType::user);
    EXPECT_EQ(mainSide.received[0].event.from, "chart3");
    EXPECT_EQ(mainSide.received[0].event.to, "chart3");
    EXPECT_TRUE(chartSide.received.empty());
}

TEST_F(WindowMessages, ElementsCarryToFromTypeAndDataInThatOrder) {
    Engine& main = openMain();
    Engine& chart = openChart("chart2", 2);
    std::vector<EncodableValue> elements;
    auto raw = engine::EventChannel(chart.messenger(), "multi_window_linux/events/chart2")
                   .receiveBroadcastStream("chart2/chart2")
                   .listen([&](const EncodableValue& v) { elements.push_back(v); });
    drainEvents();
    {
        Engine::Scope scope(main);
        chartObjectIn(main, "chart2", 2)->emit("payload");
    }
    ASSERT_TRUE(pumpUntil([&] { return !elements.empty(); }));
    EXPECT_EQ(elements[0],
              EncodableValue(EncodableMap{
                  {"to", "chart2"}, {"from", "main"}, {"type", "user"}, {"data", "payload"}}));
}

TEST_F(WindowMessages, CreateOpensAWindowThatStartsWithItsDescriptor) {
    Engine& main = openMain();
    const std::string desc = descriptor("chart4", 4);
    engine::Future<std::shared_ptr<MultiWindow>> created;
    {
        Engine::Scope scope(main);
        created = MultiWindow::create(
            {.key = "chart4", .index = 4, .data = desc, .size = {640, 480}, .title = "Chart 4"});
    }
    const auto result = await(created);
    ASSERT_TRUE(result.ok()) << result.failure().message;
    EXPECT_EQ(result.value()->key(), "chart4");
    EXPECT_EQ(result.value()->index(), 4);

    Engine* opened = Application::instance()->engine("chart4");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->arguments(), std::vector<std::string>{desc});
    EXPECT_EQ(opened->index(), 4);
    EXPECT_EQ(opened->window().windowTitle(), "Chart 4");
    EXPECT_EQ(opened->window().size(), QSize(640, 480));
    EXPECT_TRUE(opened->window().isVisible());
    Engine::Scope scope(*opened);
    ASSERT_NE(MultiWindow::current(), nullptr);
    EXPECT_EQ(MultiWindow::current()->key(), "chart4");
    EXPECT_EQ(MultiWindow::current()->index(), 4);
    EXPECT_TRUE(MultiWindow::IsChartWindow());
}

// The Linux channel names no position: the new window opens centred on the window that asked,
// whole (with its frame) inside the usable part of that window's screen; one larger than that
// keeps its top left corner, and its caption, on it.
TEST_F(WindowMessages, CreateOpensTheWindowCentredOnTheCallerAndWholeOnItsScreen) {
    Engine& main = openMain();
    QScreen* screen = main.window().screen();
    ASSERT_NE(screen, nullptr);
    const QRect avail = screen->availableGeometry();
    enum class Where { centred, bottomRight, topLeft };
    struct Case {
        const char* name;
        QRect caller;
        QSize wanted;
        Where where;
    };
    const QPoint o = avail.topLeft();
    const Case cases[] = {
        {"inside", QRect(o + QPoint(100, 50), QSize(400, 300)), {200, 100}, Where::centred},
        {"caller at the bottom right corner",
         QRect(avail.bottomRight() - QPoint(299, 199), QSize(300, 200)),
         {400, 300},
         Where::bottomRight},
        {"caller off the top left",
         QRect(o - QPoint(300, 300), QSize(200, 200)),
         {300, 200},
         Where::topLeft},
        {"larger than the screen", QRect(o + QPoint(10, 10), QSize(200, 200)),
         avail.size() + QSize(500, 400), Where::topLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.window().setGeometry(c.caller);
        engine::Future<std::shared_ptr<MultiWindow>> created;
        {
            Engine::Scope scope(main);
            created = MultiWindow::create({.key = "chart2",
                                           .index = 2,
                                           .data = descriptor("chart2", 2),
                                           .size = QSizeF(c.wanted)});
        }
        ASSERT_TRUE(await(created).ok());
        Engine* opened = Application::instance()->engine("chart2");
        ASSERT_NE(opened, nullptr);
        const QRect frame = opened->window().frameGeometry();
        if (avail.size().expandedTo(c.wanted) == avail.size()) {
            EXPECT_TRUE(avail.contains(frame));
        }
        EXPECT_EQ(opened->window().size(), c.wanted);
        switch (c.where) {
            case Where::centred: {
                const QPoint off = frame.center() - c.caller.center();
                EXPECT_LE(off.manhattanLength(), 2) << off.x() << ", " << off.y();
                break;
            }
            case Where::bottomRight:
                EXPECT_EQ(frame.bottomRight(), avail.bottomRight());
                break;
            case Where::topLeft:
                EXPECT_EQ(frame.topLeft(), avail.topLeft());
                break;
        }
        delete opened;
        drainEvents();
    }
}

TEST_F(WindowMessages, CreateRefusesAnOpenKeyOrABadDescriptor) {
    Engine& main = openMain();
    openChart("chart2", 2);
    struct Case {
        std::string key;
        std::string data;
        const char* code;
    };
    const Case cases[] = {
        {"chart2", descriptor("chart2", 2), "windowExists"},
        {"main", descriptor("main", 0), "windowExists"},
        {"chart3", "chart3", "badDescriptor"},
        {"chart3", R"({"key":"chart3"})", "badDescriptor"},
        {"chart3", R"({"key":"chart3","index":"3"})", "badDescriptor"},
        {"chart3", descriptor("chart4", 4), "badDescriptor"},
    };
    for (const Case& c : cases) {
        engine::Future<std::shared_ptr<MultiWindow>> created;
        {
            Engine::Scope scope(main);
            created =
                MultiWindow::create({.key = c.key, .index = 3, .data = c.data, .size = {1, 1}});
        }
        const auto result = await(created);
        ASSERT_FALSE(result.ok()) << c.data;
        EXPECT_EQ(result.failure().code, c.code) << c.data;
        EXPECT_EQ(Application::instance()->engines().size(), 2u) << c.data << ": nothing opened";
    }
}

TEST_F(WindowMessages, AClosedChartEndsItsSingletonsAndMainHearsWindowClose) {
    struct Case {
        const char* how;
        std::function<void(Engine& chart)> close;
    };
    const Case cases[] = {
        {"the chart asks to close itself",
         [](Engine& chart) {
             Engine::Scope scope(chart);
             MultiWindow::current()->close();
             EXPECT_TRUE(MultiWindow::current()->isClosed);
         }},
        {"the user closes the chart window", [](Engine& chart) { chart.window().close(); }},
    };
    for (const Case& c : cases) {
        Engine& main = openMain();
        Engine& chart = openChart("chart2", 2);
        chart.window().show();
        QPointer<Engine> chartAlive(&chart);
        {
            Engine::Scope scope(chart);
            WindowProbe::GetInstance();
        }
        ASSERT_EQ(WindowProbe::alive(), 1);
        auto chartInMain = chartObjectIn(main, "chart2", 2);
        Inbox mainSide;
        mainSide.listen(main, *chartInMain);
        drainEvents();

        c.close(chart);
        ASSERT_TRUE(pumpUntil([&] { return chartAlive.isNull(); })) << c.how;
        EXPECT_EQ(WindowProbe::alive(), 0) << c.how;
        ASSERT_TRUE(pumpUntil([&] { return !mainSide.received.empty(); })) << c.how;
        drainEvents();
        ASSERT_EQ(mainSide.received.size(), 1u) << c.how;
        const DataEvent& got = mainSide.received[0].event;
        EXPECT_EQ(got.type, DataEventType::system) << c.how;
        EXPECT_EQ(got.from, "chart2") << c.how;
        EXPECT_EQ(got.data, EncodableValue(R"({"event":"windowClose"})")) << c.how;
        EXPECT_NE(Application::instance()->engine("main"), nullptr) << c.how;
        chartInMain.reset();
        delete &main;
    }
}

TEST_F(WindowMessages, UserClosingMainBecomesWindowShouldCloseToMainItself) {
    Engine& main = openMain();
    Engine& chart = openChart("chart2", 2);
    QPointer<Engine> mainAlive(&main);
    MultiWindow* running = &runningWindowOf(main);
    Inbox mainSide;
    mainSide.listen(main, *running);
    // A chart that listens on main's key does not get main's close request.
    std::vector<EncodableValue> chartHeard;
    auto raw = engine::EventChannel(chart.messenger(), "multi_window_linux/events/main")
                   .receiveBroadcastStream("chart2/main")
                   .listen([&](const EncodableValue& v) { chartHeard.push_back(v); });
    main.window().show();
    drainEvents();
    mainSide.received.clear();

    main.window().close();
    ASSERT_TRUE(pumpUntil([&] { return !mainSide.received.empty(); }));
    drainEvents();
    EXPECT_FALSE(mainAlive.isNull()) << "the close request is refused";
    EXPECT_TRUE(main.window().isVisible());
    ASSERT_EQ(mainSide.received.size(), 1u);
    EXPECT_EQ(mainSide.received[0].event.type, DataEventType::system);
    EXPECT_EQ(mainSide.received[0].event.from, "main");
    EXPECT_EQ(mainSide.received[0].event.data,
              EncodableValue(R"({"event":"windowShouldClose","force":false})"));
    EXPECT_TRUE(chartHeard.empty());

    // The application's own close does end the main window.
    {
        Engine::Scope scope(main);
        running->close();
    }
    EXPECT_TRUE(pumpUntil([&] { return mainAlive.isNull(); }));
}

TEST_F(WindowMessages, MovingAWindowTellsItsListeners) {
    Engine& main = openMain();
    Engine& chart = openChart("chart2", 2);
    auto chartInMain = chartObjectIn(main, "chart2", 2);
    MultiWindow* running = &runningWindowOf(chart);
    Inbox mainSide, chartSide;
    mainSide.listen(main, *chartInMain);
    chartSide.listen(chart, *running);
    chart.window().show();
    drainEvents();
    mainSide.received.clear();
    chartSide.received.clear();

    chart.window().move(chart.window().pos() + QPoint(40, 30));
    ASSERT_TRUE(
        pumpUntil([&] { return !chartSide.received.empty() && !mainSide.received.empty(); }));
    for (const Inbox* inbox : {&mainSide, &chartSide}) {
        const DataEvent& got = inbox->received.back().event;
        EXPECT_EQ(got.type, DataEventType::system);
        EXPECT_EQ(got.from, "chart2");
        EXPECT_EQ(got.data, EncodableValue(R"({"event":"windowMove"})"));
    }
}

TEST_F(WindowMessages, EventsIsOneStreamWithASingleListener) {
    Engine& main = openMain();
    Engine::Scope scope(main);
    MultiWindow* running = MultiWindow::current();
    auto first = running->events();
    auto second = running->events();
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(first.value() == second.value());
    Subscription one = first->listen([](const DataEvent&) {});
    Subscription two = second->listen([](const DataEvent&) {});
    EXPECT_TRUE(one);
    EXPECT_FALSE(two) << "a second listener is refused";
}

TEST_F(WindowMessages, RemoveEventChannelIsNotImplementedOnLinux) {
    Engine& main = openMain();
    Engine::Scope scope(main);
    auto removed = MultiWindow::current()->removeEventChannel();
    ASSERT_FALSE(removed.ok());
    EXPECT_TRUE(removed.failure().isNotImplemented());
}

TEST_F(WindowMessages, IsCreateMainTellsWhetherTheMainWindowRuns) {
    Engine& chart = openChart("chart2", 2);
    auto ask = [&] {
        return await(engine::MethodChannel(chart.messenger(), "multi_window_linux")
                         .invokeMethod("isCreateMain"));
    };
    EXPECT_EQ(ask().value(), EncodableValue(false));
    Engine& main = openMain();
    EXPECT_EQ(ask().value(), EncodableValue(true));
    main.close();
    EXPECT_EQ(ask().value(), EncodableValue(false));
}

}  // namespace
}  // namespace quillon
