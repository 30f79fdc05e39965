/*
 * Drives the viewport's zooming, scrolling, inertia, jumps and price-axis dragging, and the retry
 * of failed history downloads. Most tests start from one long chart in mid-history, call a gesture
 * method and then read the scale, offset and repaint count it left behind. Wheel refits and flicks
 * run on timers of the fixture's clock, so a test advances that clock to reach an exact step.
 * Horizontal expectations rest on one relation: a bar's centre is the offset plus its index times
 * the spacing, and the spacing is three times the scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/remind_data.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/UI/common/buttons/my_raw_material_button.h"
#include "app/generated/own_texts.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::viewport_test {
namespace {

using namespace std::chrono_literals;

// 10,000 one-minute bars on a 1000 × 400 canvas, scrolled into the middle of the history.
class Zoom : public ViewportTest {
  protected:
    void SetUp() override {
        ViewportTest::SetUp();
        makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 1000, 400);
        load(risingBars(10000));
        // At scale 3 the spacing is 9, so the offset is -45000 and bar 5000 stands at x = 0.
        // Setting the offset moves nothing by itself; the next call rebuilds the shown bars and
        // their points.
        chart().fOffsetX = -5000 * chart().fSpaceX;
        view().getNeedDrawKLine();
    }
    // The stored centre is floored to a whole pixel, so callers compare it with a tolerance of 1.
    double centreOf(std::int64_t index) {
        return chart().vtKLineNode[static_cast<std::size_t>(index)].vtPoint[4].x;
    }
};

// The step grows with the run: the first turn takes 0.15 off the scale (3 to 2.85), the second
// 0.30 (to 2.55). After a pause of 500 ms the count is back at 1 and the step at 0.15, giving 2.7.
// A positive delta zooms out.
TEST_F(Zoom, QuickWheelTurnsAccelerateAndAPauseStartsANewRun) {
    view().scaleByMouse({500, 200}, 100);
    EXPECT_DOUBLE_EQ(chart().scaleX, 2.85);
    clock_.advance(300ms);
    view().scaleByMouse({500, 200}, 100);
    EXPECT_DOUBLE_EQ(chart().scaleX, 2.55);
    EXPECT_EQ(view().iWheelCount, 2);
    clock_.advance(500ms);
    view().scaleByMouse({500, 200}, -100);
    EXPECT_EQ(view().iWheelCount, 1);
    EXPECT_DOUBLE_EQ(chart().scaleX, 2.7);
    EXPECT_DOUBLE_EQ(chart().candleScaleX, 2.7);
    EXPECT_DOUBLE_EQ(chart().fSpaceX, 8.1);
}

TEST_F(Zoom, WheelZoomStopsAtTheLimitsAndThenStartsNoRefit) {
    chart().scaleX = 0.3;
    view().scaleByMouse({500, 200}, 100);
    EXPECT_DOUBLE_EQ(chart().scaleX, 0.25);
    EXPECT_TRUE(view().isWheelTimerRunning());
    // One second outlasts both the wait before the refit and its animation, so the next turn
    // starts with nothing pending.
    clock_.advance(1s);
    EXPECT_FALSE(view().isWheelTimerRunning());
    EXPECT_FALSE(view().isScaleAnimating());
    const auto repaints = view().iRepaintCount;
    // Already at the lower limit, the turn changes no scale, so it must neither repaint nor start
    // the timer.
    view().scaleByMouse({500, 200}, 100);
    EXPECT_DOUBLE_EQ(chart().scaleX, 0.25);
    EXPECT_FALSE(view().isWheelTimerRunning());
    EXPECT_EQ(view().iRepaintCount, repaints);

    chart().scaleX = 19.99;
    clock_.advance(1s);
    view().scaleByMouse({500, 200}, -100);
    EXPECT_DOUBLE_EQ(chart().scaleX, 20);
}

// Bar 5040 stands at 40 × 9 = 360. After the spacing grows, the offset has to become 360 - 5040 ×
// spacing for the bar to stay there.
TEST_F(Zoom, TheBarUnderThePointerStaysUnderIt) {
    const std::int64_t index = 5040;
    const double x = centreOf(index);
    view().scaleByMouse({x, 100}, -300);
    EXPECT_GT(chart().scaleX, 3);
    EXPECT_EQ(view().getKlineIndexByPos(x), index);
    EXPECT_NEAR(centreOf(index), x, 1);
    EXPECT_DOUBLE_EQ(chart().fOffsetX + index * chart().fSpaceX, x);
}

TEST_F(Zoom, WheelZoomKeepsHeightsUntilTheAnimatedRefitEndsOnTheFit) {
    const double scaleY = view().fScaleY;
    view().scaleByMouse({900, 200}, 400);  // zoom out: more, higher bars come in
    EXPECT_EQ(view().fScaleY, scaleY);
    // The refit waits 80 ms after the turn: at 79 ms nothing moves, one millisecond later the
    // animation runs. It is still running 150 ms on and over by 350 ms.
    clock_.advance(79ms);
    EXPECT_FALSE(view().isScaleAnimating());
    clock_.advance(1ms);
    EXPECT_TRUE(view().isScaleAnimating());
    clock_.advance(150ms);
    EXPECT_TRUE(view().isScaleAnimating());
    clock_.advance(200ms);
    EXPECT_FALSE(view().isScaleAnimating());
    // The last frame is exactly what an ordinary fit gives.
    std::vector<KLinePoint> animated;
    for (std::size_t at : shown())
        animated.push_back(chart().vtKLineNode[at].vtPoint[4]);
    // Scale and points are saved first because the ordinary fit on the next line overwrites them.
    const double animatedScale = view().fScaleY;
    view().getNeedDrawKLine();
    EXPECT_DOUBLE_EQ(view().fScaleY, animatedScale);
    for (std::size_t i = 0; i < shown().size(); ++i)
        EXPECT_EQ(chart().vtKLineNode[shown()[i]].vtPoint[4].y, animated[i].y) << i;
}

// Each factor applies to the scale held at scaleBegin, not to the previous result: from 3, factor
// 2 gives 6 and then 0.5 gives 1.5, not 3. Factor 100 is cut at 20.
TEST_F(Zoom, PinchScalesFromItsStartAndIsLimited) {
    view().scaleBegin({500, 200});
    EXPECT_TRUE(view().bScaling);
    view().scaleByTouch(2);
    EXPECT_DOUBLE_EQ(chart().scaleX, 6);
    view().scaleByTouch(0.5);
    EXPECT_DOUBLE_EQ(chart().scaleX, 1.5);
    view().scaleByTouch(100);
    EXPECT_DOUBLE_EQ(chart().scaleX, 20);
    view().scaleEnd();
    EXPECT_FALSE(view().bScaling);
    // With the crosshair shown the pinch does nothing.
    chart().bShowCross = true;
    view().scaleByTouch(0.5);
    EXPECT_DOUBLE_EQ(chart().scaleX, 20);
}

// The first argument is a share of the canvas width, so 0.5 puts the zoom centre at 500 of 1000.
// The second replaces the scale outright. While the crosshair is shown the call is ignored.
TEST_F(Zoom, AnotherChartsZoomIsTakenAsItIs) {
    view().scaleByValue(0.5, 7.5);
    EXPECT_DOUBLE_EQ(chart().scaleX, 7.5);
    EXPECT_DOUBLE_EQ(view().scaleCenterX, 500);
    chart().bShowCross = true;
    view().scaleByValue(0.5, 2);
    EXPECT_DOUBLE_EQ(chart().scaleX, 7.5);
}

// Wheel, pinch and jump all have to respect the load flag; the scale of 3 and the offset set by
// SetUp show that none of them got through.
TEST_F(Zoom, NothingZoomsBeforeTheFirstLoadHasFinished) {
    chart().bLoadFinish = false;
    view().scaleByMouse({500, 200}, 100);
    view().scaleBegin({500, 200});
    view().scaleByTouch(2);
    view().horizontalJumpStart();
    EXPECT_DOUBLE_EQ(chart().scaleX, 3);
    EXPECT_FALSE(view().bScaling);
    EXPECT_DOUBLE_EQ(chart().fOffsetX, -5000 * 9);
}

// A flick of 1000 px/s: 86 steps, the first at once, then one each 10 ms, about 156 px.
TEST_F(Zoom, AFlickGlidesOnWithDecayingSpeed) {
    // Each step first multiplies the speed by 0.94 and then moves by a hundredth of it, so the
    // first moves 1000 × 0.94 × 0.01 = 9.4 px.
    const double start = chart().fOffsetX;
    view().onDragKLineEnd(1000);
    EXPECT_TRUE(view().isDragTimerRunning());
    EXPECT_NEAR(chart().fOffsetX - start, 9.4, 1e-9);
    const auto repaintsAfterFirst = view().iRepaintCount;
    clock_.advance(850ms);
    // Step 86 has just run and left the speed at about 4.9, under the 5 that is too slow to glide.
    // The timer only notices on its next tick, at 860 ms, which stops it without another repaint.
    EXPECT_TRUE(view().isDragTimerRunning());
    EXPECT_EQ(view().iRepaintCount - repaintsAfterFirst, 85u);
    clock_.advance(10ms);
    EXPECT_FALSE(view().isDragTimerRunning());
    EXPECT_FALSE(view().bDragKLine);
    double expected = 0;
    double v = 1000;
    for (int i = 0; i < 86; ++i) {
        v *= 0.94;
        expected += v * 0.01;
    }
    EXPECT_NEAR(chart().fOffsetX - start, expected, 1e-6);
    EXPECT_NEAR(expected, 156, 0.5);
    clock_.advance(1s);
    EXPECT_EQ(view().iRepaintCount - repaintsAfterFirst, 85u);
}

TEST_F(Zoom, NoInertiaWithoutSpeedWhileLockedOrWhenSlow) {
    struct Case {
        double speed;
        bool locked;
    };
    // Every case sets the lock itself, so the locked one does not leak into those after it. A
    // speed of exactly 5 either way is still too slow.
    for (const Case c : {Case{0, false}, Case{800, true}, Case{5, false}, Case{-5, false}}) {
        SCOPED_TRACE(c.speed);
        const double start = chart().fOffsetX;
        view().setIsLockMove(c.locked);
        view().onDragKLineEnd(c.speed);
        EXPECT_FALSE(view().isDragTimerRunning());
        EXPECT_DOUBLE_EQ(chart().fOffsetX, start);
        EXPECT_FALSE(view().bDragKLine);
    }
}

TEST_F(Zoom, AZoomEndsTheInertia) {
    view().onDragKLineEnd(-2000);
    ASSERT_TRUE(view().isDragTimerRunning());
    clock_.advance(50ms);
    // The glide would shift the offset that the zoom has just computed to hold its centre, so the
    // zoom has to stop the timer.
    view().scaleByMouse({500, 200}, 50);
    EXPECT_FALSE(view().isDragTimerRunning());
}

// The limits are shares of the 1000 px canvas: the offset goes no higher than 500, and the right
// end of the bars no lower than 300.
TEST_F(Zoom, TheOldestBarStopsAtTheMiddleTheNewestAtThirtyPercent) {
    const double total = chart().fKLineTotalWidth;
    view().onDragKLine({1e6, 0});
    EXPECT_DOUBLE_EQ(chart().fOffsetX, 500);
    view().onDragKLine({-1e7, 0});
    EXPECT_DOUBLE_EQ(chart().fOffsetX + total, 300);
    // A flick towards the oldest bar ends when the bar reaches the middle.
    chart().fOffsetX = 400;
    // The first four steps add up to about 103 px, more than the 100 left, so the offset is cut at
    // 500 and the glide ends long before its speed runs out.
    view().onDragKLineEnd(3000);
    clock_.advance(100ms);
    EXPECT_DOUBLE_EQ(chart().fOffsetX, 500);
    EXPECT_FALSE(view().isDragTimerRunning());
}

TEST_F(Zoom, AScrollStepCancelsAPendingJumpAndMovesPricesWhenFittingByHand) {
    chart().iJumpTime = 1'700'000'000;
    const double margin = view().fMarginY;
    view().onDragKLine({10, 30});
    EXPECT_EQ(chart().iJumpTime, 0);
    EXPECT_EQ(chart().fLastDragX, 10);
    EXPECT_DOUBLE_EQ(view().fMarginY, margin);
    view().bAutoScale = false;
    view().onDragKLine({10, 30});
    // The margin is measured from the bottom, so a drag 30 px down makes it 30 smaller and the
    // prices follow the pointer.
    EXPECT_DOUBLE_EQ(view().fMarginY, margin - 30);
}

TEST_F(Zoom, ADragEndingWithAVerticalStepStillCountsAsScrolled) {
    view().onDragKLine({200, 0});
    view().onDragKLine({0, 4});
    view().onDragKLineEnd(0);
    // A step with no horizontal part must not overwrite the 200: a non-zero value here is what
    // marks the chart as scrolled by its user.
    EXPECT_EQ(chart().fLastDragX, 200);
    // The older history this scroll asked for keeps the same bars on screen.
    const std::int64_t firstShown = chart().vtKLineNode[shown().front()].iTime;
    const std::int64_t oldest = chart().vtKLineNode.front().iTime;
    // The 50 bars end one minute before the oldest and push every index up by 50, so the bars on
    // screen are compared by time, not by index.
    chart().insertHistoryKLine(risingBars(50, oldest - 50 * 60, 60, 50), 1);
    EXPECT_EQ(chart().vtKLineNode[shown().front()].iTime, firstShown);
}

// Drawings re-placed, counted.
class CountingDrawings final : public DrawToolManagerBase {
  public:
    void updatePosition() override { ++placed; }
    int placed = 0;
};

TEST_F(Zoom, GoingToADateCentresTheBarAtOrBeforeItOrTheNewestAndTheLayersFollow) {
    auto drawings = std::make_unique<CountingDrawings>();
    // The reference is taken before the pointer is moved away; the chart then owns the object,
    // which the test goes on reading.
    CountingDrawings& placed = *drawings;
    chart().managers.drawing = std::move(drawings);
    const std::int64_t first = chart().vtKLineNode.front().iTime;
    const std::int64_t last = chart().getLastKLineITime();
    struct Case {
        std::int64_t target;
        std::int64_t bar;
    };
    // Between two bars the earlier one; after the newest bar the newest.
    for (const Case c : {Case{first + 3000 * 60 + 30, 3000}, Case{last + 86400, 9999}}) {
        SCOPED_TRACE(c.target);
        const int before = placed.placed;
        chart().jumpToTime(c.target);
        // The jump finishes later, through the event loop, and a zero jump time signals that it is
        // done. For bar 3000 the offset is then 500 - 27000 = -26500.
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return chart().iJumpTime == 0; }, 5s));
        EXPECT_DOUBLE_EQ(chart().fOffsetX, 500 - static_cast<double>(c.bar) * chart().fSpaceX);
        EXPECT_NEAR(centreOf(c.bar), 500, 1);
        EXPECT_GT(placed.placed, before);
    }
}

TEST_F(Zoom, KeyboardScrollMovesByWholeBars) {
    const double start = chart().fOffsetX;
    view().onDragKLineByCount(10, 1);
    EXPECT_DOUBLE_EQ(chart().fOffsetX, start + 90);
    view().onDragKLineByCount(10, -1);
    EXPECT_DOUBLE_EQ(chart().fOffsetX, start);
}

TEST_F(Zoom, IntervalZoomFillsTheWidthOrDoesNothingWhenTooFewBars) {
    // 200 px at spacing 9 plus the label margin: ceil(22.2 + 2) = 25 bars.
    const std::int64_t middle = view().getKlineIndexByPos(400);
    view().sectionChart({300, 10}, {500, 300});
    // The 18 is two of the old spacings, kept free as margin; the remaining 982 px are shared by
    // 25 bars.
    EXPECT_DOUBLE_EQ(chart().scaleX, (1000 - 18) / 25.0 / 3);
    EXPECT_DOUBLE_EQ(chart().fOffsetX, 500 - middle * chart().fSpaceX);

    makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 1000, 400);
    load(risingBars(20));
    const double scale = chart().scaleX;
    // The selection asks for about 100 bars and only 20 are loaded, so the scale must stay.
    view().sectionChart({0, 0}, {900, 0});
    EXPECT_DOUBLE_EQ(chart().scaleX, scale);
}

TEST_F(Zoom, TimeShareTilesIgnoreZoomAndNeverScroll) {
    makeChart(QuoteType::QuoteType_MINUTE, KLineViewType::trend, 300, 200);
    load(risingBars(200));
    const double scale = chart().scaleX;
    view().scaleByMouse({100, 100}, -200);
    view().scaleBegin({100, 100});
    view().scaleByTouch(2);
    view().sectionChart({0, 0}, {100, 0});
    EXPECT_DOUBLE_EQ(chart().scaleX, scale);
    view().onDragKLine({-50, 0});
    EXPECT_EQ(chart().fOffsetX, 0);
    view().onDragKLine({80, 0});
    EXPECT_EQ(chart().fOffsetX, 0);
}

TEST_F(Zoom, JumpsGoToTheNewestBarToRoomOnTheRightAndToTheOldest) {
    view().fPriceAxisWidth = 60;
    view().horizontalJumpStart();
    EXPECT_DOUBLE_EQ(chart().fOffsetX + chart().fKLineTotalWidth, 1000 - 60);
    // Zero marks the chart as not scrolled, whereas the jump to the oldest bar below leaves 1.
    EXPECT_EQ(chart().fLastDragX, 0);
    view().horizontalJumpStart2();
    EXPECT_DOUBLE_EQ(chart().fOffsetX + chart().fKLineTotalWidth, 300);
    const auto repaints = view().iRepaintCount;
    view().horizontalJumpEnd();
    EXPECT_DOUBLE_EQ(chart().fOffsetX, 500);
    EXPECT_EQ(chart().fLastDragX, 1);
    EXPECT_EQ(shown().front(), 0u);
    EXPECT_GT(view().iRepaintCount, repaints);
}

TEST_F(Zoom, ThePriceAxisDragSqueezesAndStretchesAboutTheMiddle) {
    EXPECT_TRUE(view().checkAutoScale({990, 100}));
    // The grip is a strip at the right edge: 970 lies left of it, and 1000 is already outside the
    // canvas.
    EXPECT_FALSE(view().checkAutoScale({970, 100}));
    EXPECT_FALSE(view().checkAutoScale({1000, 100}));
    const double middle = view().fMarginY + view().fPriceHeight / 2;
    // The ratio falls from 0.8 to 0.7 and the height from 320 to 280. To keep the middle at 200
    // the margin has to grow from 40 to 60.
    view().onDragAutoScale(100);
    EXPECT_DOUBLE_EQ(view().fPriceRatio, 0.7);
    EXPECT_DOUBLE_EQ(view().fPriceHeight, 280);
    EXPECT_DOUBLE_EQ(view().fMarginY + view().fPriceHeight / 2, middle);
    view().onDragAutoScale(5000);
    EXPECT_DOUBLE_EQ(view().fPriceRatio, 0.1);
    view().onDragAutoScale(-50000);
    EXPECT_DOUBLE_EQ(view().fPriceRatio, 2.0);
    view().bLockMove = true;
    // Ending the drag releases the move lock but leaves fitting by hand on, until setAutoScale
    // restores the default ratio and margin.
    view().onDragAutoScaleEnd();
    EXPECT_FALSE(view().bAutoScale);
    EXPECT_FALSE(view().bLockMove);
    view().setAutoScale();
    EXPECT_TRUE(view().bAutoScale);
    EXPECT_DOUBLE_EQ(view().fPriceRatio, 0.8);
    EXPECT_DOUBLE_EQ(view().fMarginY, 40);
    EXPECT_DOUBLE_EQ(view().fPriceHeight, 320);
}

TEST_F(Zoom, ClearingTheChartStopsEveryTimer) {
    view().onDragKLineEnd(2000);
    view().scaleByMouse({500, 200}, 100);
    view().bAutoScale = false;
    chart().clear();
    EXPECT_FALSE(view().isDragTimerRunning());
    EXPECT_FALSE(view().isWheelTimerRunning());
    EXPECT_TRUE(view().bAutoScale);
    // Counts whatever is still scheduled on the test clock, so a timer without its own query would
    // show up too.
    EXPECT_EQ(clock_.pendingCount(), 0u);
}

using HistoryNotice = ViewportTest;

TEST_F(HistoryNotice, AFileFailingEveryTryShowsAReminderWhoseActionTriesAgain) {
    makeChart();
    StockInfo stock("CL", "NYM");
    chart().setStockInfo(&stock);
    chart().setKLineTimeType(QuoteType::QuoteType_MINUTE);
    network_->failDownloads = true;
    std::vector<std::shared_ptr<RemindData>> reminders;
    auto sub = observe(topics::kAddRemindInfo,
                       [&](const std::shared_ptr<RemindData>& r) { reminders.push_back(r); });

    HistoryFileResult reply;
    reply.strCodeMarket = "CL.NYM";
    // Read after the period is set above, so that the reply carries the chart's own base period.
    reply.iQuoteType = quoteTypeIndex(chart().eBaseQuoteType);
    reply.iTime = HistoryFiles::kLatestTime;
    reply.iCount = 2;
    reply.vtFileName = {"b.1.1700001000.1700001060.2", "a.1.1700000000.1700000060.1"};
    chart().getHistoryFileName(reply);
    ASSERT_TRUE(chart().hasFailedHistory());
    // One reminder for the whole load, with its action.
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0]->type, RemindType::error);
    EXPECT_EQ(reminders[0]->strMsg, Own().historyPartFailed().toStdString());
    auto* retry = qobject_cast<MyRawMaterialButton*>(reminders[0]->action.data());
    ASSERT_NE(retry, nullptr);

    network_->failDownloads = false;
    // Counted after the failed tries, so the difference below is the retry alone: one new download
    // for each of the two files.
    const std::size_t asked = network_->downloads.size();
    retry->config().onPressed();
    EXPECT_EQ(network_->downloads.size(), asked + 2);
    EXPECT_FALSE(chart().hasFailedHistory());
    // Deleted last, since the callback above is run through the button's own config.
    delete retry;
}

}  // namespace
}  // namespace quillon::viewport_test
