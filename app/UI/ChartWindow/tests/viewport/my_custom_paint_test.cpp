/*
 * Checks how a canvas limits its repaints, using a clock that the tests advance by hand so that no
 * throttling case has to wait. markCount tells how many repaints were accepted, while
 * CountingPainter counts actual paint calls. The last test alone needs the second count, since
 * painting happens in the event loop, after a chart's data change has marked the canvas.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"

namespace quillon::viewport_test {
namespace {

using namespace std::chrono_literals;

class CountingPainter final : public CanvasPainter {
  public:
    void paint(QPainter& painter, QSizeF size) override {
        ++paints;
        painter.fillRect(QRectF(QPointF(), size), Qt::white);
    }
    int paints = 0;
};

class RepaintCap : public ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        canvas_ = new MyCustomPaint(painter_, clock_, host_);
        canvas_->resize(200, 100);
    }
    CountingPainter painter_;
    MyCustomPaint* canvas_ = nullptr;
};

TEST_F(RepaintCap, TheIntervalFollowsTheFrameRateSetting) {
    EXPECT_EQ(canvas_->iRepaintInterval(), 40);
    // The setting is a choice, not a rate: 0 gives 60 ms, 2 gives 20 and 1 gives 40, which is also
    // the interval before a setting is posted. With 1 last, going back to 40 is checked as well.
    for (const auto& [fps, interval] : {std::pair{0, 60}, std::pair{2, 20}, std::pair{1, 40}}) {
        SettingData::GetInstance().fps.setValue(std::int64_t{fps});
        post(topics::kSetFps);
        EXPECT_EQ(canvas_->iRepaintInterval(), interval) << fps;
    }
}

TEST_F(RepaintCap, OneRepaintPerIntervalAndTheLastOfABurstFollowsAtItsEnd) {
    clock_.advance(100ms);
    canvas_->repaint();
    EXPECT_EQ(canvas_->markCount(), 1u);
    // 30 ms later: dropped now, painted at 40 ms after the last accepted one.
    clock_.advance(30ms);
    canvas_->repaint();
    canvas_->repaint();
    EXPECT_EQ(canvas_->markCount(), 1u);
    EXPECT_TRUE(canvas_->hasTrailingRepaint());
    clock_.advance(9ms);
    EXPECT_EQ(canvas_->markCount(), 1u);
    // 30 + 9 + 1 = 40 ms since the accepted repaint; the two dropped ones yield a single mark.
    clock_.advance(1ms);
    EXPECT_EQ(canvas_->markCount(), 2u);
    EXPECT_FALSE(canvas_->hasTrailingRepaint());
    // Nothing more is owed.
    clock_.advance(200ms);
    EXPECT_EQ(canvas_->markCount(), 2u);
}

TEST_F(RepaintCap, AForcedRepaintAlwaysPaintsAndTakesThePendingOneWithIt) {
    clock_.advance(100ms);
    canvas_->repaint();
    clock_.advance(5ms);
    canvas_->repaint();
    ASSERT_TRUE(canvas_->hasTrailingRepaint());
    canvas_->repaint(true);
    EXPECT_EQ(canvas_->markCount(), 2u);
    EXPECT_FALSE(canvas_->hasTrailingRepaint());
    canvas_->repaint(true);
    EXPECT_EQ(canvas_->markCount(), 3u);
}

TEST_F(RepaintCap, AChartReachesItsCanvasThroughTheViewport) {
    makeChart();
    view().setRepaintTarget(canvas_);
    clock_.advance(100ms);
    load(risingBars(5));
    EXPECT_EQ(canvas_->markCount(), 1u);
    // The marked canvas paints on the next turn of the loop.
    scope_.reset();
    host_->show();
    canvas_->show();
    wait(50);
    // The engine scope is left while the loop runs and entered again here, before the fixture's
    // teardown.
    scope_.emplace(*engine_);
    EXPECT_GE(painter_.paints, 1);
}

}  // namespace
}  // namespace quillon::viewport_test
