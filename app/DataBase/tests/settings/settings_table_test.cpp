/*
 * Checks the settings table: its default contents, loading from stored text, saving, kind checks,
 * and the notifications that changes post. Most tests open a fresh main window, change items
 * through SettingData inside an Engine::Scope, then leave the scope and drain events before
 * counting posts. The scope matters because table and preference store belong to the current
 * engine. Stored text is read when the table is first made, so a test that wants its own text has
 * to write it before the first GetInstance.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/settings/settings_test_support.h"
#include "app/PCData/user_default.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Engine;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using Json = nlohmann::ordered_json;
using settings_test::Posts;
using settings_test::Windows;

// Charts whose list is saved when the test fulfils the promise.
struct SavingCharts final : ChartSettingEffects {
    explicit SavingCharts(engine::Promise<engine::Unit>& saved) : saved(saved) {}
    void endChartMouse() override {}
    engine::Future<engine::Unit> saveChartList() override { return saved.future(); }
    engine::Promise<engine::Unit>& saved;
};

// The expected JSON as one string. Trimming drops a final line break in the file, which would
// otherwise spoil the exact comparison with dump().
std::string golden() {
    QFile f(QUILLON_SETTINGS_GOLDEN);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << QUILLON_SETTINGS_GOLDEN;
    return f.readAll().trimmed().toStdString();
}

TEST(SettingsTable, DefaultTableIsStoredInTableOrderWithExactValues) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    SettingData& s = SettingData::GetInstance();
    // ordered_json keeps insertion order, so comparing the dumped text checks the order of the
    // members as well as their values.
    EXPECT_EQ(s.toJson().dump(), golden());
    // The result is read straight away, without draining events, so the save has to be finished
    // when the call returns.
    ASSERT_TRUE(s.saveToLocal().result().value());
    EXPECT_EQ(UserDefault::GetStringForKey("setting"), golden());
}

// One stored text and the check to run on the table after decoding it.
struct DecodeCase {
    const char* name;
    std::string stored;
    std::function<void(const SettingData&)> check;
};

TEST(SettingsTable, LoadingKeepsDefaultsWhereTheStoredTextHasNothingUsable) {
    const std::vector<DecodeCase> cases = {
        {"nothing stored", "",
         [](const SettingData& s) { EXPECT_EQ(s.toJson().dump(), golden()); }},
        {"not an object", "[1,2]",
         [](const SettingData& s) { EXPECT_EQ(s.toJson().dump(), golden()); }},
        {"damaged text", "{\"skin\":0,",
         [](const SettingData& s) { EXPECT_EQ(s.toJson().dump(), golden()); }},
        {"members of the wrong type take their defaults, the others load",
         R"({"skin":"dark","showGrid":1,"fontSize":"big","tZone":2.5,"language":0,"KLineRed":4278190335})",
         [](const SettingData& s) {
             // Text does not fit an integer item, so skin keeps its default of 1. Below, the
             // number 1 is not taken as true for a switch, and 2.5 is not rounded for tZone.
             EXPECT_EQ(s.skin.get(), 1);
             EXPECT_TRUE(s.showGrid.get());
             EXPECT_DOUBLE_EQ(s.fontSize.get(), 16.0);
             EXPECT_EQ(s.tZone.get(), 0);
             // The default is 1, so 0 shows that a good member loads although its neighbours were
             // refused.
             EXPECT_EQ(s.language.get(), 0);
             // 4278190335 is above 2147483647, the largest signed 32-bit value, so colours need a
             // 64-bit item.
             EXPECT_EQ(s.KLineRed.get(), 4278190335LL);
         }},
        {"unknown members are ignored, null keeps the value, an integer real is a real",
         R"({"noSuchKey":true,"showCross":null,"fontSize":18,"newsTitle":"[2,3]"})",
         [](const SettingData& s) {
             EXPECT_TRUE(s.showCross.get());
             EXPECT_DOUBLE_EQ(s.fontSize.get(), 18.0);
             // The integer 18 was converted on loading: it is written back as 18.0, not 18.
             EXPECT_EQ(s.toJson()["fontSize"].dump(), "18.0");
             EXPECT_EQ(s.newsTitle.get(), "[2,3]");
         }},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Windows windows;
        Engine& main = windows.open();
        Posts posts;
        posts.watch(main,
                    {topics::kLoadDataComplete, topics::kSetLanguage, topics::kChangeTimeZone});
        {
            Engine::Scope scope(main);
            SettingData::GetInstance().decodeSetting(c.stored);
            c.check(SettingData::GetInstance());
        }
        // kSetLanguage arrives some time after decoding, so the test pumps until it is there. The
        // extra drain then gives a wrongly repeated or unwanted post the chance to show up.
        ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kSetLanguage) == 1; }));
        drainEvents();
        EXPECT_EQ(posts.count(topics::kLoadDataComplete), 1);
        // Listeners must hear that loading is complete before they are told to set the language.
        EXPECT_EQ(posts.order.front(), "loadDataComplete");
        EXPECT_EQ(posts.count(topics::kChangeTimeZone), 0) << "loading posts no change";
    }
}

// Setting an item to the value it already holds still counts as a change: it runs the callback and
// saves the table.
TEST(SettingsTable, AMainWindowChangeRunsItsCallbackAfterTheTaskAndSavesEvenWhenEqual) {
    Windows windows;
    Engine& main = windows.open();
    Posts posts;
    posts.watch(main, {topics::kRepaintChart});
    {
        Engine::Scope scope(main);
        SettingData& s = SettingData::GetInstance();
        s.showGrid.setValue(true);  // the value it already has
        s.showCurLine.setValue(false);
        EXPECT_TRUE(posts.order.empty()) << "never inside the change";
        EXPECT_FALSE(s.showCurLine.get()) << "stored at once";
    }
    drainEvents();
    // One post for each of the two changes; they are not merged.
    EXPECT_EQ(posts.count(topics::kRepaintChart), 2);
    Engine::Scope scope(main);
    const Json stored = Json::parse(UserDefault::GetStringForKey("setting"));
    EXPECT_EQ(stored["showCurLine"], false);
    // A save writes the full table, not just the changed items.
    EXPECT_EQ(stored.size(), 63u);
}

TEST(SettingsTable, TheStoredTableIsReadWhenTheTableIsMadeSoAChangeKeepsTheOthers) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    // Written before the first GetInstance in this engine, since making the table is what reads
    // it.
    UserDefault::SetStringForKey(
        "setting", R"({"tradeConfirmation":false,"skin":0,"layoutType":4,"showGrid":false})");
    SettingData& s = SettingData::GetInstance();
    EXPECT_TRUE(s.isLoaded());
    EXPECT_FALSE(s.tradeConfirmation.get());
    EXPECT_EQ(s.skin.get(), 0);
    // The first change of a session (here the chart-window count) saves the whole table.
    s.iMulWindowCount.setValue(std::int64_t{1});
    // The four stored members must come back unchanged next to the new count. Had the table
    // started from defaults, this save would have overwritten them, for example layoutType 4 with
    // 8.
    const Json stored = Json::parse(UserDefault::GetStringForKey("setting"));
    EXPECT_EQ(stored["tradeConfirmation"], false);
    EXPECT_EQ(stored["skin"], 0);
    EXPECT_EQ(stored["layoutType"], 4);
    EXPECT_EQ(stored["showGrid"], false);
    EXPECT_EQ(stored["iMulWindowCount"], 1);
}

TEST(SettingsTable, ATableMadeBeforeThePreferencesWereReadIsNeverSaved) {
    Windows windows;
    // Built by hand, because Windows::open would run UserDefault::Init at once, and this test
    // needs the table to exist before that.
    Engine& e = engine::Application::instance()->createEngine({.key = "main", .index = 0});
    {
        Engine::Scope scope(e);
        GlobalStartup::setWritablePath(windows.path("").toStdString());
        MultiWindow::init(e.arguments());
        SettingData& s = SettingData::GetInstance();
        EXPECT_FALSE(s.isLoaded());
        s.tradeConfirmation.setValue(false);
        // An unloaded table holds defaults rather than the user's values, so saving is refused and
        // reported as false. The setValue above must not write either.
        EXPECT_FALSE(s.saveToLocal().result().value());
        UserDefault::Init();
        // The store becomes readable with Init, and still holds nothing under the key.
        EXPECT_EQ(UserDefault::GetStringForKey("setting"), "") << "defaults were written";
    }
    // This engine is not in the list that Windows deletes, so the test deletes it, after the scope
    // on it has closed.
    delete &e;
    drainEvents();
}

// The switch goes from false to true, while the integer 1 and the real 16.0 stay as they were.
TEST(SettingsTable, ContraryFlipsOnlySwitches) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    SettingData& s = SettingData::GetInstance();
    s.wakelock.contrary();
    EXPECT_TRUE(s.wakelock.get());
    s.skin.contrary();
    s.fontSize.contrary();
    EXPECT_EQ(s.skin.get(), 1);
    EXPECT_DOUBLE_EQ(s.fontSize.get(), 16.0);
}

// Both ways in, setValue on an item and setValueForKey with JSON, drop a value of the wrong kind
// without failing. An unknown key is ignored too.
TEST(SettingsTable, AValueOfAnotherKindIsRefused) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    SettingData& s = SettingData::GetInstance();
    s.skin.setValue(std::string("dark"));
    s.showGrid.setValue(std::int64_t{0});
    s.setValueForKey("language", Json("en"));
    s.setValueForKey("noSuchKey", Json(1));
    EXPECT_EQ(s.skin.get(), 1);
    EXPECT_TRUE(s.showGrid.get());
    EXPECT_EQ(s.language.get(), 1);
    // The one conversion seen here: a JSON integer is accepted for a real item, so 20 becomes
    // 20.0.
    s.setValueForKey("fontSize", Json(20));
    EXPECT_DOUBLE_EQ(s.fontSize.get(), 20.0);
}

// One change by key and the full list of notifications it must post, in order. An empty list means
// that none of the watched topics may be posted.
struct CallbackCase {
    const char* key;
    Json value;
    std::vector<std::string> posted;
};

TEST(SettingsTable, ChangeCallbacksPostTheirNotifications) {
    const std::vector<CallbackCase> cases = {
        {"tZone", 3, {"changeTimeZone"}},
        {"inverColor", true, {"onInverseKlineColor"}},
        {"KLineRed", 0xFF123456LL, {"onInverseKlineColor"}},
        {"KLineGreen", 0xFF654321LL, {"onInverseKlineColor"}},
        {"showFlashingPoint", false, {"repaintChart"}},
        {"skin", 0, {"themeModeNotifi"}},
        {"showTradePoint", true, {"onRefreshKlineOrder"}},
        {"showLongShort", true, {"onShortLongShort"}},
        {"ShowCountdown", true, {"showCountdown"}},
        {"ShowCountdown", false, {}},
        {"detail", true, {"onSetDetail"}},
        {"showChartDetail", false, {"onSetDetail"}},
        {"fps", 2, {"onSetFps"}},
        {"bShowRTrade", false, {"onRefresRTrade"}},
        {"warnMusicPath", "a.wav", {"warnMusicChange"}},
        {"foldFutures", true, {"foldFutu"}},
        {"chartToAll", true, {"chartTypeToAll"}},
        {"chartToAll", false, {}},
        {"showBottomQuote", false, {"updateBottomPanel"}},
        {"fullScreen", false, {"onFullScreen"}},
        {"bShake", false, {}},
    };
    // Each case watches all these topics, so a callback that posts an extra one of them fails as
    // well. A topic used in a new case must be added here, or its post goes unseen.
    const std::vector<TopicName> names = {
        topics::kChangeTimeZone, topics::kInverseKlineColor, topics::kRepaintChart,
        topics::kThemeMode,      topics::kRefreshKlineOrder, topics::kShortLongShort,
        topics::kShowCountdown,  topics::kSetDetail,         topics::kSetFps,
        topics::kRefreshRTrade,  topics::kWarnMusicChange,   topics::kFoldFutu,
        topics::kChartTypeToAll, topics::kUpdateBottomPanel, topics::kFullScreen};
    // A new engine for each case keeps a value set by one case from affecting the next, such as
    // ShowCountdown on and then off.
    for (const CallbackCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        Windows windows;
        Engine& main = windows.open();
        Posts posts;
        posts.watch(main, names);
        {
            Engine::Scope scope(main);
            SettingData::GetInstance().setValueForKey(c.key, c.value);
        }
        drainEvents();
        EXPECT_EQ(posts.order, c.posted);
    }
}

TEST(SettingsTable, CallbackDataAndSideEffects) {
    Windows windows;
    Engine& main = windows.open();
    Posts posts;
    posts.watch(main, {topics::kFoldFutu, topics::kChartTypeToAll, topics::kFullScreen,
                       topics::kSetDetail});
    {
        Engine::Scope scope(main);
        SettingData& s = SettingData::GetInstance();
        s.foldFutures.setValue(true);
        // Set before chartToAll, whose notification carries this line type: the stored 3 arrives
        // as KLineType::area.
        s.tempKlineType.setValue(std::int64_t{3});
        s.chartToAll.setValue(true);
    }
    drainEvents();
    // any_cast throws if the payload has another type, so this checks the type as well as the
    // value.
    EXPECT_EQ(std::any_cast<bool>(posts.last["foldFutu"]), true);
    EXPECT_EQ(std::any_cast<KLineType>(posts.last["chartTypeToAll"]), KLineType::area);

    // Full screen on turns the detail panel off and waits for the chart list to be saved.
    engine::Promise<engine::Unit> saved;
    {
        Engine::Scope scope(main);
        SettingData& s = SettingData::GetInstance();
        // Installed before the change, so that the fullScreen callback finds it when it runs.
        engine::PortRegistry::current().install<ChartSettingEffects>(
            std::make_shared<SavingCharts>(saved));
        s.fullScreen.setValue(true);
    }
    drainEvents();
    // Events are drained but the save is still pending, so full screen must not be announced yet.
    EXPECT_EQ(posts.count(topics::kFullScreen), 0);
    {
        Engine::Scope scope(main);
        EXPECT_FALSE(SettingData::GetInstance().showChartDetail.get());
        saved.complete(engine::Unit{});
    }
    // No drain comes before this check: completing the promise is enough to release the
    // notification.
    EXPECT_EQ(posts.count(topics::kFullScreen), 1);
    // Comes from showChartDetail being turned off along with the change to full screen.
    EXPECT_EQ(posts.count(topics::kSetDetail), 1);
}

// readsAndWrites names the item that setLayoutType changes, reads the one that getLayoutType
// returns. They differ for a window that may read a layout but not store one.
struct LayoutCase {
    const char* window;
    int index;
    const char* readsAndWrites;  // nullptr: writes nothing
    const char* reads;
};

// Index 0 uses layoutType, and indexes 2 to 4 use the item numbered one lower, so chart3 with
// index 3 has layoutType2. Index 5 falls back to reading layoutType3 and writes nothing.
TEST(SettingsTable, LayoutTypeBelongsToTheRunningWindow) {
    const std::vector<LayoutCase> cases = {
        {"main", 0, "layoutType", "layoutType"},     {"chart2", 2, "layoutType1", "layoutType1"},
        {"chart3", 3, "layoutType2", "layoutType2"}, {"chart4", 4, "layoutType3", "layoutType3"},
        {"trade", 5, nullptr, "layoutType3"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.window);
        Windows windows;
        Engine& e = windows.open(c.window, c.index);
        Engine::Scope scope(e);
        SettingData& s = SettingData::GetInstance();
        s.setLayoutType(4);
        const Json table = s.toJson();
        for (const char* key : {"layoutType", "layoutType1", "layoutType2", "layoutType3"}) {
            const bool written = c.readsAndWrites && std::string(key) == c.readsAndWrites;
            // 8 is the default, so the loop also proves that the layouts of the other windows were
            // left alone.
            EXPECT_EQ(table[key], written ? 4 : 8) << key;
        }
        SettingItem* read = SettingItem::getSettingItemByKey(c.reads);
        ASSERT_NE(read, nullptr);
        // Changes the expected item directly. If getLayoutType read another one, it would return 4
        // or 8 instead of 6.
        read->setValue(std::int64_t{6}, /*notify=*/true);
        EXPECT_EQ(s.getLayoutType(), 6);
    }
}

}  // namespace
}  // namespace quillon
