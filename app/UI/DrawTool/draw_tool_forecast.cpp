/*
 * Lets the user sketch a price path to the right of the last bar and turns it into made-up bars
 * with a profit-and-loss box. Points are added one by one while the chart is locked. The first
 * finish() closes the sketch and sets up a provisional box; the second fits the box to the path,
 * builds the virtual bars and has the chart scaled again. From then on, position updates move
 * points, box and bars together and look up the plan's outcome among the real bars, and painting
 * shows the box instead of the path.
 */
#include "app/UI/DrawTool/draw_tool_forecast.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/DrawTool/draw_tool_position.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {

// Spacing, scale and lowest price are stored before the first addDrawPoint(), which computes
// pixels from them. The path starts at the close of the last real bar; a chart without bars starts
// with no point.
DrawToolForecast::DrawToolForecast(DrawToolManager& owner)
    : DrawToolBase(owner, DrawingType::eDrawingType_forecast, 2), iDecimal(owner.decimals()) {
    isSave = false;
    barType = DrawToolBarType::End;
    const ChartGeometry g = owner.geometry();
    fCKLineSpaceX = g.spacing;
    fCScaleY = g.scaleY;
    fCMinValue = g.lowestPrice;
    lockChart(true);
    if (ChartViewport* view = ChartViewport::of(owner.kLineParse)) view->horizontalJumpStart2();
    const KLineParse& chart = owner.kLineParse;
    if (!chart.vtKLineNode.empty())
        addDrawPoint(chart.getLastKLineITime(), chart.getLastKLineFClose());
}

void DrawToolForecast::lockChart(bool locked) {
    if (ChartViewport* view = ChartViewport::of(manager.kLineParse)) view->setIsLockMove(locked);
}

std::optional<std::size_t> DrawToolForecast::lastPlacedPoint() const {
    // The test comes before the decrement, so the unsigned index stops at 0 instead of wrapping,
    // and an empty list skips the loop.
    for (std::size_t i = points.size(); i-- > 0;)
        if (points[i].isPlaced) return i;
    return std::nullopt;
}

// Needs at least one point, as it starts from front(). The pair is high first, low second, the
// reverse of shownPriceRange().
std::pair<double, double> DrawToolForecast::pathPriceRange() const {
    double high = points.front().price;
    double low = points.front().price;
    for (const DrawPoint& p : points) {
        high = std::max(high, p.price);
        low = std::min(low, p.price);
    }
    return {high, low};
}

// ---- Sketching the path ----

bool DrawToolForecast::addDrawPoint(std::int64_t time, double price, bool /*bTip*/) {
    if (barType == DrawToolBarType::Complete) return false;
    // Time must strictly increase along the path: a point at the same time as the last placed one
    // is refused too. The virtual bars later divide this time difference into periods.
    if (const auto last = lastPlacedPoint(); last && points[*last].time >= time) {
        GlobalDialogs::ShowInfo(Own().forecastLeftOfKnown().toStdString());
        return false;
    }
    ++placedCount;
    newDrawPoint(time, price);
    updateCenterPos();
    const ChartGeometry g = manager.geometry();
    DrawPoint& p = points.back();
    // Uses the spacing, scale and lowest price stored at construction. With firstX 10, spacing 8
    // and index 50, x is 410; with height 400, offset 20, scale 100 and a price 2 above the
    // lowest, y is 400 - 220 = 180.
    p.pos = QPointF(g.firstX + p.kIndex * fCKLineSpaceX,
                    g.height - ((price - fCMinValue) * fCScaleY + g.bottomOffset));
    // The point has been added by now. True tells the caller that the path is full, whereas false
    // covers both an accepted point and a refused one.
    if (placedCount >= kMaxPathPoints) {
        GlobalDialogs::ShowInfo(Own().forecastMostPoints().toStdString());
        return true;
    }
    return false;
}

void DrawToolForecast::loadPoint(const DrawToolInfo& record) {
    points.clear();
    for (const DrawPoint& p : record.points)
        newDrawPointEx(p.time, p.price);
}

