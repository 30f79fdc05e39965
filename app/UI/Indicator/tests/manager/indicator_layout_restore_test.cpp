/*
 * Checks how a chart's indicators are written to JSON and built again from it. A layout is handed
 * to the manager by setIndicatorExist, built when the period is set, and read back through save.
 * Most tests use the fixture's window, while the last two install a manager into a chart model of
 * their own. Some tests also write to the singletons for settings and configuration that the
 * manager consults.
 */
#include <gtest/gtest.h>

#include "app/DataBase/kline/kline_parse.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using T = IndicatorType;

// A default MA, as the chart list stores it.
constexpr const char* kDefaultMaLayout =
    R"([{"type":3,"height":0.5,"setting":[{"width":1.0,"color":4294942790,"period":5,"visible":true,"allvisible":true},{"width":1.0,"color":4280073948,"period":10,"visible":true,"allvisible":true},{"width":1.0,"color":4288380385,"period":20,"visible":true,"allvisible":true}]}])";

// Gives each test a new window with its manager, and a helper that restores a layout and reports
// what was built.
class IndicatorLayoutRestoreTest : public ::testing::Test {
  protected:
    IndicatorManager& manager() { return *w_.manager; }
    // Restores the layout as a period change does and gives the types built.
    std::vector<T> restore(const char* layout) {
        // The layout must be handed over first, because setting the period is what builds the
        // indicators from it.
        manager().setIndicatorExist(Json::parse(layout));
        manager().setKLineTimeType(QuoteType::QuoteType_DAILY);
        std::vector<T> types;
        for (const auto& indicator : manager().vtIndicator)
            types.push_back(indicator->type);
        return types;
    }

    testing::ManagerWindow w_;
};

TEST_F(IndicatorLayoutRestoreTest, DefaultMaSavesAsTheStoredForm) {
    manager().setKLineTimeType(QuoteType::QuoteType_DAILY);
    manager().switchIndicator(T::MA, nullptr, false);
    // The comparison is on text, so the order of the keys and the form of the numbers count as
    // well. ordered_json keeps keys in the order they were inserted.
    EXPECT_EQ(manager().save().dump(), kDefaultMaLayout);
    EXPECT_EQ(restore(kDefaultMaLayout), std::vector<T>{T::MA});
    EXPECT_EQ(manager().save().dump(), kDefaultMaLayout);
}

TEST_F(IndicatorLayoutRestoreTest, FilteredTypesAreDroppedAndGoneAtTheNextSave) {
    EXPECT_TRUE(restore(R"([{"type":21,"height":0.5,"setting":[]}])").empty());
    // The dropped entry isn't carried along unseen: saving gives an empty list, not the layout
    // that was read.
    EXPECT_EQ(manager().save(), Json::array());
    // Not even on an instrument of the pivot feed, where the catalogue offers the levels.
    w_.chart.setStock("XAUUSD", "FXCM");
    EXPECT_TRUE(restore(R"([{"type":21,"height":0.5,"setting":[]}])").empty());

    const char* lso = R"([{"type":38,"height":0.5,"setting":[]}])";
    w_.chart.setStock("XAUUSD", "FXCM");
    // Here the instrument decides: the same stored entry is built for XAUUSD and dropped for
    // USOIL, both on the same market.
    EXPECT_EQ(restore(lso), std::vector<T>{T::LSO});
    w_.chart.setStock("USOIL", "FXCM");
    EXPECT_TRUE(restore(lso).empty());
    EXPECT_EQ(manager().save(), Json::array());
}

TEST_F(IndicatorLayoutRestoreTest, MissingHeightGivesHalfAShare) {
    restore(R"([{"type":4,"setting":[]},{"type":6,"height":0.8,"setting":[]}])");
    // Stops on a wrong count, since the checks below index both panes.
    ASSERT_EQ(manager().vtOutIndicator.size(), 2u);
    EXPECT_DOUBLE_EQ(manager().vtOutIndicator[0]->fHeightPercent, 0.5);
    EXPECT_DOUBLE_EQ(manager().vtOutIndicator[1]->fHeightPercent, 0.8);
}

