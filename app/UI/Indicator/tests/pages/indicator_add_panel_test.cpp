/*
 * Drives the panel that lists a chart's indicators with real mouse clicks, and checks both its
 * rows and its effect on the manager. The fixture owns a manager in its own engine and a top-level
 * parent widget, and two subscriptions record the notices posted on deletion and on panel changes.
 * A test adds its indicators first and then builds the panel. Where input follows, the test gives
 * up its engine scope beforehand and opens a short one to read per-engine settings.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/DataBase/settings/setting_data.h"
#include "app/UI/Indicator/indicator_add_panel.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using T = IndicatorType;

class IndicatorAddPanelTest : public ::testing::Test {
  protected:
    IndicatorAddPanelTest() {
        root_->setParent(&engine::Engine::requireCurrent().window(), Qt::Window);
        delToAll_ = observe(topics::kIndicatorDelToAll,
                            [this](const IndicatorDelToAll& r) { removedToAll_.push_back(r); });
        panelPosts_ = observe(topics::kIndicatorPanel, [this] { ++panelPosts_count_; });
    }
    // A test may have reset w_.scope, so a scope of its own is opened here. The body runs before
    // w_ is destroyed, so root_ and the panels under it go while engine and manager still exist.
    ~IndicatorAddPanelTest() override {
        engine::Engine::Scope scope(*w_.engine);
        delete root_;
    }
    IndicatorAddPanel* open(IndicatorManager* manager) {
        auto* panel = new IndicatorAddPanel(manager, root_);
        panel->resize(720, 500);
        root_->resize(720, 500);
        root_->show();
        return panel;
    }
    IndicatorManager& manager() { return *w_.manager; }

    testing::ManagerWindow w_;
    QWidget* root_ = new QWidget;
    std::vector<IndicatorDelToAll> removedToAll_;
    int panelPosts_count_ = 0;
    // The subscriptions are declared after the vector and the counter their callbacks write, so
    // they are destroyed first.
    engine::Subscription delToAll_;
    engine::Subscription panelPosts_;
};

TEST_F(IndicatorAddPanelTest, WithoutIndicatorsTheNoDataView) {
    EXPECT_TRUE(open(nullptr)->showsNoData());
    EXPECT_TRUE(open(&manager())->showsNoData());
}

TEST_F(IndicatorAddPanelTest, RowsStandUnderTheirGroupHeadings) {
    manager()._addIndicator(T::MACD);
    manager()._addIndicator(T::MA);
    manager()._addIndicator(T::CMW);
    manager()._addIndicator(T::Tdcmp);
    IndicatorAddPanel* panel = open(&manager());
    // The indicators were added as MACD, MA, CMW, Tdcmp, yet the rows come out by group, so the
    // order of adding does not decide the order across groups.
    EXPECT_EQ(panel->shownTexts(),
              (QStringList{"尊享指标", "CMW", "(22,20,50,2)", "主图指标", "MA", "(5,10,20)",
                           "副图指标", "MACD", "(12,26,9)", "TD价差套利比较器", "全局应用"}));
    // Button indexes count indicator rows and skip headings: 0 is CMW, 1 MA, 2 MACD and 3 Tdcmp.
    EXPECT_TRUE(panel->settingButton(2));
    EXPECT_EQ(panel->settingButton(3), nullptr) << "Tdcmp has no settings";
}

TEST_F(IndicatorAddPanelTest, DeleteAndRemoveAllFollowGlobalApply) {
    manager()._addIndicator(T::MA);
    manager()._addIndicator(T::MACD);
    IndicatorAddPanel* panel = open(&manager());
    w_.scope.reset();
    // Row 0 is MA, since the main-chart group stands above MACD's. With global apply off, the
    // panel removes it from this manager directly and posts no request.
    QTest::mouseClick(panel->deleteButton(0), Qt::LeftButton);
    ASSERT_EQ(manager().vtIndicator.size(), 1u);
    EXPECT_EQ(manager().vtIndicator[0]->type, T::MACD);
    EXPECT_TRUE(removedToAll_.empty());

    QTest::mouseClick(static_cast<RoundCheckBoxAText*>(panel->globalApplyBox())->inkWell(),
                      Qt::LeftButton);
    EXPECT_EQ(panelPosts_count_, 1);
    {
        engine::Engine::Scope scope(*w_.engine);
        EXPECT_TRUE(SettingData::GetInstance().indicatorToAll.get());
    }
    // The pointer is taken before the click to be compared with the identity in the request. With
    // global apply on, deleting only posts that request, so the manager still holds MACD
    // afterwards.
    IndicatorBase* macd = manager().vtIndicator[0].get();
    QTest::mouseClick(panel->deleteButton(0), Qt::LeftButton);
    ASSERT_EQ(removedToAll_.size(), 1u) << "the host removes it";
    EXPECT_EQ(removedToAll_[0].type, T::MACD);
    EXPECT_EQ(removedToAll_[0].identity, macd);
    EXPECT_EQ(manager().vtIndicator.size(), 1u);

    // Unlike a single delete, removing all empties this manager at once and also posts a request,
    // one that carries no type.
    QTest::mouseClick(panel->removeAllButton(), Qt::LeftButton);
    EXPECT_TRUE(manager().vtIndicator.empty());
    EXPECT_FALSE(removedToAll_.back().type) << "every chart loses all";
    EXPECT_TRUE(panel->showsNoData());
}

TEST_F(IndicatorAddPanelTest, ConfirmedSettingsShowInTheRow) {
    IndicatorBase* ma = manager()._addIndicator(T::MA);
    IndicatorAddPanel* panel = open(&manager());
    // The code is read before the period changes, because the notice has to carry the code the
    // indicator had before the edit.
    const std::size_t previous = ma->code();
    ma->setting->vtLine[0].period = 7;
    post(topics::kIndicatorSettingChange, IndicatorSettingChange{ma, previous});
    w_.scope.reset();
    // The row is awaited by pumping events rather than read at once. Only the first of the periods
    // 5, 10, 20 was changed, hence (7,10,20).
    EXPECT_TRUE(engine::testing::pumpUntil(
        [&] { return panel->shownTexts().contains(QStringLiteral("(7,10,20)")); }));
}

}  // namespace
}  // namespace quillon
