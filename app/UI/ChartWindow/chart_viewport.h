#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/DataBase/kline/chart_model_managers.h"
#include "app/UI/ChartWindow/cross_node.h"
#include "app/UI/ChartWindow/gesture_clock.h"
#include "app/UI/common/pictures/my_path.h"
#include "engine/async/stream.h"

namespace quillon {

class KLineParse;
class SectionManager;
struct KLineNode;
struct MoveEvent;

// One mark of the time grid: a shown bar's x and time.
struct GridNode {
    double fPosX = 0;
    std::int64_t iKLineTime = 0;
};

// The chart canvas asks for its repaint through this; the painter control provides it, with
// where the canvas stands in its window.
class ChartRepaintTarget {
  public:
    virtual ~ChartRepaintTarget() = default;
    virtual void repaint(bool bForce) = 0;
    // A window position in canvas coordinates.
    virtual QPointF canvasPosOfWindowPos(QPointF windowPos) const { return windowPos; }
};

// How many one-minute bars a full trading day of an instrument has: the time-share spreads one
// day over the width. The trading calendars provide it.
class TradingDayBars {
  public:
    static constexpr const char* kPortName = "TradingDayBars";
    virtual ~TradingDayBars() = default;
    virtual int getTotalKLineCount(const KLineParse& chart) const = 0;
};

// The viewport of one chart model: which bars are on the canvas, where each stands in pixels,
// how prices map to heights, the candle shapes the painters fill, and how the view zooms,
// scrolls, flings and jumps. The model keeps the fields its own bar intake needs (offset,
// spacing, zoom, shown bars); the rest lives here. Attached to the chart while it lives; the
// chart must outlive it.
class ChartViewport final : public ChartViewportBase {
  public:
    static constexpr std::int64_t kNoDrawTime = 9'999'999'999;
    static constexpr std::chrono::milliseconds kWheelRun{500};
    static constexpr std::chrono::milliseconds kWheelSettle{80};
    static constexpr std::chrono::milliseconds kInertiaStep{10};
    static constexpr std::chrono::milliseconds kRefitDuration{300};
    static constexpr std::chrono::milliseconds kRefitFrame{16};
    // How long the reminder of history files that could not be loaded stays, in the reminder
    // stack's ticks.
    static constexpr int kHistoryFailedTicks = 5;

    ChartViewport(KLineParse& chart, GestureClock& clock);
    ~ChartViewport() override;
    ChartViewport(const ChartViewport&) = delete;
    ChartViewport& operator=(const ChartViewport&) = delete;

    // The viewport attached to a chart, if any.
    static ChartViewport* of(const KLineParse& chart);

    KLineParse& chart() const { return chart_; }
    void setRepaintTarget(ChartRepaintTarget* target) { repaintTarget_ = target; }
    // Lets go of the target unless a newer canvas of the chart took its place.
    void detachRepaintTarget(const ChartRepaintTarget* target) {
        if (repaintTarget_ == target) repaintTarget_ = nullptr;
    }
    // Expires with the viewport: a canvas may outlive it when the window ends.
    std::weak_ptr<const void> lifetime() const { return alive_; }

    // ---- Geometry ----

    // The height of a price label's background, also the interval zoom's margin.
    static double PriceBgHeight();
    // Where a single chart's detail-panel tab stands on a canvas of that size: at the right
    // edge, over the price axis, its top at 0.375 of the height less 32 (scaled), 16 × 64.
    static QRectF detailToggleRect(QSizeF canvas);

    std::int64_t getKlineIndexByPos(double x) const;
    std::int64_t getKLineTimeByIndex(std::int64_t index) const;
    std::int64_t getKlineTimeByPos(double x) const;
    double getKlineIndex(std::int64_t time) const;
    const KLineNode* getKlineNodeByIndex(std::int64_t index) const;
    const KLineNode* firstDrawNode() const;
    const KLineNode* lastDrawNode() const;
    QPointF calcPosition(double index, double price) const;