// Runs in two steps, told apart by barType. In state End it moves on to Complete, releases the
// chart and builds a provisional box, then returns. Called again in Complete, it passes both state
// tests and makes the forecast itself. With fewer than two placed points it only shows a message
// and the state stays as it was.
void DrawToolForecast::finish() {
    const auto placed =
        std::count_if(points.begin(), points.end(), [](const DrawPoint& p) { return p.isPlaced; });
    if (placed < 2) {
        GlobalDialogs::ShowInfo(Own().forecastLeastPoint().toStdString());
        return;
    }
    if (barType == DrawToolBarType::finished) return;
    if (barType == DrawToolBarType::End) {
        barType = DrawToolBarType::Complete;
        removeUnusePoint();
        manager.resetDrawTool();
        lockChart(false);
        const ChartGeometry g = manager.geometry();
        // The provisional box reaches 30 percent of the chart's price range to each side of the
        // entry: a range from 20 to 30 gives +3 and -3. The second step replaces both with the
        // path's own high and low.
        upperOffset = 0.3 * (g.highestPrice - g.lowestPrice);
        lowerOffset = -0.3 * (g.highestPrice - g.lowestPrice);
        const double entry = points.front().price;
        const std::int64_t end = points.back().time;
        plPoints.clear();
        // The order is fixed, and the other methods index by it: 0 is the entry at the start, 1
        // the entry at the end, 2 the upper price and 3 the lower price.
        newDrawPointByLS(points.front().time, entry);
        newDrawPointByLS(end, entry);
        newDrawPointByLS(end, entry + upperOffset);
        newDrawPointByLS(end, entry + lowerOffset);
        // The provisional box takes taps from now on.
        updatePos();
        return;
    }
    // The box has to be fitted before the bars are built and the chart rescaled, because the
    // position updates that follow read its corners to place the result.
    finishPLPoint(0);
    finishPLPoint(1);
    initVirtualKLine();
    // The chart's price scale is fitted again over the virtual bars, then every drawing
    // follows it.
    if (ChartViewport* view = ChartViewport::of(manager.kLineParse)) {
        view->getNeedDrawKLine(true);
        view->updateExternalPos();
        view->repaint();
    } else {
        manager.updatePosition();
    }
    manager.switchSelDrawTool(nullptr);
    isFinish = true;
    DrawToolBase::finish();
}

void DrawToolForecast::removeCall() {
    DrawToolBase::removeCall();
    // A drawing removed in the middle of the sketch never reaches the unlock in finish(), so the
    // chart is released here as well.
    lockChart(false);
}

// ---- Selection and editing ----

bool DrawToolForecast::checkCenterPoint(const QPointF& point) {
    // Selected, never grabbed: a forecast is not moved as a whole.
    if (!withinGrab(centerPos, point)) return false;
    selectWithoutGrab();
    return true;
}

bool DrawToolForecast::checkCtrlPoint(const QPointF& point) {
    // Points can be grabbed only in the Complete state, between the two finish() steps. In other
    // states a tap on a point selects the drawing and moves nothing.
    if (barType == DrawToolBarType::Complete) return DrawToolBase::checkCtrlPoint(point);
    const bool near = std::any_of(points.begin(), points.end(),
                                  [&](const DrawPoint& p) { return withinGrab(p.pos, point); });
    if (!near) return false;
    selectWithoutGrab();
    return true;
}

bool DrawToolForecast::checkCustomSel(const QPointF& point) {
    if (plPoints.size() != 4) return false;
    const double left = plPoints[0].pos.x();
    const double right = plPoints[1].pos.x();
    const double top = plPoints[2].pos.y();
    const double bottom = plPoints[3].pos.y();
    return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
}

void DrawToolForecast::moveSelectPoint(std::int64_t time, double price, bool /*isMoveCenter*/) {
    // The first point stays on its bar, and any other point must stay strictly between its
    // neighbours in time. Between neighbours at 100 and 300, both 100 and 300 are refused; the
    // last point has no limit to the right.
    if (!selPoint || *selPoint == 0 || *selPoint >= points.size()) return;
    const std::size_t at = *selPoint;
    if (time <= points[at - 1].time) return;
    if (at + 1 < points.size() && time >= points[at + 1].time) return;
    points[at].kIndex = manager.getKlineIndex(time);
    points[at].setPos(time, price);
}