TEST_F(IndicatorLayoutRestoreTest, ThirdGroupComesFirst) {
    manager().setKLineTimeType(QuoteType::QuoteType_DAILY);
    manager().switchIndicator(T::MACD, nullptr, false);
    manager().switchIndicator(T::CMW, nullptr, false);
    manager().switchIndicator(T::MA, nullptr, false);
    std::vector<long long> saved;
    for (const Json& entry : manager().save())
        saved.push_back(entry["type"].get<long long>());
    // 41 is CMW, 3 is MA and 4 is MACD, so the saved order isn't the order of adding, which was
    // MACD, CMW, MA.
    EXPECT_EQ(saved, (std::vector<long long>{41, 3, 4}));
    // Building follows the saved order, so CMW comes back ahead of MACD although it was added
    // later.
    restore(manager().save().dump().c_str());
    EXPECT_EQ(manager().vtOutIndicator[0]->type, T::CMW) << "its pane stands above MACD's";
}

TEST_F(IndicatorLayoutRestoreTest, StoredLinesWinOverTheLastUsedStore) {
    auto confirmed = IndicatorSettingBase::createSettingByType(T::MA);
    confirmed->defaultSetting();
    confirmed->vtLine[0].period = 7;
    // The store is keyed by the type's number as text, here 3 for MA.
    IndicatorTempData::GetInstance().mapTemp["3"] = confirmed->save();

    restore(kDefaultMaLayout);
    // The layout says 5 and the store says 7; a restored chart must keep what was saved with it.
    EXPECT_EQ(manager().vtIndicator[0]->setting->vtLine[0].period, 5);
    // With a null setting the new indicator takes its lines from the store, hence 7.
    manager().switchIndicator(T::MA, nullptr, false);
    EXPECT_EQ(manager().vtIndicator[1]->setting->vtLine[0].period, 7) << "a new one starts there";
}

TEST_F(IndicatorLayoutRestoreTest, AddedIndicatorIsAlwaysShown) {
    auto hidden = IndicatorSettingBase::createSettingByType(T::BOLL);
    hidden->defaultSetting();
    hidden->vtLine[0].allvisible = false;
    // The setting passed in is hidden, yet the added indicator is visible: otherwise the user
    // would add something and see nothing.
    manager().switchIndicator(T::BOLL, std::move(hidden), false);
    EXPECT_TRUE(manager().vtIndicator[0]->setting->vtLine[0].allvisible);
}

TEST_F(IndicatorLayoutRestoreTest, UnbuiltChartKeepsItsLayout) {
    const Json layout = Json::parse(R"([{"type":4,"height":0.5,"setting":[]}])");
    // No period is set, so nothing is built. save then has to give back the layout it was handed,
    // or saving a chart that was never opened would empty it.
    manager().setIndicatorExist(layout);
    EXPECT_FALSE(manager().hasInitIndicator());
    EXPECT_EQ(manager().save(), layout);
    EXPECT_EQ(manager().indicatorExist(), layout);
}

// A smaller limit downloaded since the layout was stored must not delete the user's panes at
// the next save: the restore keeps them all, and only a new add is refused.
TEST_F(IndicatorLayoutRestoreTest, RestoreKeepsPanesBeyondTheLimitAndOnlyAddsAreHeld) {
    // The limit is stored as text and set before the restore, so the three panes of the layout
    // already exceed it while they are being built.
    Config::GetInstance().set("indicator_out_num", "2");
    const auto types = restore(
        R"([{"type":4,"setting":[]},{"type":6,"setting":[]},{"type":7,"setting":[]},{"type":3,"setting":[]}])");
    // MA is stored last but listed first, because indicators on the main chart come before those
    // in panes.
    EXPECT_EQ(types, (std::vector<T>{T::MA, T::MACD, T::KDJ, T::CCI}));
    manager().switchIndicator(T::VR, nullptr, false);
    EXPECT_EQ(manager().vtOutIndicator.size(), 3u);
    EXPECT_EQ(w_.shown(), std::vector<std::string>{"无法添加，副图指标达到上限"});
    // Three panes and the MA: the refused VR left no trace in the saved list.
    EXPECT_EQ(manager().save().size(), 4u);
}

