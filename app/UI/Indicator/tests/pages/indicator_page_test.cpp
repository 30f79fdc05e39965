/*
 * Exercises the indicator page and its catalogue as a user would: switching tabs, searching,
 * selecting, adding, collapsing groups and dragging entries. The fixture gives the widgets a
 * visible parent window and registers its manager in IndicatorDef. Selections are read back from
 * the panel, additions from the manager, and the dragged order from the per-engine InitData.
 * Clicks are sent after the test has dropped its engine scope, while building, deleting and
 * singleton access happen inside one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "app/UI/Indicator/indicator_add_panel.h"
#include "app/UI/Indicator/indicator_catalogue.h"
#include "app/UI/Indicator/indicator_def.h"
#include "app/UI/Indicator/indicator_explain.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/UI/Indicator/indicator_manager_panel.h"
#include "app/UI/Indicator/indicator_page.h"
#include "app/UI/Indicator/indicator_setting_page.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using T = IndicatorType;
using G = IndicatorUIType;

class IndicatorPageTest : public ::testing::Test {
  protected:
    IndicatorPageTest() {
        ImageMgr::load([](bool) {});
        root_->setParent(&engine::Engine::requireCurrent().window(), Qt::Window);
        root_->resize(720, 640);
        root_->show();
        // IndicatorPage is built below with empty arguments, so the manager is offered to it
        // through this shared handle.
        IndicatorDef::GetInstance().kLineParse = w_.manager->ref();
    }
    ~IndicatorPageTest() override {
        engine::Engine::Scope scope(*w_.engine);
        delete root_;
    }
    // Deletes a widget as its window would, inside the window.
    void close(QWidget* widget) {
        // Callers have usually reset w_.scope by now, and deleting the widget needs a current
        // engine, so one is entered for the call.
        engine::Engine::Scope scope(*w_.engine);
        delete widget;
    }

    testing::ManagerWindow w_;
    QWidget* root_ = new QWidget;
};

TEST_F(IndicatorPageTest, ReopensOnTheTabLastSelected) {
    // The page memory lives apart from any page, which is how the tab choice survives closing. The
    // flag is set before the first page is built, and that page opens on ManagerPanel.
    IndicatorPageMemory::GetInstance().firstPop = false;
    auto* page = new IndicatorPage({}, {}, root_);
    EXPECT_EQ(page->selected(), IndicatorPageType::ManagerPanel);
    EXPECT_TRUE(dynamic_cast<IndicatorManagerPanel*>(page->body()));
    w_.scope.reset();
    QTest::mouseClick(page->tab(IndicatorPageType::AddPanel), Qt::LeftButton);
    auto* list = dynamic_cast<IndicatorAddPanel*>(page->body());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->showsNoData()) << "the chart has no indicator";
    close(page);

    // The second page and the memory singleton need a current engine again, because w_.scope was
    // reset before the click.
    engine::Engine::Scope scope(*w_.engine);
    auto* again = new IndicatorPage({}, {}, root_);
    EXPECT_EQ(again->selected(), IndicatorPageType::AddPanel);
    EXPECT_FALSE(IndicatorPageMemory::GetInstance().popTag);
}

TEST_F(IndicatorPageTest, CatalogueSearchesSelectsAndAdds) {
    // With true the group list is there straight after construction. With false it is held back,
    // as GroupListWaitsForTheOpeningTransition shows.
    auto* panel = new IndicatorManagerPanel(w_.manager.get(), true, root_);
    panel->resize(720, 596);
    EXPECT_TRUE(panel->entry(T::BOLL));
    const QString dir = QDir::temp().filePath(QStringLiteral("quillon-indicator-pane"));
    QDir().mkpath(dir);
    // The picture is kept for viewing only; no expectation depends on it.
    panel->grab().save(dir + QStringLiteral("/catalogue.png"));
    w_.scope.reset();

    // The search ignores case: "ma" keeps SMA and MACD and drops BOLL. MACD must still be listed
    // because its add icon is clicked further down.
    QTest::keyClicks(panel->searchField(), QStringLiteral("ma"));
    EXPECT_FALSE(panel->entry(T::BOLL));
    ASSERT_TRUE(panel->entry(T::SMA));
    QTest::mouseClick(panel->entry(T::SMA), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(panel->catalogue().curIndicatorType, T::SMA);
    EXPECT_TRUE(dynamic_cast<IndicatorSettingPage*>(panel->rightContent()));

    // The add button adds the selected type, SMA, whereas the icon on an entry adds that entry's
    // type and leaves the selection alone.
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    ASSERT_EQ(w_.manager->vtIndicator.size(), 1u);
    EXPECT_EQ(w_.manager->vtIndicator[0]->type, T::SMA);
    QTest::mouseClick(panel->addIcon(T::MACD), Qt::LeftButton);
    EXPECT_EQ(w_.manager->vtIndicator.size(), 2u);
    EXPECT_EQ(panel->catalogue().curIndicatorType, T::SMA) << "the icon does not select";

    // Collapsing hides the group's entries but does not clear the selection: SMA has no entry now,
    // yet the explanation opened below is still for SMA.
    QTest::mouseClick(panel->groupHeading(G::IndicatorUIType_Main), Qt::LeftButton);
    EXPECT_TRUE(panel->collapsed(G::IndicatorUIType_Main));
    EXPECT_FALSE(panel->entry(T::SMA));
    EXPECT_TRUE(panel->entry(T::MACD));

    QTest::mouseClick(panel->segment(1), Qt::LeftButton);
    auto* explain = dynamic_cast<IndicatorExplain*>(panel->rightContent());
    ASSERT_TRUE(explain);
    EXPECT_EQ(explain->indicatorType(), T::SMA);
    close(panel);
}

TEST_F(IndicatorPageTest, TheAnalystLevelsAreOfferedOnAChartTheFeedCovers) {
    const QString dir = QDir::temp().filePath(QStringLiteral("quillon-indicator-pane"));
    QDir().mkpath(dir);
    // A new panel is built for each code after the stock is set. XAUUSD comes last on purpose for
    // what follows: the chart keeps it, so the panel built after the loop offers TCPOINT as well.
    for (const char* code : {"rb2410", "XAUUSD"}) {
        engine::Engine::Scope scope(*w_.engine);
        w_.chart.setStock(code, code == std::string("XAUUSD") ? "FX" : "SHF");
        auto* panel = new IndicatorManagerPanel(w_.manager.get(), true, root_);
        panel->resize(720, 596);
        // One side is a std::string so that the characters are compared; two const char* would
        // compare addresses.
        EXPECT_EQ(panel->entry(T::TCPOINT) != nullptr, code == std::string("XAUUSD")) << code;
        panel->grab().save(dir + QStringLiteral("/catalogue_%1.png").arg(code));
        delete panel;
    }
    auto* panel = new IndicatorManagerPanel(w_.manager.get(), true, root_);
    panel->resize(720, 596);
    w_.scope.reset();
    ASSERT_TRUE(panel->entry(T::TCPOINT));
    QTest::mouseClick(panel->entry(T::TCPOINT), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(panel->catalogue().curIndicatorType, T::TCPOINT);
    EXPECT_TRUE(dynamic_cast<IndicatorSettingPage*>(panel->rightContent()));
    panel->grab().save(dir + QStringLiteral("/catalogue_tcpoint.png"));
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    ASSERT_EQ(w_.manager->vtIndicator.size(), 1u);
    EXPECT_EQ(w_.manager->vtIndicator[0]->type, T::TCPOINT);
    close(panel);
}

TEST_F(IndicatorPageTest, LongPressDragsAnEntryToAnotherPlace) {
    auto* panel = new IndicatorManagerPanel(w_.manager.get(), true, root_);
    panel->resize(720, 596);
    panel->show();
    w_.scope.reset();
    QWidget* sma = panel->entry(T::SMA);
    QWidget* boll = panel->entry(T::BOLL);
    // Qt sends the moves and the release to the pressed entry, so the drop point over BOLL is
    // converted into SMA's coordinates.
    const QPoint onBoll = sma->mapFromGlobal(boll->mapToGlobal(QPoint(100, 14)));

    // A short press and move is no drag: the release is a tap.
    QTest::mousePress(sma, Qt::LeftButton, {}, QPoint(100, 14));
    // The last argument is a wait in milliseconds before the move. After 50 ms the press has not
    // lasted long enough to start a drag, so the release selects SMA.
    QTest::mouseMove(sma, QPoint(100, 20), 50);
    EXPECT_FALSE(panel->dragging());
    QTest::mouseRelease(sma, Qt::LeftButton, {}, QPoint(100, 20), 10);
    EXPECT_EQ(panel->catalogue().curIndicatorType, T::SMA);

    QTest::mousePress(sma, Qt::LeftButton, {}, QPoint(100, 14));
    // Waiting 20 ms beyond the delay lets the long press take effect before the pointer moves.
    QTest::mouseMove(sma, onBoll, IndicatorManagerPanel::kDelayDragMs + 20);
    EXPECT_EQ(panel->dragging(), T::SMA);
    QTest::mouseRelease(sma, Qt::LeftButton, {}, onBoll, 10);
    EXPECT_FALSE(panel->dragging());
    {
        engine::Engine::Scope scope(*w_.engine);
        const auto& main = InitData::GetInstance().vtDrawInNormalKLine;
        // The drop is written to the stored main-chart order, not just to the widgets: SMA now
        // stands directly before BOLL. InitData is reached through the engine, hence the scope
        // around this check.
        EXPECT_EQ(std::vector<T>(main.begin(), main.begin() + 3),
                  (std::vector<T>{T::MA, T::SMA, T::BOLL}));
    }
    close(panel);
}

TEST_F(IndicatorPageTest, GroupListWaitsForTheOpeningTransition) {
    auto* panel = new IndicatorManagerPanel(w_.manager.get(), false, root_);
    EXPECT_FALSE(panel->entry(T::MA));
    EXPECT_FALSE(panel->groupHeading(G::IndicatorUIType_Main));
    close(panel);
}

}  // namespace
}  // namespace quillon
