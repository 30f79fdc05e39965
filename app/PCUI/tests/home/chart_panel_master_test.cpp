// The home page's chart grid: each open chart gets a cell with its canvas, the cell follows the
// mouse for it, and a new layout gives the charts new cells.
#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QTest>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCUI/chart/chart_panel.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/Indicator/indicator_add_panel.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

class ChartAreaTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        for (KLineParse* chart : ChartManager::GetInstance().charts()) {
            installIndicatorManager(*chart);
            installDrawToolManager(*chart);
            ChartCanvases::GetInstance().install(*chart);
        }
        stock_ =
            &StockData::GetInstance().addStock(std::make_unique<StockInfo>("CL", "NYM", "原油"));
        SettingData::GetInstance().layoutType = std::int64_t{1};
        area_ = new ChartPanelMaster(host_);
        area_->setGeometry(0, 0, 800, 500);
        area_->show();
    }
    KLineParse& chart(int index) { return *ChartManager::GetInstance().chartAt(index); }

    StockInfo* stock_ = nullptr;
    ChartPanelMaster* area_ = nullptr;
};

TEST_F(ChartAreaTest, EachCellHostsItsChartsCanvasOnceItShowsAnInstrument) {
    // A first run without a catalogue entry for the default codes: the two cells show empty
    // charts.
    ASSERT_GE(area_->openCharts().size(), 2u);
    EXPECT_EQ(area_->cells().size(), 2u);
    ChartPanel* first = area_->cellOf(area_->openCharts()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->layout().placeholder);
    EXPECT_EQ(first->canvas(), nullptr);

    post(topics::kOpenStockInfo, stock_);
    KLineParse* shown = area_->openCharts()[0];
    EXPECT_EQ(shown->pStockInfo, stock_);
    first = area_->cellOf(shown);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->canvas(), nullptr);
    EXPECT_TRUE(first->canvas()->isVisibleTo(area_));
    EXPECT_EQ(first->canvas()->pKLineParse, shown);
    // The canvas took the width the cell leaves it.
    EXPECT_EQ(shown->fChartWidth, first->canvas()->width());
    EXPECT_GT(shown->fChartHeight, 0);
    const auto* paint = first->canvas()->candle()->customPaint();
    const std::uint64_t marks = paint->markCount();
    ChartViewport::of(*shown)->repaint(true);
    EXPECT_GT(paint->markCount(), marks);

    const QString dir = QDir::temp().filePath("quillon-chart-area");
    QDir().mkpath(dir);
    ASSERT_TRUE(area_->grab().save(dir + "/chart_area_two_cells.png"));
}

TEST_F(ChartAreaTest, TheCellTellsItsChartWhenTheMouseEntersAndLeaves) {
    post(topics::kOpenStockInfo, stock_);
    KLineParse* shown = area_->openCharts()[0];
    ChartPanel* cell = area_->cellOf(shown);
    ASSERT_NE(cell, nullptr);
    ChartViewport& view = *ChartViewport::of(*shown);
    enter(cell);
    EXPECT_TRUE(view.bMouseIn);
    leave(cell);
    EXPECT_FALSE(view.bMouseIn);
}

TEST_F(ChartAreaTest, ANewLayoutGivesTheChartsNewCellsAndAPlainRebuildKeepsThem) {
    post(topics::kOpenStockInfo, stock_);
    KLineParse* shown = area_->openCharts()[0];
    QPointer<ChartPanel> before = area_->cellOf(shown);
    ASSERT_TRUE(before);
    // Plain rebuilds (a new size, a side panel) keep the cell and its canvas.
    area_->resize(900, 520);
    post(topics::kChangeChartSize);
    engine::testing::drainEvents();
    EXPECT_EQ(area_->cellOf(shown), before.data());

    SettingData::GetInstance().layoutType = std::int64_t{0};
    post(topics::kSetLayoutType);
    ASSERT_EQ(area_->cellList().size(), 1u);
    ASSERT_EQ(area_->openCharts().size(), 1u);
    EXPECT_EQ(area_->openCharts()[0], shown);
    ChartPanel* after = area_->cellOf(shown);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.data());
    // The old cells go later; the chart paints for the new one meanwhile and afterwards.
    engine::testing::drainEvents();
    EXPECT_FALSE(before);
    const auto* paint = after->canvas()->candle()->customPaint();
    const std::uint64_t marks = paint->markCount();
    ChartViewport::of(*shown)->repaint(true);
    EXPECT_GT(paint->markCount(), marks);
}

TEST_F(ChartAreaTest, ADeleteForAllChartsTakesTheTypeFromEachChartBuiltOrNot) {
    SettingData::GetInstance().indicatorToAll.setValue(true);
    const std::vector<KLineParse*>& charts = ChartManager::GetInstance().charts();
    ASSERT_GE(charts.size(), 3u);
    std::vector<IndicatorManager*> managers;
    for (KLineParse* chart : charts)
        managers.push_back(dynamic_cast<IndicatorManager*>(chart->managers.indicator.get()));
    // The first two charts are built, each with its own MACD; the third holds it stored.
    for (int i = 0; i < 2; ++i) {
        managers[i]->initIndicator();
        managers[i]->_addIndicator(IndicatorType::MACD);
    }
    managers[2]->setIndicatorExist(
        nlohmann::ordered_json::array({{{"type", static_cast<int>(IndicatorType::MACD)},
                                        {"setting", nlohmann::ordered_json::array()}}}));
    // The row is pressed in the first chart's list, which frees that chart's MACD first.
    auto* panel = new IndicatorAddPanel(managers[0], host_);
    QTest::mouseClick(panel->deleteButton(0), Qt::LeftButton);
    EXPECT_TRUE(managers[0]->vtIndicator.empty());
    EXPECT_TRUE(managers[1]->vtIndicator.empty());
    EXPECT_EQ(managers[2]->indicatorExist(), nlohmann::ordered_json::array());
}

}  // namespace
}  // namespace quillon
