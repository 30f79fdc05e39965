// The home page's chart area: each cell hosts its chart's body, follows the mouse for it and
// is rebuilt with the layout.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCUI/home/chart_area_slot.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

// Tests a ChartAreaSlot built on the fixture's host widget against the shared chart, catalogue and
// settings singletons. SetUp prepares the charts, one instrument and a two-cell layout, then
// builds the area. The tests drive it by posting topics or sending mouse events to a cell, and
// read the result from the chart, its viewport and its body. Painting is checked by comparing a
// mark count before and after a forced repaint.
class ChartAreaSlotTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        for (KLineParse* chart : ChartManager::GetInstance().charts()) {
            installIndicatorManager(*chart);
            ChartCanvases::GetInstance().install(*chart);
        }
        // The catalogue receives the unique_ptr, so stock_ is only a non-owning pointer to the
        // entry it returns.
        stock_ =
            &StockData::GetInstance().addStock(std::make_unique<StockInfo>("CL", "NYM", "原油"));
        // Set before the area is constructed, because no layout topic is posted here. The value 1
        // gives two cells; the last test switches to 0 and gets one.
        SettingData::GetInstance().layoutType = std::int64_t{1};
        area_ = new ChartAreaSlot(host_);
        area_->setGeometry(0, 0, 800, 500);
        area_->show();
    }
    KLineParse& chart(int index) { return *ChartManager::GetInstance().chartAt(index); }
    ChartWindow* body(std::size_t cell) { return area_->chartWindowAt(cell); }

    StockInfo* stock_ = nullptr;
    ChartAreaSlot* area_ = nullptr;
};

TEST_F(ChartAreaSlotTest, EachCellHostsItsChartsBodyOnceItShowsAnInstrument) {
    ASSERT_EQ(area_->cells().size(), 2u);
    ASSERT_NE(body(0), nullptr);
    EXPECT_EQ(body(0)->pKLineParse, &chart(0));
    EXPECT_EQ(body(1)->pKLineParse, &chart(1));
    EXPECT_FALSE(body(0)->isVisibleTo(area_));

    // Only the first chart takes the posted instrument, so the second body stays hidden.
    post(topics::kOpenStockInfo, stock_);
    EXPECT_EQ(chart(0).pStockInfo, stock_);
    EXPECT_TRUE(body(0)->isVisibleTo(area_));
    EXPECT_FALSE(body(1)->isVisibleTo(area_));
    // The body fills its cell inside the frame; the canvas took the size.
    EXPECT_EQ(body(0)->geometry(), area_->cells()[0]->rect().adjusted(1, 1, -1, -1));
    // The frame takes one pixel on each side, so a cell 400 wide would leave the body and the
    // chart 398.
    EXPECT_EQ(chart(0).fChartWidth, body(0)->width());
    EXPECT_GT(chart(0).fChartHeight, 0);
    // The charts' canvases now paint for the new cells.
    const auto* paint = body(0)->candle()->customPaint();
    const std::uint64_t marks = paint->markCount();
    ChartViewport::of(chart(0))->repaint(true);
    EXPECT_GT(paint->markCount(), marks);

    // The picture is only written out for viewing, not compared with a reference.
    const QString dir = QDir::temp().filePath("quillon-chart-area");
    QDir().mkpath(dir);
    ASSERT_TRUE(area_->grab().save(dir + "/chart_area_two_cells.png"));
}

TEST_F(ChartAreaSlotTest, TheCellTellsItsChartWhenTheMouseEntersAndLeaves) {
    post(topics::kOpenStockInfo, stock_);
    QWidget* cell = area_->cells()[0];
    ChartViewport& view = *ChartViewport::of(chart(0));
    enter(cell);
    EXPECT_TRUE(view.bMouseIn);
    leave(cell);
    EXPECT_FALSE(view.bMouseIn);
}

TEST_F(ChartAreaSlotTest, ANewLayoutGivesTheChartsNewBodies) {
    post(topics::kOpenStockInfo, stock_);
    // This reference is used again after the layout change, so the viewport has to outlive the old
    // body.
    ChartViewport& view = *ChartViewport::of(chart(0));
    SettingData::GetInstance().layoutType = std::int64_t{0};
    post(topics::kSetLayoutType);
    ASSERT_EQ(area_->cells().size(), 1u);
    // The old bodies go later; the chart paints for the new one meanwhile and afterwards.
    engine::testing::drainEvents();
    // Fetched after the events are drained, so the count belongs to the new body.
    const auto* paint = body(0)->candle()->customPaint();
    const std::uint64_t marks = paint->markCount();
    view.repaint(true);
    EXPECT_GT(paint->markCount(), marks);
}

}  // namespace
}  // namespace quillon