    // Recomputes the shown bars and everything derived from them.
    void getNeedDrawKLine() override { getNeedDrawKLine(true); }
    void getNeedDrawKLine(bool bFitY);
    void calcKLineDrawWidth();
    void updateSpaceX() override;
    void setChartSize(double width, double height);
    void updateTotalHeight();
    void onBarsAdded() override;
    void onBarAdded() override;
    void onHistoryFailed() override;
    // Fits the price range of the shown bars and places the given bars (positions in the
    // chart's bar list) on it.
    void calcKLineScaleY(std::span<const std::size_t> nodes);
    const KLineNode* getMaxKlineNode();
    const KLineNode* getMinKlineNode();
    const KLineNode* getMaxKlineNodeByClose();
    const KLineNode* getMinKlineNodeByClose();
    bool isCandleView() const;
    // Widens the shown price range over the bars the drawings add (a forecast's virtual bars).
    void holdDrawnBars(bool byClose);
    bool isTimeShareLayout() const;
    void updateExternalPos() override;
    void repainKLine();
    std::unique_ptr<QPainterPath> getCandlePath(const KLineNode& node, bool hollow) const;
    static QPainterPath getBarPath(const KLineNode& node);
    void updateGridX();
    double getCalendarPosXWithTime(std::int64_t time) const;
    QString singleTimeShow(std::int64_t time) const;
    bool isSingleChart() const;
    void repaint(bool bForce = false) override;

    // ---- Zoom, scroll and jumps ----

    void scaleByMouse(QPointF anchor, double delta);
    void scaleBegin(QPointF anchor);
    void scaleByTouch(double factor);
    void scaleEnd() { bScaling = false; }
    void scaleByValue(double relativeX, double value) override;
    double zoomAnchorX() const override { return scaleCenterX; }
    void onChangKLineScaleX(bool bFitY = true);
    void sectionChart(QPointF p1, QPointF p2);
    void startScaleAnimate();
    void doScaleAnimate(double rangeHeight, double bottom);
    void stopScaleAnimate();
    // The scroll step of a drag or of its inertia.
    void onDragKLine(QPointF delta);
    void onDragKLineEnd(double speed);
    void updateDragKLine();
    void stopDragKLineTimer();
    bool setKLinePositionX(double x) override;
    void resetLeftKLinePosX();
    void resetLeftKLinePosX_Percent();
    void onDragKLineByCount(std::int64_t count, int direction);
    void horizontalJumpStart();
    void horizontalJumpStart2();
    void horizontalJumpEnd();
    bool checkAutoScale(QPointF p) const;
    void setAutoScaleWidth(double width) { fAutoScaleWidth = width; }
    void onDragAutoScale(double dy);
    void onDragAutoScaleEnd();
    void resetAutoScale();
    void setAutoScale();
    void setIsLockMove(bool locked) { bLockMove = locked; }
    bool isDragTimerRunning() const { return dragTimer_ != nullptr; }
    bool isWheelTimerRunning() const { return wheelTimer_ != nullptr; }
    bool isScaleAnimating() const { return animation_.has_value(); }
    // A cleared chart: no timer or animation runs on, the fit is automatic again.
    void onChartCleared() override;

    // ---- Pointer ----
    // Positions handed in are window positions unless named otherwise. The handlers that need
    // the history do nothing before it has loaded.

