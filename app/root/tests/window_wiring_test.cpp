/*
 * Builds application windows in one process and checks the ports, singletons and first views they
 * end up with. A window is an Engine. The fixture's start() creates one, points its storage at a
 * temporary directory and runs appMain with a JSON identity that selects the kind of window.
 * GetInstance(), PortRegistry::current() and engine::port() answer for the window whose
 * Engine::Scope is open, so a test opens the scope before it asks and closes it before it turns to
 * another window.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/watchlist/favorite_panel.h"
#include "app/UI/common/controls/base_control.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/root/main_pc.h"
#include "app/root/my_app.h"
#include "app/root/window_wiring.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Engine;
using engine::PortRegistry;

// Owns the windows a test creates. gtest builds a new fixture for each test, so every test begins
// with an empty directory and no stored preferences.
class WindowWiringTest : public ::testing::Test {
  protected:
    // Runs before the members are destroyed, so the windows are gone before dir_ removes the
    // directory they store in.
    void TearDown() override {
        for (Engine* window : windows_)
            delete window;
    }
    // A window started by the entry routine with the given identity.
    Engine& start(const std::string& identity) {
        // The engine key is the same for every window started here; the kind comes from the
        // identity passed to appMain.
        Engine& window = engine::Application::instance()->createEngine({.key = "w"});
        windows_.push_back(&window);
        Engine::Scope scope(window);
        // The path has to be set before appMain, which already reads stored preferences such as
        // the scale while it starts the window.
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        appMain({identity});
        return window;
    }

    QTemporaryDir dir_;
    // Owning pointers: whoever deletes a window earlier must also take it out of this list, or
    // TearDown deletes it twice.
    std::vector<Engine*> windows_;
};

TEST_F(WindowWiringTest, AStartedWindowHasEveryPortItsKindNeeds) {
    struct Case {
        const char* identity;
        std::vector<std::string> mustHave;
    } cases[] = {
        {R"({"key":"main","index":0})",
         {"AccountNetwork", "ExtraWindowSender", "FavoritesRelay", "HomeRoot", "MainWindowShell",
          "SlideVerification", "SubscriptionGateway", "VisitorLoginRequest", "HotSearchReader"}},
        {R"({"key":"chart2","index":2})", {"AccountNetwork", "FloatWindowIdentity"}},
    };
    // What every window's lower layers reach through its root.
    const std::vector<std::string> everyWindow = {
        "FutuTipLookup",     "HttpTransport",    "ImageLoader",        "ImagePackIndex",
        "InstrumentRecolor", "KLineColorSource", "ProfileAvatar",      "TradeLogUser",
        "TradeRankings",     "ChartEnterKey",    "FavoritesWindowLink"};
    for (Case& c : cases) {
        SCOPED_TRACE(c.identity);
        Engine& window = start(c.identity);
        Engine::Scope scope(window);
        PortRegistry& ports = PortRegistry::current();
        // missing() knows just the ports that expectWindowPorts declared. A port dropped from both
        // the expected and the installed list would pass here, which is why the names are also
        // checked one by one below.
        EXPECT_EQ(ports.missing(), std::vector<std::string>{});
        const std::vector<std::string> installed = ports.installedNames();
        c.mustHave.insert(c.mustHave.end(), everyWindow.begin(), everyWindow.end());
        for (const std::string& name : c.mustHave)
            EXPECT_NE(std::find(installed.begin(), installed.end(), name), installed.end()) << name;
    }
}

TEST_F(WindowWiringTest, TheSimulatedFlagTravelsFromTheMainWindowToAChartWindow) {
    Engine& main = start(R"({"key":"main","index":0})");
    Engine& chart = start(R"({"key":"chart2","index":2})");
    // The value changes in both directions, so a chart window that kept its former flag fails at
    // the second or third step.
    for (const bool simulated : {true, false, true}) {
        SCOPED_TRACE(simulated);
        nlohmann::ordered_json data = nlohmann::ordered_json::object();
        {
            Engine::Scope scope(main);
            FuturesManager::GetInstance().setIsSimulated(simulated);
            // The flag reaches the data through the getter and setter that installWindowServices
            // hands to UserData::setSimulatedFlag.
            UserData::GetInstance().packFloatData(data);
        }
        EXPECT_EQ(data["simulated"], simulated);
        Engine::Scope scope(chart);
        // The round trip through text lets only what JSON can carry reach the chart window.
        UserData::GetInstance().unpackFloatData(nlohmann::ordered_json::parse(data.dump()));
        EXPECT_EQ(FuturesManager::GetInstance().isSimulated, simulated);
    }
}

// The windows that never show the login page take the stored scale before their first view:
// their caption bar is built at it.
TEST_F(WindowWiringTest, TheChartTradeAndVideoWindowsBuildTheirFirstViewAtTheStoredScale) {
    struct Scale {
        std::optional<int> stored;
        double factor;
    };
    // The stored number is an index, not a factor: 1 gives 1.25, so the default font of 13 becomes
    // 16.25, and 2 gives 1.5 and 19.5. With nothing stored the factor stays 1.0.
    const Scale scales[] = {{std::nullopt, 1.0}, {1, 1.25}, {2, 1.5}};
    const char* const kinds[] = {R"({"key":"chart2","index":2})", R"({"key":"trade","index":5})",
                                 R"({"key":"video","index":6})"};
    for (const char* kind : kinds) {
        for (const Scale& s : scales) {
            SCOPED_TRACE(testing::Message() << kind << " at " << s.factor);
            QFile store(dir_.filePath("shared_preferences.json"));
            // Truncating drops the previous case's content, since all cases share one directory.
            ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Without a stored value the file holds an empty object, so the key is absent rather
            // than null.
            const nlohmann::json prefs =
                s.stored ? nlohmann::json{{"globalScale", *s.stored}} : nlohmann::json::object();
            store.write(prefs.dump().c_str());
            // Closing flushes the text to disk before start() has the window read it.
            store.close();
            Engine& window = start(kind);
            {
                Engine::Scope scope(window);
                EXPECT_DOUBLE_EQ(GlobalStartup::sGlobalScale(), s.factor);
                EXPECT_DOUBLE_EQ(Font::DEFAULT_FONT_SIZE(), 13 * s.factor);
                ASSERT_NE(window.rootWidget(), nullptr);
                const auto* caption = window.rootWidget()->findChild<QWidget*>("captionPanel");
                ASSERT_NE(caption, nullptr);
                // A widget's height is a whole number of pixels, so the scaled height is rounded
                // before comparing.
                EXPECT_EQ(caption->height(), std::lround(CaptionPanel::Height()));
            }
            // start() put this window last, so pop_back removes the right one. If an ASSERT above
            // returns early, the window is still listed and TearDown deletes it.
            windows_.pop_back();
            delete &window;
        }
    }
}

// The window is created without start(), so its ports are declared but none is installed by
// appMain.
TEST_F(WindowWiringTest, AWindowThatWasNotWiredNamesWhatItLacks) {
    Engine& window = engine::Application::instance()->createEngine({.key = "main"});
    windows_.push_back(&window);
    {
        Engine::Scope scope(window);
        // With no arguments the window counts as the main one, so expectWindowPorts also declares
        // the main-only ports such as MainWindowShell.
        MultiWindow::init(std::vector<std::string>{});
    }
    expectWindowPorts(window);
    Engine::Scope scope(window);
    const std::vector<std::string> missing = PortRegistry::current().missing();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "AccountNetwork"), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), "MainWindowShell"), missing.end());
}

// The login road enters the home page through the main window's shell.
TEST_F(WindowWiringTest, TheShellReplacesTheLoginScreenByTheHomePageOnce) {
    Engine& window = start(R"({"key":"main","index":0})");
    Engine::Scope scope(window);
    auto* app = dynamic_cast<MyApp*>(window.rootWidget());
    ASSERT_NE(app, nullptr);
    MainWindowShell* shell = engine::port<MainWindowShell>();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(app->home()->objectName().toStdString(), "loginPageEx");
    EXPECT_FALSE(shell->homePageBuilt());
    shell->pushHomePage();
    QWidget* home = app->home();
    EXPECT_EQ(home->objectName().toStdString(), "HomePage");
    EXPECT_TRUE(shell->homePageBuilt());
    // A second push returns early because the current screen is already named "HomePage"; the same
    // pointer shows that no new page was built.
    shell->pushHomePage();
    EXPECT_EQ(app->home(), home);
}

// A stored day skin gives the root view the day palette when the home page applies it; the view
// starts on the dark one.
TEST_F(WindowWiringTest, TheHomePageGivesTheRootViewTheStoredSkinsPalette) {
    Engine& window = start(R"({"key":"main","index":0})");
    auto* app = dynamic_cast<MyApp*>(window.rootWidget());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->themeIndex(), 1);
    {
        Engine::Scope scope(window);
        // The skin is stored before the push because the home page is what applies it.
        UserDefault::SetStringForKey("setting", R"({"skin":0})");
        engine::port<MainWindowShell>()->pushHomePage();
    }
    // The palette may change only after events are handled; if it never does, the check below
    // fails.
    engine::testing::pumpUntil([&] { return app->themeIndex() == 0; });
    EXPECT_EQ(app->themeIndex(), 0);
    Engine::Scope scope(window);
    EXPECT_EQ(app->palette(), BaseControl::getThemeData(0).palette());
}

// On the first start the tour's pictures of the tab strip and of the watch list (open for the
// tour) find their controls; a picture whose control carries no key is drawn in the corner.
TEST_F(WindowWiringTest, TheTourFindsTheTabStripAndTheWatchListOnTheFirstStart) {
    Engine& window = start(R"({"key":"main","index":0})");
    {
        Engine::Scope scope(window);
        engine::port<MainWindowShell>()->pushHomePage();
    }
    engine::testing::drainEvents();
    Engine::Scope scope(window);
    auto* app = dynamic_cast<MyApp*>(window.rootWidget());
    ASSERT_NE(app, nullptr);
    QWidget* strip = GuideData::getKeyByIndex(kGuideTabStrip).widget();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->objectName().toStdString(), "stockListPanel");
    EXPECT_TRUE(app->home()->isAncestorOf(strip));
    QWidget* watchList = GuideData::getKeyByIndex(kGuideWatchList).widget();
    // The cast gives null both for a missing control and for one of another type, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<FavoritePanel*>(watchList), nullptr);
    EXPECT_TRUE(app->home()->isAncestorOf(watchList));
    EXPECT_EQ(GuideData::getKeyByIndex(kGuideWatchList).widget(),
              GuideData::getKeyByIndex(5).widget())
        << "both watch-list pictures point at the one panel";
}

}  // namespace
}  // namespace quillon
