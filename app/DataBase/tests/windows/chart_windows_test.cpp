// The main window's chart-window manager over the multi-window stand-in: real engines open,
// talk and close.
#include <QWidget>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/windows/windows_test_support.h"
#include "app/DataBase/windows/multi_window_operate.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using engine::Engine;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using Json = nlohmann::ordered_json;
using windows_test::await;

// The trading accounts and the watch list as a test sets them; an unset call does nothing.
struct TradeAndFavorites final : TradeDataBackup, FavoritesRelay {
    // Each hook starts with a callable default, since calling an empty std::function throws; a
    // test overrides only the hooks it watches.
    std::function<Json()> futures = [] { return Json::object(); };
    std::function<Json()> simulated = [] { return Json::object(); };
    std::function<void()> reacquire = [] {};
    std::function<void(StockInfo&)> add = [](StockInfo&) {};

    Json backupFuturesData() override { return futures(); }
    Json backupSimulatedData() override { return simulated(); }
    void sendReacquireOrder() override { reacquire(); }
    void addFavorites(StockInfo& stock) override { add(stock); }
    void removeFavorites(StockInfo&) override {}
};

// Installs the doubles in the current window.
TradeAndFavorites& installTradeAndFavorites() {
    // One object serves both ports, so a test sets every hook through the one returned reference.
    // The local shared pointer ends with this function, so the reference relies on the registry's
    // shares. current() follows the entered engine scope, so callers enter the main window's scope
    // first.
    auto fakes = std::make_shared<TradeAndFavorites>();
    engine::PortRegistry& ports = engine::PortRegistry::current();
    ports.install<TradeDataBackup>(fakes);
    ports.install<FavoritesRelay>(fakes);
    return *fakes;
}

// Keys come back in the manager's own order, unsorted, so that tests can check the order of
// opening as well as the set of keys.
std::vector<std::string> keysOf(const MultiWindowManager& manager) {
    std::vector<std::string> keys;
    for (const auto& entry : manager.mapWindow())
        keys.push_back(entry.key);
    return keys;
}

class ChartWindows : public windows_test::ChartWindowsBase {
  protected:
    // Enters the main window's scope itself, so a test may call it from outside any scope, also
    // inside a pumpUntil predicate.
    std::vector<std::string> openKeys() {
        Engine::Scope scope(*main_);
        return keysOf(manager());
    }
    std::int64_t windowCount() {
        Engine::Scope scope(*main_);
        return SettingData::GetInstance().iMulWindowCount.get();
    }
    // Sends an op from a chart window and waits until the main window has acted on it.
    void fromChart(const std::string& key, const std::string& op, const Json& data,
                   const std::function<bool()>& done) {
        {
            // The chart window's scope ends before the pumping starts, and the predicate then
            // enters the main window's scope on each poll. So done may read the manager,
            // SettingData or UserDefault directly and sees the main window's state. A failed
            // ASSERT_TRUE here leaves only this helper; the calling test goes on.
            Engine::Scope scope(*engineOf(key));
            MultiWindowOperate::EmitToMainWindow(op, data);
        }
        ASSERT_TRUE(pumpUntil([&] {
            Engine::Scope scope(*main_);
            return done();
        })) << op;
    }
};

TEST_F(ChartWindows, OpenPicksTheFreeKeyAndIndexAndRefusesTheFourth) {
    for (const char* key : {"chart2", "chart3", "chart4"}) {
        SCOPED_TRACE(key);
        auto opened = createWindow();
        ASSERT_TRUE(opened.ok()) << opened.failure().message;
        EXPECT_TRUE(opened.value());
        ASSERT_TRUE(engineOf(key));
    }
    EXPECT_EQ(engineOf("chart3")->index(), 3);
    EXPECT_EQ(engineOf("chart4")->window().windowTitle().toStdString(), "澜策（分屏4）");
    EXPECT_EQ(openKeys(), (std::vector<std::string>{"chart2", "chart3", "chart4"}));
    EXPECT_EQ(windowCount(), 3);

    // Taken while main and the three chart windows are running, so a refused open that still
    // started an engine would raise the number. The drain below gives such an engine time to
    // appear.
    const std::size_t engines = engine::Application::instance()->engines().size();
    auto fourth = createWindow();
    // Refusal is an answer and not an error: the result is ok and holds false. A failure is kept
    // for a platform call that went wrong.
    ASSERT_TRUE(fourth.ok());
    EXPECT_FALSE(fourth.value());
    drainEvents();
    EXPECT_EQ(engine::Application::instance()->engines().size(), engines);
    EXPECT_EQ(windowCount(), 3);

    // With chart2 and chart4 left, the gap is filled.
    engineOf("chart3")->close();
    // The key leaving the manager and the engine ending are awaited separately. Without the second
    // wait, engineOf("chart3") further down could find the old engine instead of the reopened one.
    ASSERT_TRUE(pumpUntil([&] { return openKeys().size() == 2; }));
    EXPECT_EQ(windowCount(), 2);
    ASSERT_TRUE(pumpUntil([&] { return !engineOf("chart3"); }));
    auto again = createWindow();
    ASSERT_TRUE(again.ok() && again.value());
    // The freed key is used again, but the window goes to the end of the map: with chart2 and
    // chart4 open, chart3 is listed last.
    EXPECT_EQ(openKeys(), (std::vector<std::string>{"chart2", "chart4", "chart3"}));
    ASSERT_TRUE(engineOf("chart3"));
    EXPECT_EQ(engineOf("chart3")->index(), 3);
    EXPECT_EQ(engineOf("chart3")->window().windowTitle().toStdString(), "澜策（分屏3）");
}

