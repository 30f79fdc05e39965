/*
 * Checks the first-run tour and the picture guide through static calls on ShowCaseData and
 * GuideData, inside a fresh engine for each scenario. The tour tests go from stored text to step
 * flags and anchor keys, then back to stored text when a step is completed. The guide tests attach
 * keys to real widgets and compare the screen positions computed from them. The data belongs to
 * the current engine, so an Engine::Scope must be open before Init or a later call.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/show_case_data.h"
#include "app/DataBase/tests/settings/settings_test_support.h"
#include "app/PCData/user_default.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Engine;
using engine::testing::drainEvents;
using settings_test::Posts;
using settings_test::Windows;

// The two flags are the expected state of members "0" and "1" of the stored object. Each member is
// judged alone: in {"0":"yes","1":true} the text leaves step 0 undone while step 1 still counts as
// done.
struct StoredCase {
    const char* name;
    const char* stored;  // nullptr: nothing stored
    bool optionDone;
    bool simulatedDone;
};

TEST(Tour, CompletedStepsComeFromTheStoredFlags) {
    const std::vector<StoredCase> cases = {
        {"nothing stored", nullptr, false, false},
        {"empty text", "", false, false},
        {"option done", R"({"0":true})", true, false},
        {"both", R"({"0":true,"1":true,"2":false})", true, true},
        {"not an object", "[true]", false, false},
        {"a flag of another type", R"({"0":"yes","1":true})", false, true},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        Windows windows;
        Engine& main = windows.open();
        Engine::Scope scope(main);
        // Must come before Init, which reads the text. A null case leaves the key absent, while ""
        // stores an empty text, so both ways of having no flags are covered.
        if (c.stored) UserDefault::SetStringForKey("showCase2", c.stored);
        ShowCaseData::Init();
        EXPECT_EQ(ShowCaseData::mapStep().at(ShowCaseType::FutuOption), c.optionDone);
        EXPECT_EQ(ShowCaseData::mapStep().at(ShowCaseType::FutuSimulated), c.simulatedDone);
        // Called without an argument, it makes a key for FutuOption: the uncompleted list for that
        // step holds this very key, or is empty once the step is done.
        const AnchorKey key = ShowCaseData::getKeyByType();
        const auto open = ShowCaseData::getUncompleteKeyByType({ShowCaseType::FutuOption});
        EXPECT_EQ(open.empty(), c.optionDone);
        if (!open.empty()) {
            EXPECT_EQ(open[0], key);
        }
        // A step that never made a key is skipped.
        EXPECT_TRUE(ShowCaseData::getUncompleteKeyByType({ShowCaseType::FutuSimulated}).empty());
    }
}

TEST(Tour, CompletingAStepStoresEveryFlagAndAnUnknownKeyWritesNothing) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    ShowCaseData::Init();
    // A second request for the same step replaces its key, so the first one no longer stands for
    // any step.
    const AnchorKey old = ShowCaseData::getKeyByType();
    const AnchorKey current = ShowCaseData::getKeyByType();
    EXPECT_FALSE(old == current);

    ShowCaseData::complete(old);  // replaced by the newer key
    ShowCaseData::complete(AnchorKey());
    // "absent" is the fallback argument. Getting it back proves that nothing was written, which an
    // empty result could not show.
    EXPECT_EQ(UserDefault::GetStringForKey("showCase2", "absent"), "absent");

    ShowCaseData::complete(current);
    // The whole flag object is written, including steps that are still false.
    EXPECT_EQ(UserDefault::GetStringForKey("showCase2"), R"({"0":true,"1":false,"2":false})");
    EXPECT_TRUE(ShowCaseData::getUncompleteKeyByType({ShowCaseType::FutuOption}).empty());
}

TEST(Guide, PicturesArePlacedByTheirAnchorWidgets) {
    Windows windows;
    Engine& main = windows.open();
    Engine::Scope scope(main);
    GuideData::Init();
    const auto& items = GuideData::vtShowcase();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[2].strImage, "img/showcase/showcase3.png");
    EXPECT_EQ(items[2].size, QSize(137, 109));
    EXPECT_TRUE(items[3].key == items[5].key) << "one anchor for pictures 3 and 5";
    EXPECT_FALSE(items[0].key == items[1].key);

    EXPECT_EQ(GuideData::getPositionByIndex(2), QPoint(0, 0)) << "no widget carries the key yet";
    // The list has six pictures, so index 9 is out of range and gives the origin instead of
    // failing.
    EXPECT_EQ(GuideData::getPositionByIndex(9), QPoint(0, 0));

    auto* root = new QWidget(&main.window());
    root->setGeometry(0, 0, 800, 600);
    auto* list = new QWidget(root);
    list->setGeometry(30, 40, 237, 300);
    auto* chart = new QWidget(root);
    chart->setGeometry(300, 0, 400, 200);
    // Positions are worked out from the widget at the time of the call, so attaching after Init is
    // enough. One widget may carry several keys, as list does here for pictures 2 and 3.
    GuideData::getKeyByIndex(2).attach(list);
    GuideData::getKeyByIndex(4).attach(chart);
    GuideData::getKeyByIndex(3).attach(list);
    const QPoint listAt = list->mapToGlobal(QPoint(0, 0));
    // Picture 2 is 137 wide and the list 237, so centring shifts it by (237 - 137) / 2 = 50.
    EXPECT_EQ(GuideData::getPositionByIndex(2), listAt + QPoint(50, 0));
    // Picture 5 was never attached itself; it finds the list through the key it shares with
    // picture 3.
    EXPECT_EQ(GuideData::getPositionByIndex(5), listAt);
    // (200, 100) is the middle of the 400 by 200 chart.
    EXPECT_EQ(GuideData::getPositionByIndex(4), chart->mapToGlobal(QPoint(200, 100)));
    delete list;
    EXPECT_EQ(GuideData::getPositionByIndex(2), QPoint(0, 0)) << "the widget is gone";
}

TEST(Guide, TheGuideIsAskedForOnlyWhileTheTourIsStillToBeShown) {
    for (bool showcase : {true, false}) {
        SCOPED_TRACE(showcase);
        Windows windows;
        Engine& main = windows.open();
        // Declared after windows, so its subscriptions end before the engines are deleted.
        Posts posts;
        posts.watch(main, {topics::kUpdateShowcase});
        {
            Engine::Scope scope(main);
            SettingData::GetInstance().showcase = showcase;
            GuideData::updateShowcase();
            // Still zero inside the scope: the notification is put off until events are drained.
            EXPECT_EQ(posts.count(topics::kUpdateShowcase), 0);
        }
        drainEvents();
        EXPECT_EQ(posts.count(topics::kUpdateShowcase), showcase ? 1 : 0);
    }
}

}  // namespace
}  // namespace quillon
