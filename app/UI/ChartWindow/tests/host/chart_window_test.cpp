// The chart body: its column of canvas, panes and time axis, the gesture wiring from real
// mouse and wheel input, and the countdown badge.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QWheelEvent>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_popups.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/cross_node.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/kline_gesture_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/ChartWindow/tests/viewport/viewport_fixture.h"
#include "app/UI/Indicator/IndicatorData/out_indicator_base_widget.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "app/generated/own_texts.h"

namespace quillon::viewport_test {
namespace {

// The chart pop-ups as a host would open them, recorded.
class RecordingPopups final : public ChartPopups {
  public:
    void openChartMenu(KLineParse& chart, QPointF, QWidget*) override { menus.push_back(&chart); }
    void popSectionMenu(KLineParse& chart, QPointF, QWidget*) override {
        sections.push_back(&chart);
    }
    void hideSectionMenu() override { ++hides; }
    void openMouseOperationChoice(QWidget*) override { ++choices; }

    // The charts are recorded by address and not owned; the tests compare them with &model().
    std::vector<KLineParse*> menus;
    std::vector<KLineParse*> sections;
    int hides = 0;
    int choices = 0;
};

// Chart 0 of the window's registry, with what the composition root gives every chart, loaded
// with bars and shown in a 600 × 400 body.
class ChartWindowTest : public ViewportTest {
  protected:
    // The chart gets its managers, instrument, period and bars first and the window comes last, so
    // a test starts with a body over a loaded chart.
    void SetUp() override {
        ViewportTest::SetUp();
        StockInfo& stock = StockData::GetInstance().addStock(
            std::make_unique<StockInfo>("EURUSD", "FX", "EURUSD"));
        // Borrowed from the chart registry, which is why TearDown clears the pointer and does not
        // delete the chart.
        model_ = ChartManager::GetInstance().chartAt(0);
        installIndicatorManager(*model_);
        ChartCanvases::GetInstance().install(*model_);
        model_->setStockInfo(&stock);
        model_->eQuoteType = QuoteType::QuoteType_15min;
        model_->iTimeValue = 15;
        model_->eKLineType = KLineType::candle;
        model_->bUsing = true;
        // The bars lie 900 s apart, which is the 15 minutes set above; the countdown test depends
        // on that match.
        model_->insertHistoryKLine(risingBars(300, 1'700'000'000, 900), 0);
        model_->bLoadFinish = true;
        window_ = new ChartWindow(*model_, host_);
        window_->setGeometry(10, 20, 600, 400);
        window_->show();
    }
    void TearDown() override {
        // The window was built on the chart and host_, so it goes before the base fixture takes
        // its own things down.
        delete window_;
        model_ = nullptr;
        ViewportTest::TearDown();
    }
    KLineParse& model() { return *model_; }
    // MACD in a pane below the canvas; the chart's indicator manager, null without one.
    IndicatorManager* addMacdPane() {
        auto* indicators = dynamic_cast<IndicatorManager*>(model().managers.indicator.get());
        if (!indicators) return nullptr;
        indicators->switchIndicator(IndicatorType::MACD, nullptr, false);
        post(topics::kChangeIndicator, &model());
        return indicators;
    }
    ChartViewport& canvasView() { return window_->viewport(); }
    QWidget* canvas() { return window_->candle()->customPaint(); }
    // The toolkit hands a wheel the canvas leaves on to its parents; a sent one goes to the
    // detector directly.
    void wheel(QPoint at, int notches) {
        QWheelEvent e(at, canvas()->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window_->gestures(), &e);
    }
    void rightDrag(QPoint from, QPoint to) {
        QTest::mousePress(canvas(), Qt::RightButton, {}, from);
        // A move is caused by no button, hence NoButton first; the held right button goes into the
        // second argument, which marks the move as part of a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(canvas()->mapToGlobal(to)),
                         Qt::NoButton, Qt::RightButton, {});
        QCoreApplication::sendEvent(canvas(), &move);
        QTest::mouseRelease(canvas(), Qt::RightButton, {}, to);
    }

    KLineParse* model_ = nullptr;
    ChartWindow* window_ = nullptr;
};

// The time axis keeps its 18 px at the bottom of the 400 px body, so it runs from row 382 to row
// 399. QRect::bottom() is the last row inside the rectangle, hence the + 1 wherever two neighbours
// are compared. The canvas and the pane share the 382 rows above without a gap.
TEST_F(ChartWindowTest, TheColumnStacksTheCanvasThePanesAndTheTimeAxis) {
    ASSERT_NE(addMacdPane(), nullptr);
    // Stops the test here, since the pane is taken by index below.
    ASSERT_EQ(window_->panes().size(), 1u);

    const QRect canvasRect = window_->candle()->geometry();
    const QRect pane = window_->panes()[0]->geometry();
    const QRect axis = window_->timeAxis()->geometry();
    EXPECT_EQ(canvasRect.top(), 0);
    EXPECT_EQ(pane.top(), canvasRect.bottom() + 1);
    EXPECT_EQ(axis.height(), 18);
    EXPECT_EQ(axis.bottom(), 399);
    EXPECT_EQ(pane.bottom() + 1, axis.top());
    EXPECT_EQ(model().fChartWidth, 600);
    EXPECT_EQ(model().fChartHeight, canvasRect.height());
    // Laying out the body has also chosen the bars to draw; no explicit paint was asked for.
    EXPECT_FALSE(model().vtDrawNode.empty());

    const QString dir = QDir::temp().filePath("quillon-chart-window");
    QDir().mkpath(dir);
    ASSERT_TRUE(window_->grab().save(dir + "/chart_window_with_pane.png"));
}

TEST_F(ChartWindowTest, TheTimeAxisShowsItsLabelsInsideTheStrip) {
    const QImage strip = window_->timeAxis()->grab().toImage();
    // Also pins a device pixel ratio of 1, as a grab at ratio 2 would be 36 rows high.
    ASSERT_EQ(strip.height(), 18);
    int label = 0;
    // The two top rows are skipped, so ink along the strip's upper edge cannot pass for a label.
    for (int y = 2; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (strip.pixelColor(x, y) != SkinMgr::Panel()) ++label;
    EXPECT_GT(label, 20);
}

TEST_F(ChartWindowTest, AClickSelectsTheChartAndReachesItsPainterAsATapAndATapUp) {
    // Clears the selection first, so that bSelect below can only come from the click.
    ChartManager::GetInstance().setSelect(nullptr);
    // Declared before the two subscriptions, so they outlive the handles whose callbacks write
    // into them.
    std::vector<ChartPointerNote> taps, tapUps;
    auto t = observe(topics::kChartTap, [&](const ChartPointerNote& n) { taps.push_back(n); });
    auto u = observe(topics::kChartTapUp, [&](const ChartPointerNote& n) { tapUps.push_back(n); });
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 80));
    EXPECT_TRUE(model().bSelect);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].chart, &model());
    EXPECT_EQ(taps[0].local, QPointF(100, 80));
    ASSERT_EQ(tapUps.size(), 1u);
    EXPECT_EQ(tapUps[0].local, QPointF(100, 80));
}