    QPointF getLocalPosByGlobal(QPointF global) const;
    void moveCross(QPointF global, bool bRepaint = true);
    // The crosshair of a long press on a touch screen.
    void showCross(QPointF global);
    void hideCross();
    // The displayed bar under the crosshair, null while it is hidden or off the bars.
    const KLineNode* crossKLineNode() const;
    void onMouseEnter();
    void onMouseExit();
    void onTap(QPointF global);
    void onTapUp(QPointF global);
    void onDoubleTap();
    // Chooses the drag mode; the event's position is a canvas position.
    void onDragStart(const MoveEvent& event);
    // Moves the crosshair with a dragged alert or condition-order line.
    void onDragWarn(QPointF global);
    void onDragCondition(QPointF global) { onDragWarn(global); }
    void onDragDrawTool(const MoveEvent& event);
    // Ends a pane-border or section drag and keeps the new pane heights.
    void onDragIndicatorResizeEnd();
    // The drag routing of one move update and of the move end.
    void onMoveUpdate(const MoveEvent& event);
    void onMoveEnd(const MoveEvent& event);

    // A tap the drawings took, shared by the window's charts: until the tap-up the crosshair
    // stays and drags move the drawing.
    static bool isDragDrawTool();
    static void setDragDrawTool(bool value);

    SectionManager& klineSectionManager() { return *section_; }

    // ---- Fields ----

    double fLineWidth = 4;
    double fPriceRatio = 0.8;
    double fPriceHeight = 0;
    double fMarginY = 0;
    double fScaleY = 0;
    double fMaxPrice = 0;
    double fMinPrice = 0;
    std::vector<GridNode> vtGridNode;
    std::int64_t iMaxDrawTime = 0;
    std::int64_t iMinDrawTime = kNoDrawTime;
    double fPriceAxisWidth = 0;
    MyPath pathRise;
    MyPath pathFall;

    double scaleCenterX = 0;
    std::int64_t iScaleKLineIndex = 0;
    int iWheelCount = 1;
    std::optional<double> fScaleBeginX;
    bool bScaling = false;
    double fDragVelocity = 0;
    bool bDragKLine = false;
    bool bAutoScale = true;
    bool bDragAutoScale = false;
    double fAutoScaleWidth;
    bool bLockMove = false;
    // A zoom, drag or jump placed the bars since the load did; a resize then keeps them.
    bool bUserPlaced = false;
    std::uint64_t iRepaintCount = 0;

    // Pointer state: the crosshair (null while hidden), the mouse over the chart, and the drag
    // modes a press on a pane border, a section edge, an alert line or a condition line starts.
    std::shared_ptr<const CrossNode> pCrossNode;
    bool bMouseIn = false;
    bool bDragIndicatorResize = false;
    bool bDragSection = false;
    bool bDragWarn = false;
    bool bDragCondition = false;
    // Each new crosshair, null when it hides; true on mouse enter, false on mouse exit.
    engine::StreamController<std::shared_ptr<const CrossNode>> crossStream{true};
    engine::StreamController<bool> hoverStream{true};

  private:
    struct Animation {
        GestureClock::Time start{};
        double fromRange = 0;
        double fromBottom = 0;
        std::unique_ptr<GestureClock::Timer> frame;
    };

    // Sets the price range to the extremes found, widening a flat one.
    void setPriceRange(double max, double min);
    // The overlay charts of this main chart, none on an overlay.
    std::vector<KLineParse*> overlays() const;
    void checkOverlayHistory();
    void animationFrame();
    void startDragTimer();
    // The newest bar placed by `place`, the chart at its home position again.
    void jumpHome(void (ChartViewport::*place)());
    bool ready() const;
    std::shared_ptr<const CrossNode> crossAt(QPointF global) const;
    // The crosshair made again at its pointer position after the bars or the offset moved.
    void replaceCross();
    // Drops the crosshair whatever the platform: its bar may be gone.
    void dropCross();

    KLineParse& chart_;
    GestureClock& clock_;
    ChartRepaintTarget* repaintTarget_ = nullptr;
    std::optional<GestureClock::Time> lastWheelTime_;
    std::unique_ptr<GestureClock::Timer> wheelTimer_;
    std::unique_ptr<GestureClock::Timer> dragTimer_;
    std::optional<Animation> animation_;
    std::unique_ptr<SectionManager> section_;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
