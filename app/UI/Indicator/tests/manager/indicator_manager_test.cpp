/*
 * Drives one IndicatorManager at a time through a ManagerWindow and reads the outcome from its
 * lists, from the per-indicator call counters and from the recorded toasts, warnings, change
 * events and chart saves. Input reaches the manager by direct calls or by posting a setting-change
 * event, and the fake chart supplies bars, instrument, cursor and view kind. Setting a field of
 * that chart notifies nobody, so the tests follow it with the call that makes the manager look
 * again, such as setKLineTimeType. The language and the visibility flag outlive a single test,
 * which is why the tests that change them set them back at the end.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>

#include "app/UI/Indicator/indicator_notifications.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"

namespace quillon {
namespace {

using T = IndicatorType;
using testing::counting;
using testing::ManagerChart;
using testing::ManagerWindow;

// GoogleTest builds a new fixture for each test, so the lists, counters and saved layout start
// from a new window.
class IndicatorManagerTest : public ::testing::Test {
  protected:
    IndicatorManager& manager() { return *w_.manager; }
    // Gives nullptr when the pane limit refuses the type, so callers that use the result must stay
    // below the limit.
    IndicatorBase* add(T type) { return manager()._addIndicator(type); }
    void fillPanes(int count) {
        // A failed ASSERT returns from this helper only; the calling test goes on with fewer
        // panes.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(add(T::MACD));
    }
    void changeSettings(IndicatorBase* indicator, std::int64_t period) {
        // The code follows the settings, so it has to be read before the period is written; the
        // event carries the code the indicator is leaving.
        const std::size_t previous = indicator->code();
        indicator->setting->vtLine[0].period = period;
        post(topics::kIndicatorSettingChange, IndicatorSettingChange{indicator, previous});
    }
    // Compares pointers, not codes: a twin with the same settings is not counted, and an indicator
    // entered twice gives 2.
    int paintedCount(IndicatorBase* indicator) {
        const auto& painted = manager().vtDrawInIndicator;
        return static_cast<int>(std::count(painted.begin(), painted.end(), indicator));
    }

    ManagerWindow w_;
};

// Nine panes are the limit here. The question itself shows the toast, and a main-chart type passes
// without one.
TEST_F(IndicatorManagerTest, PaneLimitHoldsOnEveryAddPath) {
    fillPanes(9);
    EXPECT_TRUE(manager().judgeOutIndicatorLimit(T::KDJ));
    EXPECT_EQ(w_.toastLog->toasts, std::vector<std::string>{"无法添加，副图指标达到上限"});
    EXPECT_FALSE(manager().judgeOutIndicatorLimit(T::MA)) << "main-chart types are not limited";
    // In English the refusal reads in English.
    intl::applyLanguage(0);
    // The log only grows, so it is emptied to let the next comparison see the English text alone.
    w_.toastLog->toasts.clear();
    EXPECT_TRUE(manager().judgeOutIndicatorLimit(T::KDJ));
    EXPECT_EQ(
        w_.toastLog->toasts,
        std::vector<std::string>{"Cannot add: the sub-chart indicator limit has been reached"});
    // Index 1 is the language ManagerWindow starts with, and the setting is not bound to this
    // window.
    intl::applyLanguage(1);

    // The paths that do not ask first are held too.
    manager().switchIndicator(T::KDJ);
    // The direct path reports the refusal by its null result, which callers must check before
    // using the pointer.
    EXPECT_EQ(manager()._addIndicator(T::RSI), nullptr);
    manager().switchIndicator("CCI");
    // KDJ, RSI and CCI were each tried by a different path, and the count is still the nine from
    // the start.
    EXPECT_EQ(manager().vtOutIndicator.size(), 9u);
    // A full set of panes does not block the main chart, whose indicators live in a list of their
    // own.
    manager().switchIndicator(T::MA);
    EXPECT_EQ(manager().vtInIndicator.size(), 1u);
}

// The limit may be stored as text or as a number: "2" allows two panes and 3 allows three, while
// "x" is no number and falls back to 9.
TEST_F(IndicatorManagerTest, PaneLimitFollowsTheConfiguration) {
    struct Case {
        nlohmann::ordered_json value;
        int panesAllowed;
    };
    const Case cases[] = {{"2", 2}, {3, 3}, {"x", 9}, {"", 9}};
    for (const Case& c : cases) {
        Config::GetInstance().set("indicator_out_num", c.value);
        // Empties the panes of the previous case. The 12 attempts below exceed the largest
        // expected limit of 9, so each case runs into its limit.
        manager().removeAllIndicator(false);
        for (int i = 0; i < 12; ++i)
            if (!manager().judgeOutIndicatorLimit(T::MACD)) manager().switchIndicator(T::MACD);
        EXPECT_EQ(manager().vtOutIndicator.size(), static_cast<std::size_t>(c.panesAllowed))
            << c.value.dump();
    }
    // The nine panes of the last case are still there, so the answer below changes only because
    // the key is gone.
    Config::GetInstance().remove("indicator_out_num");
    EXPECT_FALSE(manager().judgeOutIndicatorLimit(T::MACD)) << "no key, no limit";
}

// Two indicators of one type with equal settings share a code. Both stay in the main list, but
// just the first is painted, and innerIndex tells the twins apart as 0 and 1.
TEST_F(IndicatorManagerTest, TwinMainIndicatorsArePaintedOnce) {
    w_.chart.addBars(30);
    IndicatorBase* first = add(T::MA);
    IndicatorBase* second = add(T::MA);
    ASSERT_EQ(first->code(), second->code());
    EXPECT_EQ(manager().vtInIndicator.size(), 2u);
    EXPECT_EQ(manager().vtDrawInIndicator, std::vector<IndicatorBase*>{first});
    EXPECT_EQ(manager().countOfCode(first->code()), 2);
    EXPECT_EQ(second->innerIndex, 1);

    // Bars feed the painted one only.
    manager().afterAddKLine(w_.chart.nodes.back(), false);
    EXPECT_EQ(counting(first).bars, 1);
    EXPECT_EQ(counting(second).bars, 0);

    // Taken just before the removal, so the difference of one belongs to the promotion alone.
    const int groupsBefore = counting(second).groups;
    // Removing the painted twin must put the other in its place. That one received no bars while
    // it was unpainted, so it has to compute its series before it is drawn.
    manager().removeIndicator(*first, true);
    EXPECT_EQ(manager().vtDrawInIndicator, std::vector<IndicatorBase*>{second});
    EXPECT_EQ(counting(second).groups, groupsBefore + 1) << "the promoted twin computes";
    EXPECT_GE(counting(second).painters, 1);
    EXPECT_EQ(second->innerIndex, 0);
    EXPECT_EQ(manager().countOfCode(second->code()), 1);
    // Counted since the window was made: the two additions posted no change and saved nothing, the
    // removal did each once.
    EXPECT_EQ(w_.changes, 1);
    EXPECT_EQ(w_.chart.saves, 1);
}

// An event whose previous code equals the present one must cost nothing: no new painter, no
// computing, no positioning, no refresh.
TEST_F(IndicatorManagerTest, UnchangedSettingsChangeNothing) {
    w_.chart.addBars(10);
    IndicatorBase* ma = add(T::MA);
    // counting returns a copy, so these numbers stay put while the indicator goes on counting.
    const auto before = counting(ma);
    int refreshes = 0;
    // The listener writes to refreshes by reference; being declared after it, the handle is
    // destroyed first.
    auto listen = manager().refreshSubject.stream().listen([&](auto) { ++refreshes; });
    post(topics::kIndicatorSettingChange, IndicatorSettingChange{ma, ma->code()});
    EXPECT_EQ(counting(ma).painters, before.painters);
    EXPECT_EQ(counting(ma).groups, before.groups);
    EXPECT_EQ(counting(ma).positions, before.positions);
    EXPECT_EQ(refreshes, 0);

    // A new period gives a new code, and the same event now leads to exactly one painter, one
    // computation and one refresh.
    changeSettings(ma, 7);
    EXPECT_EQ(counting(ma).painters, before.painters + 1);
    EXPECT_EQ(counting(ma).groups, before.groups + 1);
    EXPECT_EQ(refreshes, 1);
}

// Follows a pair of twins through leaving, rejoining and leaving again. The paint list goes from A
// alone to A and B, and from then on neither may drop out or appear twice.
TEST_F(IndicatorManagerTest, SettingChangesKeepOnePaintedEntryPerIndicator) {
    w_.chart.addBars(10);
    IndicatorBase* a = add(T::MA);
    IndicatorBase* b = add(T::MA);
    // Kept so that A can return to exactly the settings B still has, and with them to the same
    // code.
    const std::int64_t defaultPeriod = a->setting->vtLine[0].period;

    // A leaves the pair: B, its twin, becomes painted and computes its series.
    const int bGroups = counting(b).groups;
    changeSettings(a, 7);
    EXPECT_EQ(paintedCount(a), 1);
    EXPECT_EQ(paintedCount(b), 1);
    EXPECT_EQ(counting(b).groups, bGroups + 1);

    // A comes back: both are painted, with one code counted twice.
    changeSettings(a, defaultPeriod);
    EXPECT_EQ(manager().countOfCode(a->code()), 2);

    // B leaves: its twin A is painted already and is not appended a second time.
    changeSettings(b, 9);
    EXPECT_EQ(paintedCount(a), 1);
    EXPECT_EQ(paintedCount(b), 1);
    EXPECT_EQ(manager().vtDrawInIndicator.size(), 2u);

    // Eye icon twice: back to the first state.
    const auto painted = manager().vtDrawInIndicator;
    // Copies of the list and of the code counts; comparing both catches a toggle that restores the
    // painting but miscounts the codes.
    const auto counts = manager().mapInCode;
    a->onPressVisibleIndicator();
    a->onPressVisibleIndicator();
    EXPECT_EQ(manager().vtDrawInIndicator, painted);
    EXPECT_EQ(manager().mapInCode, counts);
}

// Both managers hear the same event. The one that does not own the changed indicator moves its
// panes but must not compute their series again.
TEST_F(IndicatorManagerTest, SettingChangeOfAnotherChartRepositionsOnly) {
    ManagerChart otherChart;
    // Shares the counting factory, because counting may only be used on indicators which that
    // factory made.
    IndicatorManager other(otherChart, &w_.factory);
    w_.chart.addBars(10);
    IndicatorBase* ma = add(T::MA);
    IndicatorBase* macd = other._addIndicator(T::MACD);
    const auto macdBefore = counting(macd);
    changeSettings(ma, 8);
    EXPECT_EQ(counting(macd).groups, macdBefore.groups);
    EXPECT_EQ(counting(macd).positions, macdBefore.positions + 1);
}

// Each case prepares an instrument and its bars, presses one type and compares both the answer and
// the complete list of messages. An accepted press must show nothing.
TEST_F(IndicatorManagerTest, AdmissionWarnings) {
    struct Case {
        const char* name;
        // A plain function pointer is enough since the lambdas capture nothing; the chart comes in
        // as the argument.
        void (*setUp)(ManagerChart&);
        T type;
        bool accepted;
        std::vector<std::string> shown;
    };
    // The VP cases differ in one obstacle at a time. Bars of volume 49 in Shanghai are refused
    // with the same words as bars of volume 0, while the foreign instrument has volume 500 and is
    // refused for its market.
    const Case cases[] = {
        {"VP on the time-share",
         [](ManagerChart& c) {
             c.setStock("rb2501", "SHF", StockAccountType::StockAccountType_CnFut);
             c.timeShare = true;
         },
         T::VP,
         false,
         {"分时图不显示此指标"}},
        {"VP without volume",
         [](ManagerChart& c) {
             c.setStock("rb2501", "SHF", StockAccountType::StockAccountType_CnFut);
             c.addBars(3, 0);
         },
         T::VP,
         false,
         {"没有成交量的品种不支持此指标!"}},
        {"VP on a lot below 100 in Shanghai",
         [](ManagerChart& c) {
             c.setStock("600000", "SH", StockAccountType::StockAccountType_SHSZ);
             c.addBars(3, 49);
         },
         T::VP,
         false,
         {"没有成交量的品种不支持此指标!"}},
        {"VP on a foreign instrument",
         [](ManagerChart& c) {
             c.setStock("XAUUSD", "FXCM");
             c.addBars(3, 500);
         },
         T::VP,
         false,
         {"该指标只适应于国内期货、沪深股市、上海黄金品种"}},
        {"VP on domestic futures",
         [](ManagerChart& c) {
             c.setStock("rb2501", "SHF", StockAccountType::StockAccountType_CnFut);
             c.addBars(3, 500);
         },
         T::VP,
         true,
         {}},
        {"TCPOINT on an instrument without levels",
         [](ManagerChart& c) { c.setStock("ZZZ", "FXCM"); },
         T::TCPOINT,
         false,
         {"此品种不存在该指标!"}},
        {"MA", [](ManagerChart& c) { c.setStock("XAUUSD", "FXCM"); }, T::MA, true, {}},
    };
    for (const Case& c : cases) {
        // A window per case keeps the messages of one case out of the next comparison.
        ManagerWindow w;
        c.setUp(w.chart);
        EXPECT_EQ(w.manager->onPress(c.type), c.accepted) << c.name;
        EXPECT_EQ(w.shown(), c.shown) << c.name;
    }
}

// The same press is accepted on EURUSD while LSO is absent and refused with a warning once it is
// there.
TEST_F(IndicatorManagerTest, OrderBookLevelsOnlyOnTheirInstrumentsAndOnce) {
    w_.chart.setStock("EURUSD", "FXCM");
    ASSERT_TRUE(manager().onPress(T::LSO));
    manager().switchIndicator(T::LSO);
    ASSERT_EQ(manager().vtInIndicator.size(), 1u);
    EXPECT_FALSE(manager().onPress(T::LSO));
    EXPECT_EQ(w_.warnings, std::vector<std::string>{"该指标已存在!"});
    // In English the refusal reads in English.
    S::load(intl::supportedLocales()[0]);
    w_.warnings.clear();
    EXPECT_FALSE(manager().onPress(T::LSO));
    EXPECT_EQ(w_.warnings, std::vector<std::string>{"This indicator already exists!"});
    // Puts the strings back to the entry the window started with before a second window is used.
    S::load(intl::supportedLocales()[1]);

    ManagerWindow other;
    other.chart.setStock("USOIL", "FXCM");
    // On an instrument outside the set the type is filtered, and switching to it is ignored
    // without any message.
    EXPECT_TRUE(other.manager->isFilterIndicator(T::LSO));
    other.manager->switchIndicator(T::LSO);
    EXPECT_TRUE(other.manager->vtIndicator.empty());
    EXPECT_TRUE(other.shown().empty());
}

// The height is divided by shares: the candles hold 1 and a new pane 0.5, so 600 / 1.5 gives 400
// to the candles and 200 to the pane.
TEST_F(IndicatorManagerTest, PaneHeightsShareTheTotal) {
    IndicatorBase* pane = add(T::MACD);
    manager().updateTotalHeight(600);
    EXPECT_DOUBLE_EQ(pane->fHeight, 200);
    EXPECT_DOUBLE_EQ(manager().fOutTotalHeight, 200);
    // The drawing height is 200 less 24, the bottom line lies 2 above the lower edge, and 112 is
    // halfway between 24 and 200.
    EXPECT_DOUBLE_EQ(pane->fDrawHeight, 176);
    EXPECT_DOUBLE_EQ(pane->fBottomY, 198);
    EXPECT_DOUBLE_EQ(pane->fMidY, 112);

    // The drag left the candles a share other than 1; removing the last pane gives it back.
    manager().checkIndicatorResize(QPointF(0, 300));
    manager().onDragIndicatorResize(-60);
    EXPECT_NE(w_.chart.heightPercent(), 1.0);
    manager().removeIndicator(*pane, false);
    EXPECT_DOUBLE_EQ(w_.chart.heightPercent(), 1.0);
    // Comes out at 200 only if the candles are back at share 1; any other share would divide the
    // 600 differently.
    IndicatorBase* fresh = add(T::KDJ);
    manager().updateTotalHeight(600);
    EXPECT_DOUBLE_EQ(fresh->fHeight, 200) << "a third of the height";
}

// A border is grabbed when the cursor is less than 5 away from it, and a miss has to clear the
// index left by an earlier hit.
TEST_F(IndicatorManagerTest, BordersGrabWithinFivePixels) {
    add(T::MACD);
    add(T::KDJ);
    manager().updateTotalHeight(800);  // candles 400, panes 200 each; the mapping's base is 300
    struct Case {
        double y;
        int grabbed;
    };
    // The first border lies at the mapping's base of 300 and the second one pane lower at 500. So
    // 304.9 grabs and exactly 305 does not, while 400 is the middle of the upper pane.
    for (const Case& c : {Case{304.9, 0}, Case{295.1, 0}, Case{305, -1}, Case{295, -1},
                          Case{500, 1}, Case{504.9, 1}, Case{400, -1}}) {
        EXPECT_EQ(manager().checkIndicatorResize(QPointF(10, c.y)), c.grabbed >= 0) << c.y;
        EXPECT_EQ(manager().iResizeIndex, c.grabbed) << c.y;
    }
}

// A drag moves share between the two neighbours of the border and leaves the third part alone. The
// distance of 5000 is far beyond the height of 800, so the lower bounds decide the results, not
// the scale of the drag.
TEST_F(IndicatorManagerTest, DragsKeepTheSharesApart) {
    IndicatorBase* upper = add(T::MACD);
    IndicatorBase* lower = add(T::KDJ);
    manager().updateTotalHeight(800);

    // First pane far up: the candles keep 0.3.
    ASSERT_TRUE(manager().checkIndicatorResize(QPointF(0, 300)));
    manager().onDragIndicatorResize(-5000);
    EXPECT_NEAR(w_.chart.heightPercent(), 0.3, 1e-12);
    EXPECT_NEAR(upper->fHeightPercent, 1.2, 1e-12);
    // First pane far down: the pane keeps 0.1.
    manager().onDragIndicatorResize(5000);
    EXPECT_NEAR(upper->fHeightPercent, 0.1, 1e-12);
    EXPECT_NEAR(w_.chart.heightPercent(), 1.4, 1e-12);

    // Second pane: between it and the one above, each keeps 0.1.
    manager().iResizeIndex = 1;
    // The upper pane is at its minimum already, so this drag has no room and the shares stay as
    // they were.
    manager().onDragIndicatorResize(-5000);
    EXPECT_NEAR(upper->fHeightPercent, 0.1, 1e-12);
    EXPECT_NEAR(lower->fHeightPercent, 0.5, 1e-12);
    manager().onDragIndicatorResize(5000);
    EXPECT_NEAR(lower->fHeightPercent, 0.1, 1e-12);
    EXPECT_NEAR(upper->fHeightPercent, 0.5, 1e-12);
    EXPECT_NEAR(w_.chart.heightPercent() + upper->fHeightPercent + lower->fHeightPercent, 2.0,
                1e-12)
        << "a drag never changes the sum";
    // One change per drag call, including the one that could not move anything.
    EXPECT_EQ(w_.changes, 4);
}

// The analyst levels added by hand live through the chart's own rebuilds, never through a
// stored layout or onto another instrument.
TEST_F(IndicatorManagerTest, AddedAnalystLevelsOutliveThePeriodSwitchAndTheReconnect) {
    struct Case {
        const char* name;
        std::function<void(ManagerWindow&)> rebuild;
        // Whether TCPOINT is still there after the rebuild; MACD is expected to be there in every
        // case.
        bool kept;
    };
    const Case cases[] = {
        {"a period switch",
         [](ManagerWindow& w) { w.manager->setKLineTimeType(QuoteType::QuoteType_HOUR); }, true},
        {"a gateway reconnect, twice",
         [](ManagerWindow& w) {
             // The same period is set again, twice, because a level that survives one rebuild
             // could still be lost in the next.
             w.manager->setKLineTimeType(QuoteType::QuoteType_15min);
             w.manager->setKLineTimeType(QuoteType::QuoteType_15min);
         },
         true},
        {"the stored layout read again",
         [](ManagerWindow& w) {
             // Replaces the stored layout with the saved one, and the call after it builds from
             // that. The level must not come back this way, although MACD does.
             w.manager->setIndicatorExist(w.manager->save());
             w.manager->setKLineTimeType(QuoteType::QuoteType_15min);
         },
         false},
        {"another instrument the feed covers",
         [](ManagerWindow& w) {
             // This only swaps the chart's instrument; the manager meets the new one in the
             // setKLineTimeType call that follows.
             w.chart.setStock("XAGUSD", "FXCM");
             w.manager->setKLineTimeType(QuoteType::QuoteType_15min);
         },
         false},
    };
    const auto has = [](const IndicatorManager& m, T type) {
        return std::any_of(m.vtIndicator.begin(), m.vtIndicator.end(),
                           [&](const auto& i) { return i->type == type; });
    };
    for (const Case& c : cases) {
        ManagerWindow w;
        w.chart.setStock("XAUUSD", "FXCM");
        // The first build happens before anything is added, so the calls made by the cases are
        // true rebuilds.
        w.manager->setKLineTimeType(QuoteType::QuoteType_15min);
        ASSERT_TRUE(w.manager->_addIndicator(T::MACD)) << c.name;
        ASSERT_TRUE(w.manager->onPress(T::TCPOINT)) << c.name;
        w.manager->switchIndicator(T::TCPOINT);
        ASSERT_TRUE(has(*w.manager, T::TCPOINT)) << c.name;
        c.rebuild(w);
        EXPECT_EQ(has(*w.manager, T::TCPOINT), c.kept) << c.name;
        // Shows that a lost level was dropped on its own and not because the rebuild emptied the
        // chart.
        EXPECT_TRUE(has(*w.manager, T::MACD)) << c.name;
    }
}

// The build adds the TimeShare line by itself. Saving the layout and building from it again would
// give two if the saved entry were restored as well.
TEST_F(IndicatorManagerTest, TimeShareGetsTheAveragePriceLineOnce) {
    w_.chart.setStock("rb2501", "SHF", StockAccountType::StockAccountType_CnFut);
    w_.chart.timeShare = true;
    manager().setKLineTimeType(QuoteType::QuoteType_timeShar1min);
    manager().setIndicatorExist(manager().save());
    manager().setKLineTimeType(QuoteType::QuoteType_timeShar1min);
    ASSERT_EQ(manager().vtIndicator.size(), 1u) << "TimeShare is never restored, only added";
    EXPECT_EQ(manager().vtIndicator[0]->type, T::TimeShare);

    // Not on an instrument without volume, nor outside the chart cells.
    ManagerWindow dji;
    // DJI is among the instruments whose volume is filtered, so the line is not added even on a
    // time-share chart.
    dji.chart.setStock("DJI", "INDEX");
    dji.chart.timeShare = true;
    dji.manager->setKLineTimeType(QuoteType::QuoteType_timeShar1min);
    EXPECT_TRUE(dji.manager->vtIndicator.empty());
    ManagerWindow trend;
    trend.chart.setStock("rb2501", "SHF");
    trend.chart.timeShare = true;
    // The fake chart reports itself as no chart cell once trend is set, which is what keeps the
    // line away here.
    trend.chart.trend = true;
    trend.manager->setKLineTimeType(QuoteType::QuoteType_timeShar1min);
    EXPECT_TRUE(trend.manager->vtIndicator.empty());
}

// The market alone does not decide: HSI and DJI are both INDEX, yet only DJI is filtered. The
// account type is the same in all cases, so the differences come from code and market.
TEST_F(IndicatorManagerTest, InstrumentsWithoutUsableVolume) {
    struct Case {
        const char* code;
        const char* market;
        bool filtered;
    };
    const Case cases[] = {
        {"600000", "SH", false},  {"000001", "SZ", false}, {"AUTD", "ICBCM", false},
        {"rb2501", "SHF", false}, {"SC", "INE", false},    {"X", "GOODS", false},
        {"HSI", "INDEX", false},  {"DJI", "INDEX", true},  {"EURUSD", "FXCM", false},
        {"CL", "NYM", false},     {"GC", "CMX", false},    {"BTC", "CRYPTO", true}};
    for (const Case& c : cases) {
        w_.chart.setStock(c.code, c.market);
        EXPECT_EQ(manager().bFilterTradeVolume(), c.filtered) << c.market << " " << c.code;
    }
}

// The flag hides main-chart indicators without removing them. They stop computing, painting and
// answering the cursor, while the MACD pane goes on as before.
TEST_F(IndicatorManagerTest, HiddenMainIndicatorsAreNeitherComputedNorTapped) {
    w_.chart.addBars(10);
    IndicatorBase* ma = add(T::MA);
    IndicatorBase* macd = add(T::MACD);
    // Cleared only after both were added, so that the snapshots below already contain their first
    // computation.
    IndicatorVisibility::GetInstance().sTempVisFlag = false;
    const auto maBefore = counting(ma);
    const auto macdBefore = counting(macd);
    manager().afterAddGroupKLine(1);
    manager().afterAddKLine(w_.chart.nodes.back(), false);
    EXPECT_EQ(counting(ma).groups, maBefore.groups);
    EXPECT_EQ(counting(ma).bars, maBefore.bars);
    EXPECT_EQ(counting(macd).groups, macdBefore.groups + 1);
    EXPECT_EQ(counting(macd).bars, macdBefore.bars + 1);

    EXPECT_FALSE(manager().onTap(ma->closeBtn->pos + QPointF(2, 2)));
    // The hit test takes the cursor from the chart, unlike onTap, which is given its point.
    w_.chart.cross = ma->closeBtn->pos + QPointF(2, 2);
    EXPECT_FALSE(manager().onHitTest());
    EXPECT_EQ(manager().vtIndicator.size(), 2u);

    QImage image(300, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read back.
        QPainter painter(&image);
        manager().paint(painter, QSizeF(300, 100));
    }
    EXPECT_EQ(counting(ma).paints, 0);
    bool tipDrawn = false;
    // Looks for a single pixel that is no longer white in the top left 120 by 20, which leaves
    // wording and font open.
    for (int y = 0; y < 20 && !tipDrawn; ++y)
        for (int x = 0; x < 120 && !tipDrawn; ++x)
            tipDrawn = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(tipDrawn) << "the hidden tip is drawn at the top left";

    // Sets the shared flag back for later tests and proves that the same point works again. The
    // hit test has to come before the tap, because the tap removes the indicator.
    IndicatorVisibility::GetInstance().sTempVisFlag = true;
    EXPECT_TRUE(manager().onHitTest());
    EXPECT_TRUE(manager().onTap(ma->closeBtn->pos + QPointF(2, 2)));
    EXPECT_EQ(manager().vtIndicator.size(), 1u) << "the close icon removed the indicator";
}

TEST_F(IndicatorManagerTest, FeedsPositionsAndPaintsWhatIsShown) {
    w_.chart.addBars(10);
    IndicatorBase* shown = add(T::BOLL);
    IndicatorBase* hidden = add(T::SAR);
    // Written straight into the setting with no event posted, so paint has to look at the flag
    // itself when it draws.
    hidden->setting->vtLine[0].allvisible = false;
    QImage image(200, 100, QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        manager().paint(painter, QSizeF(200, 100));
    }
    EXPECT_EQ(counting(shown).paints, 1);
    EXPECT_EQ(counting(hidden).paints, 0);
    // Taken after the painting, so the increase by one belongs to the new group of bars, which can
    // change the layout.
    const int positions = counting(shown).positions;
    manager().afterAddGroupKLine(10);
    EXPECT_EQ(counting(shown).positions, positions + 1);
}

// Clearing must reach both the live list, which save describes, and the stored layout; otherwise
// the next build would bring the indicators back.
TEST_F(IndicatorManagerTest, RemoveAllEmptiesTheStoredLayout) {
    manager().setIndicatorExist(
        nlohmann::ordered_json::parse(R"([{"type":4,"height":0.5,"setting":[]}])"));
    // setIndicatorExist only stores the layout; this call builds the pane from it.
    manager().setKLineTimeType(QuoteType::QuoteType_DAILY);
    ASSERT_EQ(manager().vtOutIndicator.size(), 1u);
    // Changes posted while building are set aside, so that the clearing alone accounts for one
    // more.
    const int built = w_.changes;
    manager().removeAllIndicator();
    EXPECT_TRUE(manager().vtIndicator.empty());
    EXPECT_EQ(manager().save(), nlohmann::ordered_json::array());
    EXPECT_EQ(manager().indicatorExist(), nlohmann::ordered_json::array());
    EXPECT_EQ(w_.changes, built + 1);
    EXPECT_EQ(w_.chart.saves, 1);

    w_.chart.trend = true;
    manager().removeAllIndicator();
    EXPECT_EQ(w_.chart.saves, 1) << "a trend chart saves nothing";
}

}  // namespace
}  // namespace quillon
