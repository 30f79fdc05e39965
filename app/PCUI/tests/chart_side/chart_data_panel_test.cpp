// The analysis tab against the sandbox's report service over loopback: blocks are built as they
// scroll into view, and a chart's style lasts across a change of group.
#include <QScrollArea>
#include <QScrollBar>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/DataBase/trading/futu_analyse_data.h"
#include "app/PCUI/chart/side/chart_data_panel.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/analysis/analysis_service.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;

class AnalyseTab : public testing::SandboxHttpWindow<sandbox::AnalysisService> {
  protected:
    // Looks a block up by its object name, "analyseChart" plus the tag, and passes over blocks
    // hidden within the panel, so one left from another group is not returned. Gives nullptr until
    // the block is built.
    ChartAnalyseChart* block(ChartDataPanel& panel, int tag) {
        for (ChartAnalyseChart* b : panel.findChildren<ChartAnalyseChart*>())
            if (b->objectName() == QStringLiteral("analyseChart%1").arg(tag) &&
                b->isVisibleTo(&panel))
                return b;
        return nullptr;
    }
};

TEST_F(AnalyseTab, BlocksAreBuiltInViewAndKeepTheirChartsStyleAcrossGroups) {
    // The scope is held while the window's singletons and widgets are touched and dropped before
    // events are pumped; the optional lets the test leave and re-enter it.
    std::optional<engine::Engine::Scope> scope(window());
    StockData::GetInstance().setLoaded(true);
    StockData::GetInstance().addStock(std::make_unique<StockInfo>("RB2405", "SHF"));
    auto* panel = new ChartDataPanel("RB2405.SHF", &window().window());
    panel->setGeometry(0, 0, 328, 300);
    window().window().resize(800, 800);
    window().window().show();
    panel->show();
    scope.reset();
    ASSERT_TRUE(pumpUntil([&] { return panel->selectedGroup() == 0; }, 5000ms));
    drainEvents();
    scope.emplace(window());
    EXPECT_EQ(panel->builtBlocks(), 1u) << "the second of the two blocks is out of view";
    QScrollBar* bar = panel->scrollArea()->verticalScrollBar();
    // No events are pumped between this and the next check, so the block has to be built by the
    // scroll itself.
    bar->setValue(bar->maximum());
    EXPECT_EQ(panel->builtBlocks(), 2u) << "scrolled to, it is built";
    scope.reset();
    // This runs while the outer scope is dropped, so the predicate enters its own on each try.
    ASSERT_TRUE(pumpUntil(
        [&] {
            engine::Engine::Scope in(window());
            ChartAnalyseChart* first = block(*panel, 101);
            return first && first->chart();
        },
        5000ms));
    scope.emplace(window());
    block(*panel, 101)->setLineStyle(false);

    panel->selectGroup(1);
    panel->selectGroup(0);
    scope.reset();
    drainEvents();
    scope.emplace(window());
    // Looked up afresh, since the two group changes may have replaced the earlier block.
    ChartAnalyseChart* again = block(*panel, 101);
    ASSERT_TRUE(again);
    // Events were only drained, with no wait for a reply, so a chart that needed a new request
    // could fail here.
    ASSERT_TRUE(again->chart()) << "the store's chart, at once";
    EXPECT_FALSE(again->chart()->style) << "still drawn as bars";
    delete panel;
}

// The tab is made as a hidden page behind "报价": while hidden it asks for nothing and builds no
// block; shown, it asks for its groups and builds only the block in view.
TEST_F(AnalyseTab, AHiddenTabAsksForNothingUntilShown) {
    std::optional<engine::Engine::Scope> scope(window());
    StockData::GetInstance().setLoaded(true);
    StockData::GetInstance().addStock(std::make_unique<StockInfo>("RB2405", "SHF"));
    auto* page = new QWidget(&window().window());
    page->setGeometry(0, 0, 328, 300);
    window().window().resize(800, 800);
    window().window().show();
    page->hide();
    auto* panel = new ChartDataPanel("RB2405.SHF", page);
    panel->setGeometry(0, 0, 328, 300);
    scope.reset();
    // The predicate is never true, so this pumps events for the full 300 ms and gives an unwanted
    // request time to arrive.
    pumpUntil([] { return false; }, 300ms);
    scope.emplace(window());
    EXPECT_EQ(panel->selectedGroup(), -1) << "no groups asked for";
    EXPECT_EQ(panel->builtBlocks(), 0u);
    EXPECT_EQ(service_.chartRequests(), 0);

    page->show();
    scope.reset();
    ASSERT_TRUE(pumpUntil([&] { return panel->selectedGroup() == 0; }, 5000ms));
    ASSERT_TRUE(pumpUntil([&] { return service_.chartRequests() == 1; }, 5000ms));
    // Draining after the first request lets a second one show up in the count below.
    drainEvents();
    scope.emplace(window());
    EXPECT_EQ(panel->builtBlocks(), 1u) << "the second of the two blocks is out of view";
    EXPECT_EQ(service_.chartRequests(), 1);
    // The panel is the page's child and is deleted with it.
    delete page;
}

}  // namespace
}  // namespace quillon