// ---- Positions ----

void DrawToolForecast::updatePointKIndex() {
    DrawToolBase::updatePointKIndex();
    for (DrawPoint& p : plPoints)
        p.kIndex = manager.getKlineIndex(p.time);
    if (!anchorNode) return;
    // The bars are numbered on from wherever the anchor bar stands now: an anchor at 499 gives
    // 500, 501 and so on. If older bars are put in front and the anchor moves to 699, they follow
    // as 700, 701.
    auto index = static_cast<int>(std::llround(manager.getKlineIndex(*anchorNode)));
    for (KLineNode& bar : virtualKLines)
        bar.iIndex = ++index;
}

void DrawToolForecast::placeVirtualX(double firstX, double spacing) {
    const ChartViewport* view = ChartViewport::of(manager.kLineParse);
    const double halfWidth = view ? std::floor(view->fLineWidth) : 0;
    for (KLineNode& bar : virtualKLines)
        bar.setPosX(firstX + bar.iIndex * spacing, halfWidth);
}

void DrawToolForecast::updatePosX(double firstX, double spacing) {
    DrawToolBase::updatePosX(firstX, spacing);
    for (DrawPoint& p : plPoints)
        p.updatePosX(firstX, spacing);
    // Runs in both position updates because a result marker has an x and a y, and each update
    // changes only one of them.
    getTargetKLine();
    placeVirtualX(firstX, spacing);
}

void DrawToolForecast::updatePosY(double scaleY, double bottomOffset, double lowestPrice,
                                  double height) {
    DrawToolBase::updatePosY(scaleY, bottomOffset, lowestPrice, height);
    for (DrawPoint& p : plPoints)
        p.updataPosY(scaleY, bottomOffset, lowestPrice, height);
    getTargetKLine();
    for (KLineNode& bar : virtualKLines)
        bar.setPosY(scaleY, bottomOffset, lowestPrice, height);
}

// ---- Profit-and-loss box ----

void DrawToolForecast::newDrawPointByLS(std::int64_t time, double price) {
    DrawPoint p;
    p.ordinal = static_cast<int>(points.size());
    p.kIndex = manager.getKlineIndex(time);
    p.setPos(time, price);
    plPoints.push_back(p);
}

// Keeps the box consistent after one corner has changed. A caller first writes the new price into
// corner 2 or 3 and then passes that index, and the price becomes an offset from the entry. Both
// outer corners are then rebuilt from the offsets: with entry 10, a high of 12 gives +2 and a low
// of 9 gives -1. They also move to the start's column, which makes each of them diagonal to corner
// 1 for painting.
void DrawToolForecast::finishPLPointBLong(std::size_t which) {
    if (plPoints.size() != 4) return;
    const double entry = plPoints[0].price;
    switch (which) {
        case 0:
        case 1:
            plPoints[1].price = entry;
            break;
        case 2:
            upperOffset = plPoints[2].price - entry;
            break;
        case 3:
            lowerOffset = plPoints[3].price - entry;
            break;
        default:
            break;
    }
    plPoints[2].setPos(plPoints[0].time, entry + upperOffset);
    plPoints[3].setPos(plPoints[0].time, entry + lowerOffset);
    plPoints[2].kIndex = plPoints[3].kIndex = plPoints[0].kIndex;
}

void DrawToolForecast::finishPLPoint(int which) {
    if (plPoints.size() != 4 || points.empty()) return;
    if (which == 0) {
        const DrawPoint& start = points.front();
        plPoints[0].ordinal = 0;
        plPoints[0].kIndex = start.kIndex;
        plPoints[0].setPos(start.time, start.price);
        finishPLPointBLong(0);
    } else {
        const DrawPoint& end = points.back();
        plPoints[1].ordinal = static_cast<int>(points.size()) - 1;
        plPoints[1].kIndex = end.kIndex;
        plPoints[1].setPos(end.time, end.price);
        // This call sets corner 1's price back to the entry, so the path's end contributes its
        // time and index but not its price.
        finishPLPointBLong(1);
    }
    for (const std::size_t level : {2, 3}) {
        plPoints[level].time = plPoints[0].time;
        plPoints[level].kIndex = plPoints[0].kIndex;
    }
    // High and low must go in one after the other. The call for corner 2 rebuilds corner 3 from
    // the old lower offset, so a low written before that call would be lost.
    const auto [high, low] = pathPriceRange();
    plPoints[2].price = high;
    finishPLPointBLong(2);
    plPoints[3].price = low;
    finishPLPointBLong(3);
    direction = points.front().price > points.back().price ? -1.0 : 1.0;
}