TEST_F(ChartWindowTest, HoverMovesTheCrosshairUnlessTheChartIsLocked) {
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 90),
                     QPointF(canvas()->mapToGlobal(QPoint(200, 90))), Qt::NoButton, Qt::NoButton,
                     {});
    QCoreApplication::sendEvent(canvas(), &move);
    ASSERT_TRUE(canvasView().pCrossNode);
    EXPECT_EQ(canvasView().pCrossNode->localPos, QPointF(200, 90));
    // With the lock set, the second hover at x = 300 must leave the crosshair at the 200,90 of the
    // first.
    canvasView().bLockMove = true;
    QMouseEvent later(QEvent::MouseMove, QPointF(300, 90),
                      QPointF(canvas()->mapToGlobal(QPoint(300, 90))), Qt::NoButton, Qt::NoButton,
                      {});
    QCoreApplication::sendEvent(canvas(), &later);
    EXPECT_EQ(canvasView().pCrossNode->localPos, QPointF(200, 90));
}

// The panes take the price pane's time grid and, while the pointer is over the chart, its
// crosshair's vertical line.
TEST_F(ChartWindowTest, APaneDrawsTheTimeGridAndTheCrosshairOfItsChart) {
    // Works by comparing grabs of the same pane: one before the pointer is over the chart, one
    // with the crosshair and one after it has left.
    IndicatorManager* indicators = addMacdPane();
    ASSERT_NE(indicators, nullptr);
    ASSERT_EQ(window_->panes().size(), 1u);
    QWidget* pane = window_->panes()[0];
    ASSERT_FALSE(canvasView().vtGridNode.empty());
    EXPECT_EQ(indicators->chart()->chartWidth(), 600);

    // Rows where column x differs from a column a few pixels right of it.
    const auto linedRows = [](const QImage& image, int x) {
        int rows = 0;
        // Leaves out the 20 top rows and the last one, so height - 21 rows are examined. The
        // checks want more than half of them: a pane 101 px high has 80 such rows and needs at
        // least 41.
        for (int y = 20; y < image.height() - 1; ++y)
            if (image.pixel(x, y) != image.pixel(x + 4, y)) ++rows;
        return rows;
    };
    const QImage plain = pane->grab().toImage();
    const int gridX = static_cast<int>(canvasView().vtGridNode.front().fPosX);
    EXPECT_GT(linedRows(plain, gridX), (plain.height() - 21) / 2) << "no grid line at " << gridX;

    // Called by hand because a mouse move sent with sendEvent brings no enter event with it, and
    // the panes draw the line only while the pointer is over the chart.
    canvasView().onMouseEnter();
    QMouseEvent move(QEvent::MouseMove, QPointF(203, 90),
                     QPointF(canvas()->mapToGlobal(QPoint(203, 90))), Qt::NoButton, Qt::NoButton,
                     {});
    QCoreApplication::sendEvent(canvas(), &move);
    ASSERT_TRUE(canvasView().pCrossNode);
    // The column is read back from the crosshair and not taken as 203, so the check looks where
    // the chart really placed the line.
    const int crossX = static_cast<int>(canvasView().pCrossNode->localPos.x());
    const QImage crossed = pane->grab().toImage();
    int changedRows = 0;
    for (int y = 20; y < crossed.height() - 1; ++y)
        if (crossed.pixel(crossX, y) != plain.pixel(crossX, y)) ++changedRows;
    EXPECT_GT(changedRows, (crossed.height() - 21) / 2) << "no crosshair line at " << crossX;

    canvasView().onMouseExit();
    // The whole image must match the first grab, which shows that leaving removes the line and
    // changes nothing else in the pane.
    EXPECT_EQ(pane->grab().toImage(), plain);
}

