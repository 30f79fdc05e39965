/*
 * Places, edits and paints a trade plan held in four anchors: the entry, the end of the span on
 * the entry line, the upper level and the lower level. addDrawPoint derives the last three from
 * the second placement, while loadPoint restores them as stored. When positions have been updated,
 * getTargetKLine runs scanPlan over the chart's bars and leaves two screen points in resultPos,
 * which paint shades if they are there. Long and short plans share all of it; isLong() decides
 * which level is the gain and which colour goes where.
 */
#include "app/UI/DrawTool/draw_tool_position.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {

QString closeGainCaption() {
    return S().closePL().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The inner braces take the precision from the second argument. fmt rejects a negative one, so
// paintTexts clamps its decimals first.
std::string fixedText(double v, int decimals) {
    return fmt::format("{:.{}f}", v, decimals);
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

bool DrawToolLongPos::addDrawPoint(std::int64_t time, double price, bool bTip) {
    if (placedCount >= needCount) return true;
    if (placedCount == 0) {
        newDrawPoint(time, price);
    } else {
        // A copy, because a reference into the vector would dangle if adding points makes it
        // reallocate.
        const DrawPoint p0 = points[0];
        const ChartGeometry g = manager.geometry();
        // Both levels get at least a tenth of the visible price range, so a second placement level
        // with the entry still gives zones with height. With 90 to 110 visible, entry 100 and a
        // placement at 100.5, d is max(0.5, 2) = 2 and the levels are 102 and 98.
        const double d =
            std::max(std::abs(p0.price - price), 0.1 * (g.highestPrice - g.lowestPrice));
        // The end takes the entry's price, not the placed one, which keeps the entry line level.
        // The order of these calls matters: the other methods read index 1 as the end, 2 as the
        // upper level and 3 as the lower.
        newDrawPoint(time, p0.price);
        newDrawPoint(p0.time, p0.price + d);
        newDrawPoint(p0.time, p0.price - d);
    }
    return placeStep(bTip);
}

void DrawToolLongPos::loadPoint(const DrawToolInfo& record) {
    // The four stored anchors as they are; the levels are not derived again.
    points.clear();
    for (const DrawPoint& p : record.points) {
        if (!points.empty() && !points.back().isPlaced) points.pop_back();
        newDrawPointEx(p.time, p.price);
    }
    // Four anchors are present, but the tool counts two placements; setting the count makes
    // addDrawPoint return at once and paint draw the plan.
    placedCount = needCount;
    updateCenterPos();
}

void DrawToolLongPos::moveSelectPoint(std::int64_t time, double price, bool isMoveCenter) {
    if (isMoveCenter) {
        DrawToolBase::moveSelectPoint(time, price, true);
        return;
    }
    if (!selPoint || points.size() < 4) return;
    const double index = manager.getKlineIndex(time);
    switch (*selPoint) {
        case 0:
            // The levels share the entry's time, as each zone is spanned from a level anchor to
            // the end anchor. Only x moves here; the entry price stays.
            for (const std::size_t i : {0, 2, 3})
                points[i].setPosX(time, index);
            break;
        case 1:
            points[1].setPosX(time, index);
            break;
        case 2:
        case 3:
            // A level moves in price only; the time is ignored so that it stays above or below the
            // entry anchor.
            points[*selPoint].setPosY(price);
            break;
        default:
            break;
    }
}

void DrawToolLongPos::onFinishedUpdatePos(bool /*isX*/) {
    getTargetKLine();
}

// The entry bar itself is tested for an exit too, and a bar reaching both levels counts as the
// upper one, since its high is looked at first. With entry 100, upper 105, lower 97 and bars with
// low-high 98-99, 99-101, 101-106, the entry is bar 1 and the exit bar 2 at 105.
std::optional<PlanOutcome> scanPlan(const std::vector<KLineNode>& bars, std::int64_t i0,
                                    std::int64_t i1, double entry, double upper, double lower) {
    if (bars.empty()) return std::nullopt;
    const auto last = static_cast<std::int64_t>(bars.size()) - 1;
    if (i0 > i1) std::swap(i0, i1);
    // A span wholly outside the bars shrinks to the nearest edge bar: 12 to 15 over ten bars
    // becomes 9 to 9.
    i0 = std::clamp<std::int64_t>(i0, 0, last);
    i1 = std::clamp<std::int64_t>(i1, 0, last);
    std::optional<std::int64_t> in;
    for (std::int64_t i = i0; i <= i1 && !in; ++i)
        if (bars[i].fHight >= entry && bars[i].fLow <= entry) in = i;
    if (!in) return std::nullopt;
    PlanOutcome outcome;
    outcome.entryBar = static_cast<std::size_t>(*in);
    for (std::int64_t i = *in; i <= i1; ++i) {
        outcome.exitBar = static_cast<std::size_t>(i);
        if (bars[i].fHight >= upper) {
            outcome.exitPrice = upper;
            break;
        }
        if (bars[i].fLow <= lower) {
            outcome.exitPrice = lower;
            break;
        }
        // Reached only when neither level was hit, so exitPrice is set on each way out of the
        // loop.
        if (i == i1) outcome.exitPrice = bars[i].fClose;
    }
    return outcome;
}

void DrawToolLongPos::getTargetKLine() {
    if (points.size() != 4) return;
    // Cleared before the scan, so that a plan with no entry leaves no old segment for paint to
    // draw.
    resultPos.clear();
    const auto& bars = manager.kLineParse.vtKLineNode;
    const double entry = points[0].price;
    const auto outcome = scanPlan(bars, static_cast<std::int64_t>(points[0].kIndex),
                                  static_cast<std::int64_t>(points[1].kIndex), entry,
                                  points[2].price, points[3].price);
    if (!outcome) return;
    const ChartViewport* view = ChartViewport::of(manager.kLineParse);
    if (!view) return;
    // The bars go back through their times to chart indexes, then to pixels; paint relies on entry
    // first, exit second.
    resultPos = {view->calcPosition(manager.getKlineIndex(bars[outcome->entryBar].iTime), entry),
                 view->calcPosition(manager.getKlineIndex(bars[outcome->exitBar].iTime),
                                    outcome->exitPrice)};
}

bool DrawToolLongPos::checkCustomSel(const QPointF& point) {
    if (points.size() != 4) return false;
    const double left = std::min(points[0].pos.x(), points[1].pos.x());
    const double right = std::max(points[0].pos.x(), points[1].pos.x());
    const double top = std::min(points[2].pos.y(), points[3].pos.y());
    const double bottom = std::max(points[2].pos.y(), points[3].pos.y());
    // Half-open on the right and bottom. The anchors are sorted above, so it holds with the end
    // left of the entry as well.
    return point.x() >= left && point.x() < right && point.y() >= top && point.y() < bottom;
}

void DrawToolLongPos::paint(QPainter& canvas, const QSizeF& size) {
    if (isSelected) paintCenterPoint(canvas);
    if (placedCount >= needCount && isVisible && points.size() == 4) {
        const QColor rise = SkinMgr::KLineRed();
        const QColor fall = SkinMgr::KLineGreen();
        // The level anchor and the end anchor are opposite corners of a zone. For a short plan the
        // colours swap, so the gain side has the rise colour in both kinds.
        canvas.fillRect(QRectF(points[2].pos, points[1].pos).normalized(),
                        withAlpha(isLong() ? rise : fall, 100));
        canvas.fillRect(QRectF(points[3].pos, points[1].pos).normalized(),
                        withAlpha(isLong() ? fall : rise, 100));
        drawCustomLine(canvas, points[0].pos, points[1].pos, linePen(), size);
        if (resultPos.size() == 2) {
            // Screen y grows downwards, so a smaller y is a higher price. A short plan that leaves
            // lower has up false and isLong() false: they match, and it is shaded as a gain.
            const bool up = resultPos[1].y() < resultPos[0].y();
            canvas.fillRect(QRectF(resultPos[0], resultPos[1]).normalized(),
                            withAlpha(up == isLong() ? rise : fall, 80));
            canvas.setPen(QPen(QColor(0x99, 0x99, 0x99), 0));
            canvas.drawLine(resultPos[0], resultPos[1]);
        }
        if (isSelected) paintTexts(canvas);
    }
    if (isSelected) paintCtrlPoint(canvas);
}

void DrawToolLongPos::paintTexts(QPainter& canvas) {
    const int d = std::clamp(manager.decimals(), 0, 8);
    // The third figure is the value times 100, so two decimals fewer show the same digits. With d
    // = 2, entry 100 and a gain of 5 the label ends in "5.00(5.000%)500".
    const int d2 = std::max(d - 2, 0);
    const double e = points[0].price;
    const double up = points[2].price - e;
    const double down = e - points[3].price;
    const double gain = isLong() ? up : down;
    const double risk = isLong() ? down : up;
    const auto line = [&](const QString& label, double v) {
        return fmt::format("{}{}({}%){}", label.toStdString(), fixedText(v, d),
                           fixedText(v / e * 100, 3), fixedText(v * 100, d2));
    };
    const QString result = closeGainCaption() + QString::fromStdString(fixedText(gain, d)) + "\n" +
                           Own().drawRiskReward() +
                           QString::fromStdString(fixedText(gain / risk, 3));
    // Two lines: each centred on its own half.
    const QStringList lines = result.split('\n');
    drawText(canvas, lines[0], centerPos - QPointF(0, 7), 0);
    drawText(canvas, lines[1], centerPos + QPointF(0, 7), 0);
    const double targetY = isLong() ? points[2].pos.y() : points[3].pos.y();
    const double stopY = isLong() ? points[3].pos.y() : points[2].pos.y();
    drawText(canvas, QString::fromStdString(line(S().targetBit() + ":", gain)),
             {centerPos.x(), targetY}, 0);
    drawText(canvas, QString::fromStdString(line(S().NB_TITLE_0_6() + ":", risk)),
             {centerPos.x(), stopY}, 0);
    // The three prices stand 5 pixels right of the end anchor.
    const double x = points[1].pos.x() + 5;
    drawText(canvas, QString::fromStdString(fixedText(points[2].price, d)), {x, points[2].pos.y()},
             1);
    drawText(canvas, QString::fromStdString(fixedText(e, d)), {x, points[1].pos.y()}, 1);
    drawText(canvas, QString::fromStdString(fixedText(points[3].price, d)), {x, points[3].pos.y()},
             1);
}

}  // namespace quillon