// "+" pressed while the login is still reopening the saved windows: every window gets a key of
// its own, and the calls together never open more than three.
TEST_F(ChartWindows, OverlappingOpensTakeDistinctKeysAndStopAtThree) {
    std::vector<engine::Future<bool>> opens;
    // A ready placeholder, because the real future is assigned inside the scope below and awaited
    // after it.
    engine::Future<engine::Unit> reopened = engine::Future<engine::Unit>::ready(engine::Unit{});
    {
        Engine::Scope scope(*main_);
        // A saved count of 2 makes init() want two windows. The three presses follow without any
        // pumping in between, so five opens compete for three places.
        SettingData::GetInstance().iMulWindowCount = 2;
        reopened = manager().init();
        for (int i = 0; i < 3; ++i)
            opens.push_back(manager().CreateWindow());
    }
    // The login still succeeds although the presses have left no room for its second window.
    ASSERT_TRUE(await(reopened).ok());
    int opened = 0;
    for (const auto& open : opens) {
        const auto result = await(open);
        ASSERT_TRUE(result.ok()) << result.failure().message;
        opened += result.value() ? 1 : 0;
    }
    drainEvents();
    const std::vector<std::string> keys = openKeys();
    // The size is checked apart from the set comparison, because a key given out twice would
    // collapse in the set and go unnoticed.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
              (std::set<std::string>{"chart2", "chart3", "chart4"}));
    // The login's first window and two of the three presses; the last press is refused.
    EXPECT_EQ(opened, 2);
    // result() can be read directly here, since the loop above has already awaited every future.
    EXPECT_FALSE(opens.back().result().value());
    for (const char* key : {"chart2", "chart3", "chart4"})
        EXPECT_TRUE(engineOf(key)) << key;
    EXPECT_EQ(windowCount(), 3);
}

TEST_F(ChartWindows, TheStartArgumentReachesTheNewEngineInProcessWithItsMemberOrder) {
    {
        Engine::Scope scope(*main_);
        // Identity and account data must be in place before the window opens, because they travel
        // in the start argument that is put together for the opening.
        UserData::GetInstance().setUserID(4242);
        UserData::GetInstance().setToken("session-token");
        installTradeAndFavorites().futures = [] { return Json{{"brokerID", "9999"}}; };
    }
    ASSERT_TRUE(createWindow().ok());
    Engine* chart = engineOf("chart2");
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->arguments().size(), 1u);
    // Json is nlohmann's ordered_json, which keeps members as they were written. The plain json
    // type would sort them by name, and the order check below would mean nothing.
    const Json start = Json::parse(chart->arguments()[0]);
    std::vector<std::string> members;
    for (const auto& [name, value] : start.items())
        members.push_back(name);
    EXPECT_EQ(members,
              (std::vector<std::string>{"key", "index", "title", "futudata", "simulateddata",
                                        "userID", "isVisitor", "token", "simulated"}));
    EXPECT_EQ(start["key"], "chart2");
    EXPECT_EQ(start["index"], 2);
    EXPECT_EQ(start["title"], "澜策（分屏2）");
    EXPECT_EQ(start["futudata"], (Json{{"brokerID", "9999"}}));
    // The simulated hook was left at its default, so an account without data arrives as an empty
    // object and not as a missing member.
    EXPECT_EQ(start["simulateddata"], Json::object());
    EXPECT_EQ(start["userID"], 4242);
    EXPECT_EQ(start["token"], "session-token");
    // The new engine took its identity from it.
    Engine::Scope scope(*chart);
    // The chart window's scope is entered just above, so current() gives that window's identity
    // and not the main window's.
    ASSERT_TRUE(MultiWindow::current());
    EXPECT_EQ(MultiWindow::current()->key(), "chart2");
    EXPECT_EQ(MultiWindow::current()->index(), 2);
}

