/*
 * Tests the popup that lists the indicators left over after the first few, given by a skip count
 * and a choice between main-chart and sub-chart entries. A click on a row adds that indicator
 * through the manager, within the limit on sub-chart panes. The tests follow the effects through
 * the manager's lists and through the change, save and toast records kept by the fixture.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/UI/Indicator/indicator_more_pop.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using T = IndicatorType;

class IndicatorMorePopTest : public ::testing::Test {
  protected:
    IndicatorMorePopTest() {
        root_->setParent(&engine::Engine::requireCurrent().window(), Qt::Window);
    }
    // The popups are children of root_, so they are deleted here inside a scope, before the engine
    // in w_ ends.
    ~IndicatorMorePopTest() override {
        engine::Engine::Scope scope(*w_.engine);
        delete root_;
    }
    IndicatorMorePop* open(int skip, bool main) {
        return new IndicatorMorePop(skip, main, *w_.manager, root_);
    }

    testing::ManagerWindow w_;
    QWidget* root_ = new QWidget;
};

TEST_F(IndicatorMorePopTest, HeightFollowsTheRows) {
    struct Case {
        int skip;
        bool main;
        int rows;
        double height;
    };
    // 12 main-chart and 19 sub-chart entries as built at start.
    for (const Case& c : {Case{9, true, 3, 94}, Case{6, true, 6, 178}, Case{2, false, 17, 178},
                          Case{12, true, 0, 10}}) {
        IndicatorMorePop* pop = open(c.skip, c.main);
        EXPECT_EQ(pop->itemCount(), c.rows) << c.skip;
        EXPECT_EQ(pop->popHeight(), c.height) << c.skip;
        delete pop;
    }
    IndicatorMorePop* pop = open(9, true);
    // Item indexes start after the skipped entries, so item 0 is the tenth main-chart entry.
    EXPECT_EQ(pop->itemType(0), T::EMA);
    EXPECT_EQ(pop->itemName(2), "RAIL");
    delete pop;
}

TEST_F(IndicatorMorePopTest, RowAddsWithinThePaneLimit) {
    // The limit is lowered to one pane so that the second add already exceeds it.
    Config::GetInstance().set("indicator_out_num", "1");
    IndicatorMorePop* pop = open(0, false);
    w_.scope.reset();
    QTest::mouseClick(pop->row(1), Qt::LeftButton);  // MACD
    ASSERT_EQ(w_.manager->vtOutIndicator.size(), 1u);
    EXPECT_EQ(w_.manager->vtOutIndicator[0]->type, T::MACD);
    EXPECT_EQ(w_.changes, 1);
    EXPECT_EQ(w_.chart.saves, 1);
    QTest::mouseClick(pop->row(2), Qt::LeftButton);  // KDJ: over the limit
    EXPECT_EQ(w_.manager->vtOutIndicator.size(), 1u);
    EXPECT_EQ(w_.toastLog->toasts, std::vector<std::string>{"无法添加，副图指标达到上限"});
    // The refused add shows a toast and announces no change, so the count stays where the first
    // add left it.
    EXPECT_EQ(w_.changes, 1);
}

TEST_F(IndicatorMorePopTest, ARowTappedAfterTheChartWentAddsNothing) {
    IndicatorMorePop* pop = open(0, false);
    // The popup was built from this manager and outlives it, so the click must find out that it
    // has gone. The counters belong to w_ and can still be read.
    w_.manager.reset();
    w_.scope.reset();
    QTest::mouseClick(pop->row(1), Qt::LeftButton);
    EXPECT_EQ(w_.changes, 0);
    EXPECT_EQ(w_.chart.saves, 0);
}

}  // namespace
}  // namespace quillon
