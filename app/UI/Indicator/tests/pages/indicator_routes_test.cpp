/*
 * Opens the settings page and the indicator panel as routes over the engine window and follows
 * them until they close. Pages appear and vanish over several turns of the event loop, so the
 * tests pump events until a page can be found by name or is gone. An observer counts
 * setting-change notices, which tells a committed OK from one that changed nothing.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "app/DataBase/kline/kline_parse.h"
#include "app/UI/Indicator/indicator_def.h"
#include "app/UI/Indicator/indicator_manager_panel.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/UI/Indicator/indicator_page.h"
#include "app/UI/Indicator/indicator_setting_page.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/UI/common/routes/navigator.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using T = IndicatorType;

// The pages opened as routes over the window, as the chart and its toolbar open them.
class IndicatorRoutesTest : public ::testing::Test {
  protected:
    IndicatorRoutesTest() {
        window_->resize(1000, 800);
        window_->show();
        changes_ = observe(topics::kIndicatorSettingChange, [this] { ++announced_; });
    }
    // Routes still open are popped and the pending events drained inside a scope, so that pages
    // finish closing before w_ takes the engine and the manager down.
    ~IndicatorRoutesTest() override {
        engine::Engine::Scope scope(*w_.engine);
        Navigator* nav = Navigator::of(window_);
        while (nav->canPop())
            nav->pop();
        engine::testing::drainEvents();
    }
    // The pages have no meta-object of their own: they are found by name.
    template <class W>
    W* shown() const {
        return dynamic_cast<W*>(window_->findChild<QWidget*>(W::kObjectName));
    }

    testing::ManagerWindow w_;
    QWidget* window_ = &w_.engine->window();
    engine::Subscription changes_;
    int announced_ = 0;
};

TEST_F(IndicatorRoutesTest, SettingsRouteCommitsOnOk) {
    IndicatorBase* ma = w_.manager->_addIndicator(T::MA);
    w_.manager->openSettingPage(*ma, window_);
    w_.scope.reset();
    // Opening only starts the route, so the page is awaited before it is used.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return shown<IndicatorSettingPage>(); }));
    IndicatorSettingPage* page = shown<IndicatorSettingPage>();
    // One press of the button raises the first MA period from 5 to 6, and OK commits it and sends
    // a single notice.
    QTest::mouseClick(page->addButton(0), Qt::LeftButton);
    QTest::mouseClick(page->okButton(), Qt::LeftButton);
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return !shown<IndicatorSettingPage>(); }));
    EXPECT_EQ(ma->setting->vtLine[0].period, 6);
    EXPECT_EQ(announced_, 1);
}

// A reconnect rebuilds the chart's indicators while their settings page is open: the page
// closes, and an OK pressed before it went writes into no ended indicator.
TEST_F(IndicatorRoutesTest, SettingsRouteOfAnIndicatorARebuildEndedClosesBeforeOk) {
    // A real chart object is needed here, since onReconnect is what rebuilds the indicators. Its
    // manager is separate from w_.manager.
    KLineParse chart(QuoteType::QuoteType_DAILY, KLineViewType::normal, 0);
    installIndicatorManager(chart);
    auto& manager = dynamic_cast<IndicatorManager&>(*chart.managers.indicator);
    chart.setKLineTimeType(QuoteType::QuoteType_DAILY);
    IndicatorBase* ma = manager._addIndicator(T::MA);
    manager.openSettingPage(*ma, window_);
    w_.scope.reset();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return shown<IndicatorSettingPage>(); }));
    // QPointer turns null if the page is deleted. The ASSERT_TRUE after the reconnect therefore
    // proves that OK is pressed on a page that still exists.
    QPointer<IndicatorSettingPage> page = shown<IndicatorSettingPage>();
    QTest::mouseClick(page->addButton(0), Qt::LeftButton);

    {
        engine::Engine::Scope scope(*w_.engine);
        // This ends the indicator behind ma, so the pointer must not be used from here on; the
        // checks below go through the manager's list.
        chart.onReconnect();
    }
    ASSERT_TRUE(page);
    QTest::mouseClick(page->okButton(), Qt::LeftButton);
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return !shown<IndicatorSettingPage>(); }));
    EXPECT_EQ(announced_, 0);
    ASSERT_EQ(manager.vtIndicator.size(), 1u);
    // The rebuilt indicator still has period 5. The edit to 6 existed only on the page and was
    // dropped with it.
    EXPECT_EQ(manager.vtIndicator[0]->setting->vtLine[0].period, 5);
}

TEST_F(IndicatorRoutesTest, PanelFillsItsCatalogueOnceOpened) {
    openIndicatorPanel(window_, w_.manager.get());
    EXPECT_EQ(IndicatorDef::GetInstance().kLineParse.get(), w_.manager.get());
    w_.scope.reset();
    ASSERT_TRUE(engine::testing::pumpUntil([&] {
        // The panel can be found before its list has been filled, so the condition asks for the
        // panel and for an entry in it.
        auto* panel = shown<IndicatorManagerPanel>();
        return panel && panel->entry(T::MA);
    })) << "the group list is built when the opening transition has completed";
}

}  // namespace
}  // namespace quillon