TEST_F(ChartWindows, QuoteCodesOfOpenWindowsAreCollectedOnce) {
    ASSERT_TRUE(createWindow().ok());
    ASSERT_TRUE(createWindow().ok());
    drainEvents();
    // Returns an empty list for a key that is not open, so a predicate simply stays false instead
    // of following a null pointer. It uses manager() without a scope of its own; fromChart runs
    // the predicates inside the main window's scope.
    auto codesOf = [&](const std::string& key, bool kline) {
        MultiWindow* window = manager().findWindow(key);
        return window ? (kline ? window->klineQuoteCodes : window->shortQuoteCodes)
                      : std::vector<std::string>{};
    };
    fromChart("chart2", "setShortQuote", {{"data", {"XAUUSD.GOODS", "rb2410.SHF"}}},
              [&] { return codesOf("chart2", false).size() == 2; });
    fromChart("chart3", "setShortQuote", {{"data", {"XAUUSD.GOODS", "CL.NYM"}}},
              [&] { return codesOf("chart3", false).size() == 2; });
    fromChart("chart3", "setKLineQuote", {{"data", {"CL.NYM"}}},
              [&] { return codesOf("chart3", true).size() == 1; });
    // A later report replaces the earlier one.
    fromChart("chart2", "setShortQuote", {{"data", {"XAUUSD.GOODS"}}},
              [&] { return codesOf("chart2", false).size() == 1; });

    Engine::Scope scope(*main_);
    std::set<std::string> shortCodes;
    manager().getShortQuote(shortCodes);
    // chart2 now holds only XAUUSD.GOODS and chart3 holds XAUUSD.GOODS and CL.NYM, so the union
    // has two codes. rb2410.SHF went away with chart2's first report.
    EXPECT_EQ(shortCodes, (std::set<std::string>{"XAUUSD.GOODS", "CL.NYM"}));
    std::set<std::string> klineCodes;
    manager().getKlineQuote(klineCodes);
    EXPECT_EQ(klineCodes, (std::set<std::string>{"CL.NYM"}));

    // The entry stays in the map and only its flag changes, which shows that collecting skips a
    // window marked closed even before it is removed.
    manager().findWindow("chart3")->isClosed = true;
    // Emptied first, so that CL.NYM left over from the call above cannot be mistaken for a code
    // collected now.
    shortCodes.clear();
    manager().getShortQuote(shortCodes);
    EXPECT_EQ(shortCodes, (std::set<std::string>{"XAUUSD.GOODS"}));
}

