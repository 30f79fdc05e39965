// Zoom, scroll, inertia, jumps and the price-axis drag of a chart's viewport.

#include <algorithm>
#include <cmath>

#include "app/DataBase/kline/kline_parse.h"
#include "app/UI/ChartWindow/chart_viewport.h"

namespace quillon {
namespace {

// Negative, so a positive scroll delta lowers scaleX and a negative one raises it.
constexpr double kWheelFactor = -0.0015;
// Applied once per 10 ms step. A release at 1000 pixels per second falls to 940, then 883.6, and
// drops under the stop speed after 86 steps, a little under a second.
constexpr double kInertiaDecay = 0.94;
constexpr double kInertiaStopSpeed = 5;
// Shares of the chart height that the price range may fill. Above 1 the range is taller than the
// pane, so its ends lie outside.
constexpr double kMinPriceRatio = 0.1;
constexpr double kMaxPriceRatio = 2.0;

double clampScale(double scale) {
    return ChartViewport::clampScaleX(scale);
}

// Slow start, fast middle, slow end.
double ease(double t) {
    // Both halves meet at 0.5: t = 0.25 gives 0.0625, t = 0.5 gives 0.5 and t = 0.75 gives 0.9375.
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

}  // namespace

bool ChartViewport::ready() const {
    return chart_.bLoadFinish;
}

// ---- Zoom ----

void ChartViewport::scaleByMouse(QPointF anchor, double delta) {
    bUserPlaced = true;
    if (!ready() || chart_.eViewType == KLineViewType::trend) return;
    scaleCenterX = anchor.x();
    // Looked up while the old spacing still holds, so this is the bar the user sees under the
    // pointer. onChangKLineScaleX needs it to put that bar back.
    iScaleKLineIndex = getKlineIndexByPos(scaleCenterX);
    const GestureClock::Time now = clock_.now();
    // Quick successive turns accelerate.
    iWheelCount = !lastWheelTime_ || now - *lastWheelTime_ >= kWheelRun ? 1 : iWheelCount + 1;
    lastWheelTime_ = now;
    // With a delta of -100 the first notch adds 0.15 to the scale, and the third notch of a quick
    // run adds 0.45, before the clamp.
    const double scale = clampScale(chart_.scaleX + delta * kWheelFactor * iWheelCount);
    // At the limit of the scale nothing moves, so no settle timer is started either.
    if (scale == chart_.scaleX) return;
    chart_.scaleX = scale;
    // The heights stay while the wheel turns; one animated refit follows the last notch.
    onChangKLineScaleX(false);
    repaint();
    // Assigning a new timer replaces the one from the previous notch, so the refit waits until the
    // wheel has rested for the whole settle time.
    wheelTimer_ = clock_.start(kWheelSettle, [this] {
        wheelTimer_.reset();
        startScaleAnimate();
    });
}

void ChartViewport::scaleBegin(QPointF anchor) {
    if (!ready()) return;
    // scaleByTouch does nothing while this flag is set, so a pinch has to clear it first.
    chart_.bShowCross = false;
    scaleCenterX = anchor.x();
    iScaleKLineIndex = getKlineIndexByPos(scaleCenterX);
    fScaleBeginX = chart_.scaleX;
    bScaling = true;
}

void ChartViewport::scaleByTouch(double factor) {
    bUserPlaced = true;
    if (!ready() || chart_.eViewType == KLineViewType::trend || chart_.bShowCross || !fScaleBeginX)
        return;
    // The factor applies to the scale at the start of the pinch, not to the last step: from 4,
    // factors of 1.1 and then 1.2 end at 4.8, not 5.28.
    chart_.scaleX = clampScale(*fScaleBeginX * factor);
    onChangKLineScaleX();
    updateExternalPos();
    repaint();
}

void ChartViewport::scaleByValue(double relativeX, double value) {
    bUserPlaced = true;
    if (!ready() || chart_.bShowCross) return;
    // The source chart has clamped it already.
    chart_.scaleX = value;
    // relativeX is a share of the width, which lets charts of different sizes zoom about the same
    // relative place: 0.5 on a chart 800 wide anchors at 400.
    scaleCenterX = relativeX * chart_.fChartWidth;
    iScaleKLineIndex = getKlineIndexByPos(scaleCenterX);
    onChangKLineScaleX();
    updateExternalPos();
    repaint();
}

// The order matters: spacing first, then the total width derived from it, then the offset, whose
// limits use that width, and last the shown bars. Anchor 400, bar 50 and a new spacing of 6 give
// offset 100, and 100 + 50 × 6 is 400 again, unless setKLinePositionX has to clamp.
void ChartViewport::onChangKLineScaleX(bool bFitY) {
    if (chart_.eQuoteType == QuoteType::QuoteType_timeShar1min) {
        chart_.fSpaceX = chart_.scaleX * 2.5;
        fLineWidth = chart_.scaleX;
    } else {
        updateSpaceX();
        // Written only outside the time-share, so zooming there leaves the candles' own scale as
        // it was.
        chart_.candleScaleX = chart_.scaleX;
    }
    calcKLineDrawWidth();
    // The bar that was under the anchor stands exactly there again.
    setKLinePositionX(scaleCenterX - static_cast<double>(iScaleKLineIndex) * chart_.fSpaceX);
    getNeedDrawKLine(bFitY);
    if (!chart_.pParent && chart_.managers.overlay) chart_.managers.overlay->updatePaint();
    chart_.checkRequestHistoryFile();
    updateExternalPos();
    // An older fling would otherwise keep scrolling the view away from the anchor.
    stopDragKLineTimer();
}

void ChartViewport::sectionChart(QPointF p1, QPointF p2) {
    bUserPlaced = true;
    if (chart_.eViewType == KLineViewType::trend || chart_.fSpaceX <= 0) return;
    const double d = std::abs(p1.x() - p2.x());
    // Taken before the spacing changes; afterwards the same x would belong to another bar.
    const std::int64_t middle = getKlineIndexByPos((p1.x() + p2.x()) / 2);
    const double margin = PriceBgHeight();
    // Bars in the marked range plus the margin, rounded up: a range of 190 with a margin of 20 and
    // spacing 10 gives 21. A chart 1280 wide then gets scale (1280 - 20) / 21 / 3 = 20, if the
    // clamp allows it.
    const double n = std::ceil(d / chart_.fSpaceX + margin / chart_.fSpaceX);
    // A range holding more bars than are loaded is refused, which also covers an empty chart.
    if (n <= 0 || static_cast<double>(chart_.vtKLineNode.size()) < n) return;
    chart_.scaleX = clampScale((chart_.fChartWidth - margin) / n / 3);
    updateSpaceX();
    calcKLineDrawWidth();
    setKLinePositionX(chart_.fChartWidth * 0.5 - static_cast<double>(middle) * chart_.fSpaceX);
    getNeedDrawKLine();
    updateExternalPos();
    repaint();
}

// ---- Animated refit ----

void ChartViewport::startScaleAnimate() {
    if (chart_.vtDrawNode.empty()) {
        updateExternalPos();
        repaint();
        return;
    }
    const bool candle = isCandleView();
    const KLineNode* high = candle ? getMaxKlineNode() : getMaxKlineNodeByClose();
    const KLineNode* low = candle ? getMinKlineNode() : getMinKlineNodeByClose();
    const double highY = candle ? high->vtPoint[4].y : high->vtPoint[6].y;
    const double lowY = candle ? low->vtPoint[5].y : low->vtPoint[6].y;
    // Measures where the bars stand now, before the range is refitted, as the animation's starting
    // point. y grows downwards: in a height of 400, a high at 60 and a low at 340 give a span of
    // 280 and a bottom of 60.
    const double span = lowY - highY;
    const double bottom = chart_.fChartHeight - lowY;
    holdDrawnBars(!candle);
    setPriceRange(chart_.fMaxValue, chart_.fMinValue);
    stopScaleAnimate();
    // When both differences are under two pixels the animation is skipped.
    if (std::abs(span - fPriceHeight) < 2 && std::abs(bottom - fMarginY) < 2) {
        updateExternalPos();
        repaint();
        return;
    }
    animation_ = Animation{clock_.now(), span, bottom, nullptr};
    animationFrame();
}

void ChartViewport::animationFrame() {
    if (!animation_) return;
    const auto elapsed = clock_.now() - animation_->start;
    const double t = std::min(
        1.0, static_cast<double>(elapsed.count()) /
                 static_cast<double>(
                     std::chrono::duration_cast<GestureClock::Time>(kRefitDuration).count()));
    const double e = ease(t);
    // The targets are read anew in each frame, so a pane resized meanwhile is still met exactly at
    // the end, where e is 1. Halfway, a range going from 280 to 320 stands at 300.
    doScaleAnimate(animation_->fromRange + (fPriceHeight - animation_->fromRange) * e,
                   animation_->fromBottom + (fMarginY - animation_->fromBottom) * e);
    if (t >= 1) {
        animation_.reset();
        return;
    }
    // The frame timer belongs to animation_, so resetting that one field drops the pending frame
    // too.
    animation_->frame = clock_.start(kRefitFrame, [this] { animationFrame(); });
}

void ChartViewport::doScaleAnimate(double rangeHeight, double bottom) {
    // A flat range would divide by zero in the next line.
    if (fMaxPrice == fMinPrice) return;
    fScaleY = rangeHeight / (fMaxPrice - fMinPrice);
    // Only the bars on screen: the rest are placed when they come into view.
    for (std::size_t at : chart_.vtDrawNode)
        chart_.vtKLineNode[at].setPosY(fScaleY, bottom, fMinPrice, chart_.fChartHeight);
    chart_.managers.indicator->setPos(fScaleY, bottom, fMinPrice, chart_.fChartHeight);
    chart_.managers.drawing->updatePositionEx(bottom, fMinPrice);
    chart_.managers.orders->updatePositionEx(bottom, fMinPrice);
    repainKLine();
    repaint();
}

void ChartViewport::stopScaleAnimate() {
    animation_.reset();
}

// ---- Scroll and inertia ----

void ChartViewport::onDragKLine(QPointF delta) {
    bUserPlaced = true;
    if (!ready()) return;
    bDragKLine = true;
    // A step that only moves the prices leaves the view scrolled as it was.
    if (delta.x() != 0) chart_.fLastDragX = delta.x();
    // A drag cancels a pending go-to-date.
    chart_.iJumpTime = 0;
    // Vertical drags count only after the user has fitted the prices by hand. The margin is
    // measured from the bottom, so moving down lowers it.
    if (!bAutoScale) fMarginY -= delta.y();
    setKLinePositionX(chart_.fOffsetX + delta.x());
    getNeedDrawKLine();
    chart_.checkRequestHistoryFile();
    updateExternalPos();
    repaint();
}

void ChartViewport::onDragKLineEnd(double speed) {
    if (std::abs(speed) > 0 && !bLockMove) {
        fDragVelocity = speed;
        dragTimer_.reset();
        // The first step runs at once, without waiting for the timer; the timer starts only if the
        // decayed speed is still above the limit.
        updateDragKLine();
        if (std::abs(fDragVelocity) > kInertiaStopSpeed) startDragTimer();
    }
    bDragKLine = false;
    checkOverlayHistory();
}

void ChartViewport::startDragTimer() {
    dragTimer_ = clock_.start(kInertiaStep, [this] {
        updateDragKLine();
        // Stopped inside the step (slow enough, or the clamp): no next step.
        if (dragTimer_) startDragTimer();
    });
}

void ChartViewport::updateDragKLine() {
    if (std::abs(fDragVelocity) > kInertiaStopSpeed) {
        fDragVelocity *= kInertiaDecay;
        // The distance of one step at the decayed speed.
        onDragKLine({fDragVelocity * std::chrono::duration<double>(kInertiaStep).count(), 0});
    } else {
        stopDragKLineTimer();
    }
}

void ChartViewport::stopDragKLineTimer() {
    // This return matters during a drag by hand: setKLinePositionX calls here at its limit, and
    // with no timer running bDragKLine must stay set.
    if (!dragTimer_) return;
    dragTimer_.reset();
    // Each fling step goes through onDragKLine, which sets this flag again; left set, it would
    // make showCross refuse.
    bDragKLine = false;
    checkOverlayHistory();
}

void ChartViewport::checkOverlayHistory() {
    for (KLineParse* overlay : overlays())
        chart_.managers.overlay->checkRequestHistory(*overlay);
}

// ---- Horizontal position ----

bool ChartViewport::setKLinePositionX(double x) {
    const double width = chart_.fChartWidth;
    if (chart_.eViewType == KLineViewType::trend || chart_.eViewType == KLineViewType::temp) {
        chart_.fOffsetX = 0;
        return true;
    }
    // Outside the time-share the offset is held within limits on both sides: with width 1000 and
    // bars 5000 wide it stays between -4700 and 500.
    chart_.fOffsetX = x;
    // The oldest bar never passes the middle.
    if (x > width * 0.5) {
        chart_.fOffsetX = width * 0.5;
        // This is also how a fling ends at the oldest bar: startDragTimer finds its timer gone and
        // starts no further step.
        stopDragKLineTimer();
    }
    if (chart_.eQuoteType == QuoteType::QuoteType_timeShar1min) {
        if (chart_.fOffsetX < -chart_.fKLineTotalWidth) chart_.fOffsetX = -chart_.fKLineTotalWidth;
    } else if (chart_.fOffsetX + chart_.fKLineTotalWidth < width * 0.3) {
        // The newest bar never ends left of 30 % of the width.
        resetLeftKLinePosX_Percent();
    }
    return true;
}

// The newest bar ends where the price axis begins: 1000 - 60 - 5000 gives an offset of -4060.
void ChartViewport::resetLeftKLinePosX() {
    chart_.fOffsetX = chart_.fChartWidth - fPriceAxisWidth - chart_.fKLineTotalWidth;
}

void ChartViewport::resetLeftKLinePosX_Percent() {
    chart_.fOffsetX = chart_.fChartWidth * 0.3 - chart_.fKLineTotalWidth;
}

// A positive direction moves the bars right, towards older ones. The crosshair is then made again,
// since another bar now stands under the same pointer position.
void ChartViewport::onDragKLineByCount(std::int64_t count, int direction) {
    bUserPlaced = true;
    onDragKLine({static_cast<double>(count) * chart_.fSpaceX * direction, 0});
    replaceCross();
}

// ---- Jumps ----

void ChartViewport::horizontalJumpStart() {
    jumpHome(&ChartViewport::resetLeftKLinePosX);
}

void ChartViewport::horizontalJumpStart2() {
    jumpHome(&ChartViewport::resetLeftKLinePosX_Percent);
}

// The two home jumps differ only in the placing member passed in. It writes the offset directly,
// so the limits of setKLinePositionX are not applied here.
void ChartViewport::jumpHome(void (ChartViewport::*place)()) {
    bUserPlaced = true;
    if (!ready()) return;
    chart_.fLastDragX = 0;
    (this->*place)();
    getNeedDrawKLine();
    chart_.checkRequestHistoryFile();
    updateExternalPos();
    repaint();
}

void ChartViewport::horizontalJumpEnd() {
    bUserPlaced = true;
    if (!ready()) return;
    // Half the width is the furthest right that setKLinePositionX lets the oldest bar go, so the
    // next drag starts from a permitted offset.
    chart_.fOffsetX = chart_.fChartWidth * 0.5;
    chart_.fLastDragX = 1;
    getNeedDrawKLine();
    chart_.checkRequestHistoryFile();
    updateExternalPos();
    // The button's press must show at once, not with whatever repaints next.
    repaint();
}

// ---- Vertical fit by hand ----

bool ChartViewport::checkAutoScale(QPointF p) const {
    return chart_.fChartWidth - fAutoScaleWidth < p.x() && p.x() < chart_.fChartWidth;
}

void ChartViewport::onDragAutoScale(double dy) {
    // 100 pixels down lower the ratio from 0.8 to 0.7. In a height of 400 the range goes from 320
    // to 280 and the margin grows by 20, so the middle stays put.
    const double share = std::clamp(fPriceRatio - dy * 0.001, kMinPriceRatio, kMaxPriceRatio);
    fPriceRatio = share;
    const double height = chart_.fChartHeight * share;
    // The range shrinks or grows about its middle.
    fMarginY += (fPriceHeight - height) * 0.5;
    fPriceHeight = height;
    getNeedDrawKLine();
    updateExternalPos();
    repaint();
}

void ChartViewport::onDragAutoScaleEnd() {
    bDragAutoScale = false;
    bLockMove = false;
    // From here on onDragKLine moves the prices vertically, until resetAutoScale brings the
    // automatic fit back.
    bAutoScale = false;
}

void ChartViewport::resetAutoScale() {
    if (bAutoScale) return;
    bAutoScale = true;
    fPriceRatio = 0.8;
    // Half of the free fifth goes below the range: a height of 400 gives a margin of 40 and a
    // range of 320.
    fMarginY = chart_.fChartHeight * 0.2 * 0.5;
    fPriceHeight = chart_.fChartHeight * 0.8;
}

void ChartViewport::setAutoScale() {
    if (bAutoScale) return;
    resetAutoScale();
    getNeedDrawKLine();
    updateExternalPos();
    repaint();
}

void ChartViewport::onChartCleared() {
    dropCross();
    stopScaleAnimate();
    wheelTimer_.reset();
    // Reset directly and not through stopDragKLineTimer, which would also ask for the overlays'
    // history while the chart is being cleared.
    dragTimer_.reset();
    bDragKLine = false;
    fDragVelocity = 0;
    resetAutoScale();
    pathRise.reset();
    pathFall.reset();
    vtGridNode.clear();
    if (!isTimeShareLayout()) updateSpaceX();
}

}  // namespace quillon