TEST_F(ChartWindowTest, ADragScrollsTheChart) {
    const double offset = model().fOffsetX;
    QTest::mousePress(canvas(), Qt::LeftButton, {}, QPoint(300, 100));
    // Ten moves of 10 px bring the pointer from 300 to 200. If the first one only starts the drag,
    // 90 px of scrolling remain, so the 50 px asked for below leave room for a later start.
    for (int x = 290; x >= 200; x -= 10) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 100),
                         QPointF(canvas()->mapToGlobal(QPoint(x, 100))), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(canvas(), &move);
    }
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, QPoint(200, 100));
    // The first accepted move only starts the drag.
    EXPECT_LT(model().fOffsetX, offset - 50);
}

// No ChartPopups port is installed here, so there is nobody to ask and the wheel acts at once. The
// question stays unasked: mouseOperationShown() is false before and after.
TEST_F(ChartWindowTest, WithoutTheChoicePopUpTheWheelZooms) {
    ASSERT_FALSE(UserData::GetInstance().mouseOperationShown());
    const double scale = model().scaleX;
    wheel({200, 100}, -1);
    EXPECT_NE(model().scaleX, scale);
    EXPECT_FALSE(UserData::GetInstance().mouseOperationShown());
}

// The first wheel is spent on the question and leaves the scale alone, but marks the question as
// shown. The second wheel therefore zooms, and the count of choices stays at 1.
TEST_F(ChartWindowTest, TheFirstWheelOnlyAsksWhatTheWheelDoes) {
    auto popups = std::make_shared<RecordingPopups>();
    // The test keeps its own shared pointer to the recorder, so it can read the counts while the
    // registry holds the port.
    engine::PortRegistry::current().install<ChartPopups>(popups);
    const double scale = model().scaleX;
    wheel({200, 100}, -1);
    EXPECT_EQ(popups->choices, 1);
    EXPECT_EQ(model().scaleX, scale);
    EXPECT_TRUE(UserData::GetInstance().mouseOperationShown());
    wheel({200, 100}, -1);
    EXPECT_EQ(popups->choices, 1);
    EXPECT_NE(model().scaleX, scale);
}

TEST_F(ChartWindowTest, InSwitchModeTheWheelNeverZooms) {
    // Marks the wheel question as settled; otherwise this wheel could be spent on asking, and an
    // unchanged scale would prove nothing about the mode.
    UserData::GetInstance().setMouseOperation();
    SettingData::GetInstance().scaleType = std::int64_t{1};
    const double scale = model().scaleX;
    wheel({200, 100}, 1);
    EXPECT_EQ(model().scaleX, scale);
    EXPECT_TRUE(ChartManager::GetInstance().chartMouseRunning());
    // The wheel left the chart manager's mouse operation running, so the test ends it itself.
    ChartManager::GetInstance().endChartMouse();
}