// ---- Virtual bars ----

void DrawToolForecast::initVirtualKLine() {
    // Brings the box and point indexes up to date with the chart before anything is built on them.
    // The old bars are dropped next, so a repeated call does not append to them.
    updatePointKIndex();
    virtualKLines.clear();
    if (plPoints.size() == 4 && !points.empty()) {
        const auto [high, low] = pathPriceRange();
        plPoints[2].price = high;
        finishPLPointBLong(2);
        plPoints[3].price = low;
        finishPLPointBLong(3);
    }
    for (std::size_t i = 1; i < points.size(); ++i)
        addVirtualKLine(points[i - 1], points[i]);
    // The virtual bars stand after the newest real bar of this moment, wherever the chart is
    // scrolled: anchored to the last bar on screen they would land among real bars.
    const auto& bars = manager.kLineParse.vtKLineNode;
    if (!virtualKLines.empty() && !bars.empty()) anchorNode = bars.back().iTime;
    getNeedDrawKLine();
}

// Fills one leg of the path with bars shaped like randomly chosen real ones. The leg supplies the
// slope and the times, while the height starts from the bar before it. A leg shorter than one
// period adds nothing.
void DrawToolForecast::addVirtualKLine(const DrawPoint& from, const DrawPoint& to) {
    const auto& bars = manager.kLineParse.vtKLineNode;
    if (bars.empty()) return;
    const std::int64_t period = static_cast<std::int64_t>(manager.kLineParse.iTimeValue) * 60;
    if (period <= 0) {
        LogUtils::i("forecast: no virtual bars on a chart without a bar period");
        return;
    }
    // With iTimeValue 5 the period is 300, so a leg of 900 gives three bars at offsets 0, 300 and
    // 600. The end point itself is left out because the next leg starts there, which keeps times
    // from occurring twice.
    const std::int64_t n = (to.time - from.time) / period;
    if (n <= 0) return;
    const double slope = (to.price - from.price) / static_cast<double>(n);
    int index =
        virtualKLines.empty() ? static_cast<int>(bars.size()) : virtualKLines.back().iIndex + 1;
    // A copy, since push_back() below may move the vector's storage and the whole leg has to be
    // measured from the same bar.
    const KLineNode base = virtualKLines.empty() ? bars.back() : virtualKLines.back();
    auto* random = QRandomGenerator::global();
    for (std::int64_t i = 0; i < n; ++i) {
        const KLineNode& sample = bars[random->bounded(static_cast<quint32>(bars.size()))];
        // Shifts the sample so that its middle lands on the base bar's low plus the slope so far.
        // With a base low of 10, slope 1 and a sample from 20 to 22, the first offset is 10 - 21 =
        // -11, giving a bar from 9 to 11. All four prices move by the same amount, so the sample's
        // shape is kept.
        const double offset =
            slope * static_cast<double>(i) + base.fLow - (sample.fHight + sample.fLow) / 2;
        KLineNode bar;
        bar.iTime = from.time + period * i;
        bar.fOpen = sample.fOpen + offset;
        bar.fHight = sample.fHight + offset;
        bar.fLow = sample.fLow + offset;
        bar.fClose = sample.fClose + offset;
        bar.iVolume = 0;
        bar.iIndex = index++;
        bar.updateColor(sample.bRed);
        virtualKLines.push_back(bar);
    }
}