TEST_F(ChartWindows, OperationsFromAChartWindowAreCarriedOutInTheMainWindow) {
    int reacquired = 0;
    std::vector<std::string> added;
    {
        Engine::Scope scope(*main_);
        TradeAndFavorites& fakes = installTradeAndFavorites();
        fakes.reacquire = [&] { ++reacquired; };
        fakes.add = [&](StockInfo& s) { added.push_back(s.strCodeMarket); };
        fakes.simulated = [] { return Json{{"arrStockAccount", 1}}; };
        // The one stock the main window knows. An addFavorites operation carries just the text
        // "XAUUSD.GOODS", which has to be matched to this entry before the relay is given a
        // StockInfo.
        StockData::GetInstance().addStock(std::make_unique<StockInfo>("XAUUSD", "GOODS"));
        StockData::GetInstance().bLoaded = true;
    }
    ASSERT_TRUE(createWindow().ok());
    Engine* chart = engineOf("chart2");
    std::vector<Json> toChart;
    engine::Subscription fromMain;
    {
        Engine::Scope scope(*chart);
        auto stream = MultiWindow::current()->events();
        ASSERT_TRUE(stream.ok());
        fromMain = stream->listen([&](const DataEvent& e) {
            // Setting changes come back as "dataSynchronize" too.
            const std::string* text = e.data.as<std::string>();
            if (!text) return;
            Json message = Json::parse(*text);
            // Only the answer to initOtherWindow is collected, so the later check for exactly one
            // message is not disturbed by the synchronisations that setDefault and setSetting may
            // cause.
            if (message.value("op", "") == "initCharWindow") toChart.push_back(message);
        });
    }
    drainEvents();

    fromChart("chart2", "setDefault", {{"key", "recent"}, {"type", "list"}, {"data", {"a", "b"}}},
              [] { return UserDefault::GetStringListForKey("recent").size() == 2; });
    fromChart("chart2", "setSetting", {{"key", "showGrid"}, {"data", false}},
              [] { return !SettingData::GetInstance().showGrid.get(); });
    // An unknown code has no effect to wait for, so the predicate passes at once. Its absence is
    // checked after the later operations and a drain, when it has had time to arrive.
    fromChart("chart2", "addFavorites", {{"data", "NOPE.X"}}, [] { return true; });
    fromChart("chart2", "addFavorites", {{"data", "XAUUSD.GOODS"}}, [&] { return !added.empty(); });
    // This one operation has two effects: the main window asks for the orders again, and it sends
    // the account data back to the chart window. The second is awaited separately on the next
    // line.
    fromChart("chart2", "initOtherWindow", {}, [&] { return reacquired == 1; });
    ASSERT_TRUE(pumpUntil([&] { return !toChart.empty(); }));
    drainEvents();

    EXPECT_EQ(added, (std::vector<std::string>{"XAUUSD.GOODS"})) << "unknown codes are ignored";
    ASSERT_EQ(toChart.size(), 1u);
    // Comparing the text fixes the member order as well. futudata is empty because only the
    // simulated hook was set.
    EXPECT_EQ(toChart[0].dump(),
              R"({"op":"initCharWindow","futudata":{},"simulateddata":{"arrStockAccount":1}})");

    // A type the preference store does not have writes nothing.
    fromChart("chart2", "setDefault", {{"key", "ratio"}, {"type", "float"}, {"data", 1.5}},
              [] { return true; });
    drainEvents();
    Engine::Scope scope(*main_);
    // The fallback of -1.0 comes back only if the key was never written; a stored 1.5, or a 0 from
    // a failed conversion, would differ from it.
    EXPECT_EQ(UserDefault::GetDoubleForKey("ratio", -1.0), -1.0);
    EXPECT_EQ(UserDefault::GetStringListForKey("recent"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ChartWindows, SendsReachOnlyOpenWindowsInOpeningOrder) {
    ASSERT_TRUE(createWindow().ok());
    ASSERT_TRUE(createWindow().ok());
    std::vector<std::pair<std::string, std::string>> received;
    std::vector<engine::Subscription> subscriptions;
    for (const char* key : {"chart2", "chart3"}) {
        Engine::Scope scope(*engineOf(key));
        auto stream = MultiWindow::current()->events();
        ASSERT_TRUE(stream.ok());
        // The key is captured by value because the loop variable is gone when messages arrive,
        // while received outlives the loop and is shared by both listeners.
        subscriptions.push_back(stream->listen([&, key](const DataEvent& e) {
            if (const std::string* text = e.data.as<std::string>())
                received.emplace_back(key, *text);
        }));
    }
    drainEvents();
    {
        Engine::Scope scope(*main_);
        manager().Broadcase("windowsLoading", {{"inLoading", true}});
        manager().EmitToWindow("chart3", "bringToTop");
        manager().EmitToWindow("chart4", "bringToTop");  // not open: nothing
        // A member named "op" replaces the first.
        manager().EmitToWindow("chart2", "dataSynchronize", {{"op", "other"}, {"key", "skin"}});
    }
    // Four messages are expected: the broadcast reaches two windows, chart3 and chart2 get one
    // each, and the one for chart4 goes nowhere. The drain after it lets a surplus fifth arrive
    // and fail the size check.
    ASSERT_TRUE(pumpUntil([&] { return received.size() == 4; }));
    drainEvents();
    const std::string loading = R"({"op":"windowsLoading","inLoading":true})";
    // A multiset ignores the order in which the two engines handle their messages, yet still
    // notices a message delivered twice.
    std::multiset<std::pair<std::string, std::string>> got(received.begin(), received.end());
    EXPECT_EQ(got, (std::multiset<std::pair<std::string, std::string>>{
                       {"chart2", loading},
                       {"chart3", loading},
                       {"chart3", R"({"op":"bringToTop"})"},
                       {"chart2", R"({"op":"other","key":"skin"})"}}));
    EXPECT_EQ(received.size(), 4u);
}

TEST_F(ChartWindows, LoginReopensTheSavedNumberOnceAndLogoutClosesThem) {
    {
        Engine::Scope scope(*main_);
        SettingData::GetInstance().iMulWindowCount = 2;
        ASSERT_TRUE(await(manager().init()).ok());
    }
    EXPECT_EQ(openKeys(), (std::vector<std::string>{"chart2", "chart3"}));
    // The count is still 2 and not 4: reopening the saved windows does not add to the number saved
    // before.
    EXPECT_EQ(windowCount(), 2);

    // Logout: each window closes itself on "closeChild"; here as the chart root does it.
    for (const char* key : {"chart2", "chart3"}) {
        // Close() is called in the chart window's own scope, so each window closes itself; the
        // main window then drops the key and lowers the count.
        Engine::Scope scope(*engineOf(key));
        MultiWindowManager::GetInstance().Close();
    }
    ASSERT_TRUE(pumpUntil([&] { return openKeys().empty(); }));
    EXPECT_EQ(windowCount(), 0);

    // A second login in the same run reopens nothing.
    {
        Engine::Scope scope(*main_);
        // Set to 2 again because the logout brought the count down to 0. With 0 saved, opening
        // nothing would prove nothing about the second login.
        SettingData::GetInstance().iMulWindowCount = 2;
        ASSERT_TRUE(await(manager().init()).ok());
    }
    drainEvents();
    EXPECT_TRUE(openKeys().empty());
    EXPECT_FALSE(engineOf("chart2"));
}

// The wheel question is asked once per installation: asked in one open window, whichever, no
// other open window asks it, nor a window opened later.
TEST_F(ChartWindows, TheWheelQuestionAskedInOneWindowIsAskedInNoOther) {
    const auto asked = [](Engine& e) {
        Engine::Scope scope(e);
        return UserData::GetInstance().mouseOperationShown();
    };
    for (const char* asker : {"main", "chart2"}) {
        SCOPED_TRACE(asker);
        // Each round starts with new engines and an empty folder, so the answer given in the first
        // round cannot satisfy the second.
        startMain(TargetPlatform::Kind::linux);
        {
            Engine::Scope scope(*main_);
            // startMain does not install this sender, so the test does; it is installed only in
            // the main window's registry.
            engine::PortRegistry::current().install<ExtraWindowSender>(
                MultiWindowManager::settingSender());
        }
        ASSERT_TRUE(createWindow().ok());
        ASSERT_TRUE(createWindow().ok());
        // Each chart window hands the main window's synchronisations on as its root does.
        std::vector<engine::Subscription> roots;
        for (const char* key : {"chart2", "chart3"}) {
            Engine::Scope scope(*engineOf(key));
            auto stream = MultiWindow::current()->events();
            ASSERT_TRUE(stream.ok());
            roots.push_back(stream->listen([](const DataEvent& e) {
                const std::string* text = e.data.as<std::string>();
                // Parsing runs without exceptions: text that is not JSON gives a discarded value,
                // which is not an object, so it is passed over like data that holds no text.
                const Json message = text ? Json::parse(*text, nullptr, false) : Json();
                if (message.is_object() && message.value("op", "") == "dataSynchronize")
                    post(topics::kDataChange, message);
            }));
        }
        drainEvents();
        // Checks the starting state, so that the wait below can succeed only through the one
        // setMouseOperation() call.
        for (const char* key : {"main", "chart2", "chart3"})
            EXPECT_FALSE(asked(*engineOf(key))) << key;

        {
            Engine::Scope scope(*engineOf(asker));
            UserData::GetInstance().setMouseOperation();
        }
        ASSERT_TRUE(pumpUntil([&] {
            return asked(*main_) && asked(*engineOf("chart2")) && asked(*engineOf("chart3"));
        }));
        {
            Engine::Scope scope(*main_);
            EXPECT_TRUE(UserDefault::GetBoolForKey("MouseOperationTag"));
        }
        // chart4 opens after the synchronisation and gets no listener here, so it must know the
        // answer from its start.
        ASSERT_TRUE(createWindow().ok());
        ASSERT_TRUE(engineOf("chart4"));
        EXPECT_TRUE(asked(*engineOf("chart4")));
    }
}

TEST_F(ChartWindows, TheCountIsSavedWithTheSettings) {
    ASSERT_TRUE(createWindow().ok());
    drainEvents();
    Engine::Scope scope(*main_);
    // A setting that was never stored reads as "{}" and fails at the count below, where -1 stands
    // in for the missing member; text that cannot be parsed fails at the object check instead.
    const Json stored = Json::parse(UserDefault::GetStringForKey("setting", "{}"), nullptr, false);
    ASSERT_TRUE(stored.is_object()) << UserDefault::GetStringForKey("setting");
    EXPECT_EQ(stored.value("iMulWindowCount", -1), 1);
}

}  // namespace
}  // namespace quillon