// The same button leads to two menus depending on the movement between press and release. A click
// in place opens the chart menu, while a drag of 120 px opens the interval menu and must not add a
// second chart menu. The drag's two ends stay in the section manager as the range.
TEST_F(ChartWindowTest, TheRightButtonOpensTheChartMenuOrTheIntervalMenu) {
    auto popups = std::make_shared<RecordingPopups>();
    engine::PortRegistry::current().install<ChartPopups>(popups);
    QTest::mouseClick(canvas(), Qt::RightButton, {}, QPoint(200, 100));
    EXPECT_EQ(popups->menus, (std::vector<KLineParse*>{&model()}));
    EXPECT_TRUE(popups->sections.empty());

    rightDrag({100, 100}, {220, 110});
    EXPECT_EQ(popups->menus.size(), 1u);
    EXPECT_EQ(popups->sections, (std::vector<KLineParse*>{&model()}));
    const SectionManager& section = canvasView().klineSectionManager();
    // Both ends are optional, so they are checked before being dereferenced.
    ASSERT_TRUE(section.startPos() && section.endPos());
    EXPECT_EQ(*section.startPos(), QPointF(100, 100));
    EXPECT_EQ(*section.endPos(), QPointF(220, 110));
}

// The same drag as in the test before, but with no ChartPopups port to open the interval menu. The
// range is then dropped, so startPos() is empty after the release.
TEST_F(ChartWindowTest, WithoutTheIntervalMenuARangeLeavesNoBand) {
    rightDrag({100, 100}, {220, 110});
    EXPECT_FALSE(canvasView().klineSectionManager().startPos());
}

TEST_F(ChartWindowTest, AQuoteWallChartTakesNoTaps) {
    // The trend view type is what makes this a quote-wall chart; it is set back at the end because
    // the chart belongs to the registry and not to this test.
    model().eViewType = KLineViewType::trend;
    ChartManager::GetInstance().setSelect(nullptr);
    auto popups = std::make_shared<RecordingPopups>();
    engine::PortRegistry::current().install<ChartPopups>(popups);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 80));
    QTest::mouseClick(canvas(), Qt::RightButton, {}, QPoint(100, 80));
    EXPECT_FALSE(model().bSelect);
    EXPECT_TRUE(popups->menus.empty());
    model().eViewType = KLineViewType::horizonal;
}

// The futures order entry follows a tapped chart when its instrument is a tradable futures
// contract; any other chart leaves the entry's contract as it was.
TEST_F(ChartWindowTest, ATappedFuturesChartBecomesTheOrderEntrysContract) {
    FuturesManager::GetInstance().allowLogin = true;
    StockInfo& rb =
        StockData::GetInstance().addStock(std::make_unique<StockInfo>("rb2410", "SHF", "螺纹钢"));
    rb.isCnFuture = true;
    rb.isTradable = true;
    FuturesSelection& selection = FuturesSelection::GetInstance();
    // Kept so that the third tap can go back to the instrument that is not a futures contract.
    StockInfo* eur = model().pStockInfo;
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 80));
    EXPECT_EQ(selection.selFutuStockInfo, "") << "not a futures contract";
    model().setStockInfo(&rb);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(120, 80));
    // The selection is the code and the market joined by a dot, here "rb2410" and "SHF".
    EXPECT_EQ(selection.selFutuStockInfo, "rb2410.SHF");
    model().setStockInfo(eur);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(140, 80));
    // The tap on the currency chart neither clears nor replaces the contract chosen by the tap
    // before it.
    EXPECT_EQ(selection.selFutuStockInfo, "rb2410.SHF");
}

// The long/short display stands on every grid chart, time-share ones too; only the quote wall's
// tiles go without it.
TEST_F(ChartWindowTest, TheLongShortDisplayIsLeftOutOnlyOnQuoteWallCharts) {
    // The setting is on and the user is no visitor, so only the period and view type of each case
    // can decide whether the bar is there.
    SettingData::GetInstance().showLongShort.setValue(true);
    UserData::GetInstance().setIsVisitor(false);
    struct Case {
        const char* what;
        QuoteType period;
        KLineViewType view;
        bool shown;
    };
    for (const Case& c :
         {Case{"15-minute bars", QuoteType::QuoteType_15min, KLineViewType::horizonal, true},
          Case{"a time share", QuoteType::QuoteType_timeShar1min, KLineViewType::horizonal, true},
          Case{"a quote-wall tile", QuoteType::QuoteType_15min, KLineViewType::trend, false}}) {
        model().eQuoteType = c.period;
        model().eViewType = c.view;
        // The window decides on the bar while building its column, so the new period and view type
        // need a rebuild to take effect. A bar that is left out is a null pointer, not a hidden
        // widget.
        window_->rebuild();
        EXPECT_EQ(window_->longShortBar() != nullptr, c.shown) << c.what;
    }
    model().eQuoteType = QuoteType::QuoteType_15min;
    model().eViewType = KLineViewType::horizonal;
}