int DrawToolForecast::getNeedDrawKLine() {
    needDrawKLines.clear();
    if (virtualKLines.empty()) return 0;
    const ChartGeometry g = manager.geometry();
    const double s = g.spacing;
    if (s <= 0) return 0;
    // With an anchor, b is the x of the real bar just before the first virtual one, so virtual bar
    // i stands at b + (i + 1) * s.
    const double b = anchorNode ? g.firstX + manager.getKlineIndex(*anchorNode) * s
                                : g.firstX + virtualKLines.front().iIndex * s;
    const auto count = static_cast<std::int64_t>(virtualKLines.size());
    std::int64_t c = 0;
    // Skips bars that lie left of the screen. With b = -105 and s = 10, c is 10 - 1 = 9, and bar 9
    // stands at -5, just off the edge. The upper bound f adds two spare bars to the right, and the
    // loop cuts it to the bars that exist.
    if (b < 0) c = static_cast<std::int64_t>(std::abs(b / s)) - 1;
    c = std::clamp<std::int64_t>(c, 0, count - 1);
    const std::int64_t f =
        std::max<std::int64_t>(0, c + static_cast<std::int64_t>((g.width - b) / s) + 2);
    for (std::int64_t i = c; i <= std::min(count - 1, f); ++i)
        needDrawKLines.push_back(static_cast<std::size_t>(i));
    return static_cast<int>(needDrawKLines.size());
}

std::optional<std::pair<double, double>> DrawToolForecast::shownPriceRange(bool byClose) {
    // The chart's offset and spacing are new here: which virtual bars stand on screen follows.
    if (getNeedDrawKLine() == 0) return std::nullopt;
    // Low first, high second. The extreme start values give way to the first bar, which the check
    // above guarantees. lowest() is needed because min() of a double is the smallest positive
    // number.
    std::pair range{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    for (std::size_t at : needDrawKLines) {
        const KLineNode& bar = virtualKLines[at];
        range.first = std::min(range.first, byClose ? bar.fClose : bar.fLow);
        range.second = std::max(range.second, byClose ? bar.fClose : bar.fHight);
    }
    return range;
}

// ---- Result ----

void DrawToolForecast::getTargetKLine() {
    if (plPoints.size() != 4) return;
    const auto& bars = manager.kLineParse.vtKLineNode;
    if (bars.empty()) return;
    const double entry = plPoints[0].price;
    // Only real bars are scanned, so the virtual ones cannot trigger an outcome. The casts cut
    // fractional indexes down to whole bars.
    const auto outcome = scanPlan(bars, static_cast<std::int64_t>(plPoints[0].kIndex),
                                  static_cast<std::int64_t>(plPoints[1].kIndex), entry,
                                  plPoints[2].price, plPoints[3].price);
    const ChartGeometry g = manager.geometry();
    const auto marker = [&](std::size_t bar, double price) {
        return QPointF(g.firstX + static_cast<double>(bar) * g.spacing,
                       g.height - ((price - g.lowestPrice) * g.scaleY + g.bottomOffset));
    };
    if (!outcome) {
        hasResult = false;
        return;
    }
    const QPointF in = marker(outcome->entryBar, entry);
    const QPointF out = marker(outcome->exitBar, outcome->exitPrice);
    // A chart without a price range has no place for the markers.
    if (!std::isfinite(in.y()) || !std::isfinite(out.y())) {
        hasResult = false;
        return;
    }
    resultPos = {in, out};
    hasResult = true;
}

// ---- Painting ----

void DrawToolForecast::paint(QPainter& canvas, const QSizeF& size) {
    if (barType == DrawToolBarType::finished) {
        paintFinished(canvas, size);
        return;
    }
    if (isVisible) paintPath(canvas);
    if (isSelected) {
        paintCtrlPoint(canvas);
        paintCenterPoint(canvas);
    }
}

void DrawToolForecast::paintPath(QPainter& canvas) {
    if (points.empty()) return;
    QPainterPath path;
    path.moveTo(points.front().pos);
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i].pos);
    drawCustomPath(canvas, path, linePen());
}

