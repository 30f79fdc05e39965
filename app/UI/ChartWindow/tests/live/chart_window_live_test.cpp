// A chart body over the sandbox: history over HTTP and first and real-time bars from the quote
// gateway through the real socket library; every real-time bar repaints the canvas.
#include <gtest/gtest.h>

#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/tests/kline/sandbox_chart_fixture.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::kline_test {
namespace {

using engine::testing::pumpUntil;

// Gives chart 0 its indicator manager and canvas before the gateway is connected, so that bars
// from the network find a chart that is fully set up.
class ChartWindowLive : public SandboxCharts {
  protected:
    void SetUp() override {
        SandboxCharts::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // stop itself before it uses the engine.
        if (HasFatalFailure()) return;
        engine::Engine::Scope scope(*engine_);
        chart_ = ChartManager::GetInstance().chartAt(0);
        installIndicatorManager(*chart_);
        ChartCanvases::GetInstance().install(*chart_);
        HandleMsg::GetInstance().connectGateway();
    }

    KLineParse* chart_ = nullptr;
};

// Waits for the login, opens the chart in a window and waits for its first bars, then steps the
// market three times and follows each step from the data to the painted canvas.
TEST_F(ChartWindowLive, TheCanvasRepaintsWhenARealTimeBarArrives) {
    ASSERT_TRUE(pumpUntil([&] { return logins() > 0; }));
    // Declared outside the block because the paint checks need it after the engine scope has
    // ended. The engine's window is its parent.
    ChartWindow* body = nullptr;
    {
        engine::Engine::Scope scope(*engine_);
        ASSERT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connected);
        chart_->eQuoteType = QuoteType::QuoteType_MINUTE;
        ChartManager::GetInstance().setStockInfo(chart_, StockData::GetInstance().getStock(kCode));
        engine_->window().resize(800, 500);
        engine_->window().show();
        body = new ChartWindow(*chart_, &engine_->window());
        body->setGeometry(0, 0, 800, 500);
        body->show();
        // Subscribes last, when the instrument, the period and the visible body are in place.
        subscribe();
    }
    // Both are needed: the loaded history and the first bar of the quote gateway arrive
    // separately.
    ASSERT_TRUE(pumpUntil([&] { return chart_->bLoadFinish && chart_->bFirstKLine; },
                          std::chrono::seconds(15)));
    EXPECT_EQ(chart_->fChartWidth, 800);
    ASSERT_FALSE(chart_->vtDrawNode.empty());
    // The newest bar is on the canvas.
    EXPECT_EQ(chart_->vtDrawNode.back(), chart_->vtKLineNode.size() - 1);

    const MyCustomPaint* paint = body->candle()->customPaint();
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        // Read before the market moves, so that a repaint caused by this step is counted as new.
        const std::uint64_t marks = paint->markCount();
        // A copy and not a reference, since the arriving bar changes or extends the vector.
        const KLineNode before = chart_->vtKLineNode.back();
        market_->step();
        ASSERT_TRUE(pumpUntil([&] {
            const KLineNode& now = chart_->vtKLineNode.back();
            // A step may open a new bar or only update the current one, so a change of time, close
            // or volume counts as arrival.
            return now.iTime != before.iTime || now.fClose != before.fClose ||
                   now.iVolume != before.iVolume;
        })) << "no real-time bar arrived";
        // The frame of the new bar is painted, at the latest at the end of the cap's interval.
        ASSERT_TRUE(
            pumpUntil([&] { return paint->markCount() > marks && !paint->hasTrailingRepaint(); }));
        EXPECT_EQ(chart_->vtDrawNode.back(), chart_->vtKLineNode.size() - 1);
    }
}

}  // namespace
}  // namespace quillon::kline_test
