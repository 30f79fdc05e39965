#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/packages/multi_window/data_event.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/multi_window/tests/multi_window_test_support.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

using engine::Application;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;

class WindowIdentity : public ::testing::Test {
  protected:
    void TearDown() override { multi_window_test::deleteAllEngines(); }
};

TEST_F(WindowIdentity, InitTakesTheWindowFromTheFirstStartArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string key;
        int index;
    };
    const Case cases[] = {
        {{}, "main", 0},
        {{"-force"}, "main", 0},
        {{"-minQuote"}, "main", 0},
        {{R"({"key":"chart3","index":3})"}, "chart3", 3},
        {{R"({"key":"minQuote", "index": 0})", "-minQuote"}, "minQuote", 0},
        {{R"({"key":"video","index":6,"extra":[1,2]})", "-force"}, "video", 6},
        // Not a descriptor: the window starts as the main window.
        {{"chart3"}, "main", 0},
        {{""}, "main", 0},
        {{R"(["chart3",3])"}, "main", 0},
        {{R"({"key":"chart3"})"}, "main", 0},
        {{R"({"key":3,"index":3})"}, "main", 0},
        {{R"({"key":"chart3","index":"3"})"}, "main", 0},
        {{R"({"key":"chart3","index":3.5})"}, "main", 0},
        {{R"({"key":"chart3","index":99999999999})"}, "main", 0},
    };
    for (const Case& c : cases) {
        const std::string label = c.args.empty() ? "(none)" : c.args.front();
        Engine& e = Application::instance()->createEngine({.key = "probe"});
        {
            Engine::Scope scope(e);
            ::testing::internal::CaptureStdout();
            MultiWindow::init(c.args);
            EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[" + c.key + "] Initialized\n")
                << label;
            ASSERT_NE(MultiWindow::current(), nullptr) << label;
            EXPECT_EQ(MultiWindow::current()->key(), c.key) << label;
            EXPECT_EQ(MultiWindow::current()->index(), c.index) << label;

            // The running window never changes afterwards.
            MultiWindow::init(std::vector<std::string>{R"({"key":"trade","index":9})"});
            EXPECT_EQ(MultiWindow::current()->key(), c.key) << label;
        }
        delete &e;
    }
}

TEST_F(WindowIdentity, WindowKindFollowsTheRunningKey) {
    struct Case {
        std::string key;
        bool main, chart, trade, video, minQuote;
    };
    const Case cases[] = {
        {"main", true, false, false, false, false},
        {"chart2", false, true, false, false, false},
        {"chart4", false, true, false, false, false},
        {"xchartx", false, true, false, false, false},
        {"trade", false, false, true, false, false},
        {"video", false, false, false, true, false},
        {"minQuote", false, false, false, false, true},
        {"minQuote2", false, false, false, false, true},
        // Only chart and minQuote match by part of the key.
        {"mainWindow", false, false, false, false, false},
        {"trade2", false, false, false, false, false},
        {"Video", false, false, false, false, false},
        {"minquote", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Engine& e = Application::instance()->createEngine({.key = "probe"});
        {
            Engine::Scope scope(e);
            MultiWindow::init(std::vector<std::string>{multi_window_test::descriptor(c.key, 1)});
            EXPECT_EQ(MultiWindow::IsMainWindow(), c.main) << c.key;
            EXPECT_EQ(MultiWindow::IsChartWindow(), c.chart) << c.key;
            EXPECT_EQ(MultiWindow::IsTradeWindow(), c.trade) << c.key;
            EXPECT_EQ(MultiWindow::IsVideoWindow(), c.video) << c.key;
            EXPECT_EQ(MultiWindow::IsMinQuoteWindow(), c.minQuote) << c.key;
        }
        delete &e;
    }
}

TEST_F(WindowIdentity, EnginesKeepTheirOwnRunningWindow) {
    Engine& main = Application::instance()->createEngine({.key = "main"});
    Engine& chart = Application::instance()->createEngine({.key = "chart2", .index = 2});
    MultiWindow* mainWindow = nullptr;
    {
        Engine::Scope scope(main);
        EXPECT_EQ(MultiWindow::current(), nullptr) << "no running window before init";
        EXPECT_FALSE(MultiWindow::IsMainWindow());
        MultiWindow::init(std::vector<std::string>{});
        mainWindow = MultiWindow::current();
    }
    {
        Engine::Scope scope(chart);
        EXPECT_EQ(MultiWindow::current(), nullptr) << "init in main set nothing here";
        MultiWindow::init(std::vector<std::string>{multi_window_test::descriptor("chart2", 2)});
        ASSERT_NE(MultiWindow::current(), mainWindow);
        EXPECT_EQ(MultiWindow::current()->key(), "chart2");
        EXPECT_TRUE(MultiWindow::IsChartWindow());
        EXPECT_FALSE(MultiWindow::IsMainWindow());
    }
    Engine::Scope scope(main);
    EXPECT_EQ(MultiWindow::current(), mainWindow);
    EXPECT_EQ(MultiWindow::current()->key(), "main");
    EXPECT_TRUE(MultiWindow::IsMainWindow());
}

TEST(DataEvents, OnlyTypeUserMakesAUserMessage) {
    struct Case {
        const char* name;
        EncodableValue element;
        DataEventType type;
        std::optional<std::string> to, from;
    };
    const Case cases[] = {
        {"user", EncodableMap{{"to", "chart2"}, {"from", "main"}, {"type", "user"}, {"data", "{}"}},
         DataEventType::user, "chart2", "main"},
        {"system", EncodableMap{{"from", "chart2"}, {"type", "system"}}, DataEventType::system,
         std::nullopt, "chart2"},
        {"no type", EncodableMap{{"to", "main"}, {"from", "chart3"}}, DataEventType::system, "main",
         "chart3"},
        {"other text", EncodableMap{{"type", "User"}}, DataEventType::system, {}, {}},
        {"not a text",
         EncodableMap{{"type", std::int32_t{1}}, {"to", std::int32_t{2}}},
         DataEventType::system,
         {},
         {}},
        {"not a map", EncodableValue("user"), DataEventType::system, {}, {}},
    };
    for (const Case& c : cases) {
        const DataEvent event = DataEvent::fromMap(c.element);
        EXPECT_EQ(event.type, c.type) << c.name;
        EXPECT_EQ(event.to, c.to) << c.name;
        EXPECT_EQ(event.from, c.from) << c.name;
    }
}

TEST(DataEvents, DataPassesUnchangedAndPrintsInTheLogForm) {
    const EncodableValue data = EncodableMap{{"op", "setKLineQuote"},
                                             {"codes", EncodableList{"600000.1", "000001.0"}},
                                             {"n", std::int64_t{2}}};
    const DataEvent user = DataEvent::fromMap(
        EncodableMap{{"to", "chart2"}, {"from", "main"}, {"type", "user"}, {"data", data}});
    EXPECT_EQ(user.data, data);
    EXPECT_EQ(user.toString(),
              "DataEvent { to: chart2, from: main, type: DataEventType.user, data: {op: "
              "setKLineQuote, codes: [600000.1, 000001.0], n: 2} }");

    const DataEvent system = DataEvent::fromMap(
        EncodableMap{{"from", "chart2"}, {"data", R"({"event":"windowClose"})"}});
    EXPECT_EQ(
        system.toString(),
        R"(DataEvent { to: null, from: chart2, type: DataEventType.system, data: {"event":"windowClose"} })");
}

}  // namespace
}  // namespace quillon