void DrawToolForecast::paintFinished(QPainter& canvas, const QSizeF& size) {
    if (plPoints.size() != 4 || !isVisible) return;
    const QColor candle = SkinMgr::KLineForecast();
    for (const std::size_t at : needDrawKLines) {
        const KLineNode& bar = virtualKLines[at];
        const auto& v = bar.vtPoint;
        // Points 0 and 2 are opposite corners of the body and may come in either order, hence
        // normalized(). The wick from point 4 to point 5 is widened by half a pixel on each side,
        // which makes it one pixel wide when both share an x.
        canvas.fillRect(QRectF(QPointF(v[0].x, v[0].y), QPointF(v[2].x, v[2].y)).normalized(),
                        candle);
        canvas.fillRect(QRectF(QPointF(v[4].x - 0.5, v[4].y), QPointF(v[5].x + 0.5, v[5].y)),
                        candle);
    }
    const bool rising = direction.value_or(1) >= 0;
    const QColor upper = withAlpha(rising ? SkinMgr::KLineRed() : SkinMgr::KLineGreen(), 30);
    const QColor lower = withAlpha(rising ? SkinMgr::KLineGreen() : SkinMgr::KLineRed(), 30);
    // Corner 1 is at the end column and corners 2 and 3 at the start column, so each diagonal
    // spans the full width of the box. A path that ends lower swaps the two colours.
    canvas.fillRect(QRectF(plPoints[1].pos, plPoints[2].pos).normalized(), upper);
    canvas.fillRect(QRectF(plPoints[1].pos, plPoints[3].pos).normalized(), lower);
    // Lines are numbered in drawing order: the entry line is 2 when a result line precedes it and
    // 1 otherwise.
    int tag = 1;
    if (hasResult && resultPos.size() == 2) {
        const bool exitAbove = resultPos[1].y() < resultPos[0].y();
        canvas.fillRect(QRectF(resultPos[0], resultPos[1]).normalized(), exitAbove ? lower : upper);
        QPen grey(QColor(0x99, 0x99, 0x99));
        grey.setWidthF(lineWeight);
        drawCustomLine(canvas, resultPos[0], resultPos[1], grey, size, false, nullptr, tag++);
    }
    drawCustomLine(canvas, plPoints[0].pos, plPoints[1].pos, linePen(), size, false, nullptr, tag);
    updateText(canvas);
}

// Relies on paintFinished() having checked that there are four corners. With entry 10, high 12 and
// low 9, up is 2, down is 1 and the ratio is 1 / 2 = 0.5.
void DrawToolForecast::updateText(QPainter& canvas) {
    const int d = std::clamp(iDecimal, 0, 8);
    const int d2 = std::max(d - 2, 0);
    const double entry = plPoints[0].price;
    const double up = plPoints[2].price - entry;
    const double down = entry - plPoints[3].price;
    const double mx = (plPoints[0].pos.x() + plPoints[1].pos.x()) / 2;
    const double my = (plPoints[2].pos.y() + plPoints[3].pos.y()) / 2;
    // A path that never rises above its start has up equal to 0, and the fixed text avoids the
    // division by zero.
    const std::string ratio = up == 0 ? "99.999" : fixedText(down / up, 3);
    // Two lines, each centred on its own half of the block.
    drawText(canvas, closeGainCaption() + QString::fromStdString(fixedText(down, d)), {mx, my - 7},
             0);
    drawText(canvas, Own().drawRiskReward() + QString::fromStdString(ratio), {mx, my + 7}, 0);
    const auto level = [&](const QString& label, double v) {
        // Each label joins the price difference, its percentage of the entry and the difference
        // times 100. That last number needs two decimals fewer, which is d2: at d = 2, a
        // difference of 0.12 becomes 12 without decimals.
        return QString::fromStdString(fmt::format("{}{}({}%){}", label.toStdString(),
                                                  fixedText(v, d), fixedText(v / entry * 100, 3),
                                                  fixedText(v * 100, d2)));
    };
    drawText(canvas, level(S().NB_TITLE_0_6(), up), {mx, plPoints[2].pos.y()}, 0);
    drawText(canvas, level(S().targetBit() + ":", down), {mx, plPoints[3].pos.y()}, 0);
    const double x = plPoints[1].pos.x() + 5;
    drawText(canvas, QString::fromStdString(fixedText(plPoints[2].price, d)),
             {x, plPoints[2].pos.y()}, 1);
    drawText(canvas, QString::fromStdString(fixedText(entry, d)), {x, my}, 1);
    drawText(canvas, QString::fromStdString(fixedText(plPoints[3].price, d)),
             {x, plPoints[3].pos.y()}, 1);
}

}  // namespace quillon