TEST_F(ChartWindowTest, TheDetailToggleShowsOnASingleChartAndFlipsTheDetailPanel) {
    // The toggle exists from the start and is only hidden, so the pointer can be taken before the
    // chart is maximised.
    ChartDetailToggle* toggle = window_->candle()->detailToggle();
    EXPECT_FALSE(toggle->isVisibleTo(window_));
    model().max = true;
    post(topics::kMaxChart, &model());
    ASSERT_TRUE(toggle->isVisibleTo(window_));
    // The toggle is 16 by 64 and sits at the right edge, x = 584. Subtracting 32, half its height,
    // centres it at 37.5 % of the chart's height: for a height of 382 that is 143 - 32 = 111 as
    // its top.
    EXPECT_EQ(toggle->geometry(),
              QRect(600 - 16, static_cast<int>(model().fChartHeight * 0.375) - 32, 16, 64));
    auto& detail = SettingData::GetInstance().showChartDetail;
    ASSERT_TRUE(detail.get());
    EXPECT_EQ(toggle->toolTip(), Own().chartDetailClose());
    // Without a selected chart beforehand, bSelect below would show it if the toggle let its press
    // through to the chart.
    ChartManager::GetInstance().setSelect(nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, 32));
    EXPECT_FALSE(detail.get());
    EXPECT_EQ(toggle->toolTip(), Own().chartDetailOpen());
    // The toggle's press is not a tap on the chart.
    EXPECT_FALSE(model().bSelect);
    model().max = false;
}

// ---- Countdown ----

TEST_F(ChartWindowTest, TheBadgeCountsDownTheNewestBar) {
    SettingData::GetInstance().ShowCountdown = true;
    // Starts the timer as the window would, but the test calls countdownTick() itself and does not
    // wait for the clock.
    window_->startTimer();
    ChartCountdownBadge* badge = window_->candle()->countdownBadge();
    EXPECT_TRUE(badge->isVisibleTo(window_));
    // A 15-minute bar of an instrument stamped with its start, begun 100 s ago (the clock
    // takes the second the message was under way).
    UserData::GetInstance().setServerTime(model().getLastKLineITime() + 99);
    window_->countdownTick();
    EXPECT_EQ(badge->text(), "00:13:20");
    // The badge is 66 by 18. Its left edge is at 600 - 81 - 66 = 453, and its lower edge stays 2
    // px above the bottom of the canvas.
    EXPECT_EQ(badge->geometry(),
              QRect(600 - 81 - 66, static_cast<int>(model().fChartHeight) - 2 - 18, 66, 18));

    const QString dir = QDir::temp().filePath("quillon-chart-window");
    QDir().mkpath(dir);
    ASSERT_TRUE(window_->grab().save(dir + "/chart_window_countdown.png"));

    // Day charts have none.
    model().eQuoteType = QuoteType::QuoteType_DAILY;
    window_->countdownTick();
    EXPECT_FALSE(badge->isVisibleTo(window_));
    // The tick on a day chart hides the badge without touching its text, so the old countdown is
    // still in it.
    EXPECT_EQ(badge->text(), "00:13:20");
}

// Changing the setting does not reach the timer by itself: the next tick reads it, stops the timer
// and hides the badge. The kShowCountdown notice starts the timer again, even though the setting
// is still off at that point.
TEST_F(ChartWindowTest, TurningTheCountdownOffStopsItsTimerAtTheNextTick) {
    SettingData::GetInstance().ShowCountdown = true;
    window_->startTimer();
    ASSERT_TRUE(window_->countdownRunning());
    SettingData::GetInstance().ShowCountdown = false;
    window_->countdownTick();
    EXPECT_FALSE(window_->countdownRunning());
    EXPECT_FALSE(window_->candle()->countdownBadge()->isVisibleTo(window_));
    post(topics::kShowCountdown);
    EXPECT_TRUE(window_->countdownRunning());
}

}  // namespace
}  // namespace quillon::viewport_test
