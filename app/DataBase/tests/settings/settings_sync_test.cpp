/*
 * Runs a main window and a chart window as two engines in one process and checks how a changed
 * setting travels between them. A change in the chart is stored there and sent as "setSetting";
 * the main window applies it, saves the table and broadcasts "dataSynchronize", which the chart
 * applies in turn. The fixture wires both listeners and records the raw messages in toMain and
 * toChart. SettingData is separate for each engine, so the tests switch Engine::Scope to look at
 * either side, and must pump events before they check the far one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/settings/settings_test_support.h"
#include "app/PCData/user_default.h"
#include "engine/core/application.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Engine;
using engine::Subscription;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using Json = nlohmann::ordered_json;
using settings_test::Posts;
using settings_test::Windows;

// The main window's send to the one chart window of the test.
struct ToChart final : ExtraWindowSender {
    // Shares ownership of the chart window object, so the object lives as long as the installed
    // port does.
    explicit ToChart(std::shared_ptr<MultiWindow> chart) : chart(std::move(chart)) {}
    void sendToExtraWindows(const std::string& message) override { chart->emit(message); }
    std::shared_ptr<MultiWindow> chart;
};

// Gives an empty string for an event that carries something other than text. The listeners then
// parse it to a discarded value and ignore it.
std::string text(const DataEvent& e) {
    const auto* s = std::get_if<std::string>(&e.data);
    return s ? *s : std::string();
}

// The two ends of the window-message handling that the chart-window manager does in the real
// program: the main window applies "setSetting" and broadcasts through its chart window object;
// the chart window turns "dataSynchronize" into "onDataChange".
class SettingSync : public ::testing::Test {
  protected:
    // Each half runs in the scope of its own engine, because the window objects, ports and
    // notification centres it touches are looked up through the current engine.
    void SetUp() override {
        main_ = &windows_.open("main", 0);
        chart_ = &windows_.open("chart2", 2);
        {
            Engine::Scope scope(*main_);
            // The main window's own handle on the chart, opened with the same key and index as the
            // chart engine, so messages pass between the two.
            chartInMain_ = std::make_shared<MultiWindow>("chart2", 2);
            auto events = chartInMain_->events();
            ASSERT_TRUE(events.ok()) << events.failure().message;
            mainSub_ = events->listen([this](const DataEvent& e) {
                toMain.push_back(text(e));
                // With exceptions off, malformed text gives a discarded value. The is_object test
                // has to come first, since value() throws on anything but an object.
                const Json m = Json::parse(text(e), nullptr, false);
                if (m.is_object() && m.value("op", "") == "setSetting")
                    SettingData::GetInstance().setValueForKey(m["key"].get<std::string>(),
                                                              m["data"]);
            });
            engine::PortRegistry::current().install<ExtraWindowSender>(
                std::make_shared<ToChart>(chartInMain_));
        }
        {
            Engine::Scope scope(*chart_);
            // Lets the chart react to kDataChange. The listener below merely turns the window
            // message into that notification.
            SettingNotify::init();
            auto events = MultiWindow::current()->events();
            ASSERT_TRUE(events.ok()) << events.failure().message;
            chartSub_ = events->listen([this](const DataEvent& e) {
                toChart.push_back(text(e));
                const Json m = Json::parse(text(e), nullptr, false);
                if (m.is_object() && m.value("op", "") == "dataSynchronize")
                    post(topics::kDataChange, m);
            });
        }
        // Finishes pending start-up work, so the tests begin with quiet windows.
        drainEvents();
    }

    // Declared first and so destroyed last: the subscriptions and the window handle are gone
    // before the engines are deleted.
    Windows windows_;
    // Borrowed pointers; windows_ deletes both engines.
    Engine* main_ = nullptr;
    Engine* chart_ = nullptr;
    std::shared_ptr<MultiWindow> chartInMain_;
    Subscription mainSub_, chartSub_;
    std::vector<std::string> toMain, toChart;
};

TEST_F(SettingSync, AChartChangeIsSavedByTheMainWindowAndRunsEachCallbackOnce) {
    Posts mainPosts, chartPosts;
    mainPosts.watch(*main_, {topics::kRepaintChart});
    chartPosts.watch(*chart_, {topics::kRepaintChart});
    {
        Engine::Scope scope(*chart_);
        SettingData::GetInstance().showGrid.setValue(false);
        EXPECT_FALSE(SettingData::GetInstance().showGrid.get()) << "stored in the chart at once";
    }
    drainEvents();
    // The change crosses to the main window and back, so one drain may not be enough. The drain
    // after it lets the chart's own callback run.
    ASSERT_TRUE(pumpUntil([&] { return !toChart.empty(); }));
    drainEvents();

    // Exactly one message each way: applying the broadcast in the chart must not send another
    // "setSetting", or the two windows would answer each other without end.
    EXPECT_EQ(toMain,
              std::vector<std::string>{R"({"op":"setSetting","key":"showGrid","data":false})"});
    EXPECT_EQ(toChart, std::vector<std::string>{
                           R"({"op":"dataSynchronize","key":"showGrid","data":false})"});
    EXPECT_EQ(mainPosts.count(topics::kRepaintChart), 1);
    // One and not two: the chart's callback runs for the broadcast, not for the local change as
    // well.
    EXPECT_EQ(chartPosts.count(topics::kRepaintChart), 1);
    {
        Engine::Scope scope(*main_);
        EXPECT_FALSE(SettingData::GetInstance().showGrid.get());
        EXPECT_EQ(Json::parse(UserDefault::GetStringForKey("setting"))["showGrid"], false);
    }
    {
        Engine::Scope scope(*chart_);
        EXPECT_FALSE(SettingData::GetInstance().showGrid.get());
    }
}

TEST_F(SettingSync, AChartWindowRunsNoCallbackBeforeTheBroadcastAndNeverSaves) {
    // Without the main window's answer the chart only stores and sends.
    mainSub_ = {};
    Posts chartPosts;
    chartPosts.watch(*chart_, {topics::kRepaintChart});
    {
        Engine::Scope scope(*chart_);
        SettingData::GetInstance().showCurLine.setValue(false);
    }
    drainEvents();
    EXPECT_EQ(chartPosts.count(topics::kRepaintChart), 0);
    Engine::Scope scope(*main_);
    // The main window keeps its default of true, because dropping mainSub_ left nobody to apply
    // the message.
    EXPECT_TRUE(SettingData::GetInstance().showCurLine.get());
    EXPECT_EQ(UserDefault::GetStringForKey("setting"), "");
}

TEST_F(SettingSync, AMainWindowChangeReachesTheChartWithItsRealValue) {
    Posts chartPosts;
    chartPosts.watch(*chart_, {topics::kChangeTimeZone});
    {
        Engine::Scope scope(*main_);
        SettingData::GetInstance().fontSize.setValue(18.0);
        SettingData::GetInstance().tZone.setValue(std::int64_t{3});
    }
    // Two changes give two broadcasts, so waiting for the first alone would check tZone too early.
    ASSERT_TRUE(pumpUntil([&] { return toChart.size() == 2; }));
    drainEvents();
    // The real is sent as 18.0, not 18, so its kind survives the trip through JSON.
    EXPECT_EQ(toChart[0], R"({"op":"dataSynchronize","key":"fontSize","data":18.0})");
    EXPECT_EQ(chartPosts.count(topics::kChangeTimeZone), 1);
    Engine::Scope scope(*chart_);
    EXPECT_DOUBLE_EQ(SettingData::GetInstance().fontSize.get(), 18.0);
    EXPECT_EQ(SettingData::GetInstance().tZone.get(), 3);
}

// Four bad inputs in turn: an unknown key, text for a switch, an object without key and data, and
// a payload that is no JSON at all. None may throw, alter showGrid or run its callback.
TEST_F(SettingSync, SynchronisationsWithUnknownKeysOrWrongKindsChangeNothing) {
    Posts chartPosts;
    chartPosts.watch(*chart_, {topics::kRepaintChart});
    Engine::Scope scope(*chart_);
    auto& center = NotifyCenter::GetInstance();
    center.post(topics::kDataChange,
                Json::parse(R"({"op":"dataSynchronize","key":"nope","data":1})"));
    center.post(topics::kDataChange,
                Json::parse(R"({"op":"dataSynchronize","key":"showGrid","data":"no"})"));
    center.post(topics::kDataChange, Json::parse(R"({"op":"dataSynchronize"})"));
    center.postNotification(std::string(topics::kDataChange.name), 5);
    drainEvents();
    EXPECT_TRUE(SettingData::GetInstance().showGrid.get());
    EXPECT_EQ(chartPosts.count(topics::kRepaintChart), 0);
}

}  // namespace
}  // namespace quillon