// What was added or changed after the chart list was read survives the rebuilds of a period
// change and of a reconnect, and the chart list saved after them holds it.
TEST_F(IndicatorLayoutRestoreTest, AddedAndChangedIndicatorsSurviveRebuilds) {
    KLineParse chart(QuoteType::QuoteType_DAILY, KLineViewType::normal, 0);
    // The layout is given to the manager the chart starts with; installIndicatorManager then
    // replaces that manager and has to take the layout over.
    chart.managers.indicator->setIndicatorExist(Json::parse(kDefaultMaLayout));
    installIndicatorManager(chart);
    // Taken after the installation, since a reference to the earlier manager would no longer be
    // the chart's.
    auto& built = dynamic_cast<IndicatorManager&>(*chart.managers.indicator);
    chart.setKLineTimeType(QuoteType::QuoteType_DAILY);
    built.switchIndicator(T::MACD, nullptr, false);
    // The settings are edited in place, without telling the manager, so a rebuild from the layout
    // first read would lose both numbers.
    built.vtOutIndicator[0]->setting->vtLine[0].period = 8;
    built.vtInIndicator[0]->setting->vtLine[0].period = 6;

    // The chart's panes and pages hear of each rebuild, to take the new indicators.
    std::vector<KLineParse*> announced;
    // Subscribed after the first build, so only the two rebuilds below are counted. The list is
    // declared before the subscription and so outlives it.
    const engine::Subscription changes =
        observe(topics::kChangeIndicator, [&](KLineParse* c) { announced.push_back(c); });
    chart.setKLineTimeType(QuoteType::QuoteType_WEEKLY);
    chart.onReconnect();
    EXPECT_EQ(announced, (std::vector<KLineParse*>{&chart, &chart}));
    const Json saved = built.save();
    ASSERT_EQ(saved.size(), 2u) << saved.dump();
    EXPECT_EQ(saved[0]["type"], 3);
    EXPECT_EQ(saved[0]["setting"][0]["period"], 6);
    EXPECT_EQ(saved[1]["type"], 4);
    EXPECT_EQ(saved[1]["setting"][0]["period"], 8);

    // Read back as the next start does.
    const auto types = restore(saved.dump().c_str());
    // Read into the fixture's own manager, which has seen none of the changes, so the values can
    // only come from the saved JSON.
    EXPECT_EQ(types, (std::vector<T>{T::MA, T::MACD}));
    EXPECT_EQ(manager().vtOutIndicator[0]->setting->vtLine[0].period, 8);
}

TEST_F(IndicatorLayoutRestoreTest, InstalledManagerKeepsTheChartsLayout) {
    KLineParse chart(QuoteType::QuoteType_DAILY, KLineViewType::normal, 0);
    const Json layout = Json::parse(kDefaultMaLayout);
    chart.managers.indicator->setIndicatorExist(layout);
    installIndicatorManager(chart);
    auto* manager = dynamic_cast<IndicatorManager*>(chart.managers.indicator.get());
    ASSERT_NE(manager, nullptr);
    // Nothing is built yet at this point, so save gives the layout taken over from the earlier
    // manager.
    EXPECT_EQ(manager->save(), layout);
    EXPECT_EQ(manager->chart()->model(), &chart);

    manager->initIndicator();
    ASSERT_EQ(manager->vtInIndicator.size(), 1u);
    EXPECT_EQ(manager->save(), layout);
    // A share of 0.7 leaves room for panes; once clear has removed the indicators, the candles get
    // the full height of 1.0 back.
    chart.height = 0.7;
    manager->clear();
    EXPECT_DOUBLE_EQ(chart.height, 1.0) << "the candle share lives in the chart model";
}

}  // namespace
}  // namespace quillon
