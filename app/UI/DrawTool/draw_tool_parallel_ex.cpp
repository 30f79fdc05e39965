/*
 * Builds, edits and paints a channel of two parallel lines with a faint band between them. Two
 * taps place the base line; the third gives only a price, from which the other line and both
 * middle handles are derived. Once complete, the channel holds six points: 0 and 1 on the base
 * line, 2 opposite 1, 3 opposite 0, and 4 and 5 in the middles of the two lines. Dragging, hit
 * testing and painting rely on that order. While the third tap is awaited, pointer moves add
 * points 2 and 3 as a preview, so code that needs the middles checks for six points.
 */
#include "app/UI/DrawTool/draw_tool_parallel_ex.h"

#include <QPainter>
#include <cmath>

#include "app/PCData/skin_mgr.h"
#include "app/UI/DrawTool/draw_tool_manager.h"

namespace quillon {
namespace {

DrawPoint midpoint(const DrawPoint& a, const DrawPoint& b) {
    DrawPoint m;
    m.setPos((a.time + b.time) / 2, (a.price + b.price) * 0.5);
    return m;
}

}  // namespace

bool DrawToolParallelLineEx::addDrawPoint(std::int64_t time, double price, bool bTip) {
    const int before = placedCount;
    if (placedCount < 2) {
        newDrawPoint(time, price);
    } else if (placedCount == 2) {
        // Preview ends left by addMoveDrawPoint go first, so the derived points land at indices 2
        // to 5.
        removeUnusePoint();
        points.resize(2);
        // Taken by value, so the points appended below cannot disturb them.
        const DrawPoint p0 = points[0];
        const DrawPoint p1 = points[1];
        newDrawPointEx(p1.time, price);
        // Point 3 keeps the base line's slope. With base prices 10 and 12 and a tap at 15, point 2
        // is 15 and point 3 is 10 + 15 - 12 = 13; the middles then come to 11 and 14.
        newDrawPointEx(p0.time, p0.price + price - p1.price);
        const DrawPoint m4 = midpoint(points[1], points[0]);
        newDrawPointEx(m4.time, m4.price);
        const DrawPoint m5 = midpoint(points[2], points[3]);
        newDrawPointEx(m5.time, m5.price);
    }
    if (before < 3)
        placeStep(bTip && before < 3);
    else
        ++placedCount;
    // True tells the caller that the channel has its three taps.
    return placedCount >= 3;
}

bool DrawToolParallelLineEx::addMoveDrawPoint(std::int64_t /*time*/, double price) {
    if (placedCount == 2) {
        // The preview is rebuilt from the two placed points on each move, so old preview ends must
        // go before new ones are added.
        removeUnusePoint();
        const DrawPoint p0 = points[0];
        const DrawPoint p1 = points[1];
        newDrawPointEx(p1.time, price);
        // Marked as not placed, which sets the preview ends apart from the tapped points.
        points.back().isPlaced = false;
        newDrawPointEx(p0.time, p0.price + price - p1.price);
        points.back().isPlaced = false;
    }
    updatePointKIndex();
    return true;
}

// Points 4 and 5 have no position of their own; they are worked out again from the line ends after
// a drag, bar index included.
void DrawToolParallelLineEx::resetMiddles() {
    if (points.size() < 6) return;
    const DrawPoint m4 = midpoint(points[1], points[0]);
    const DrawPoint m5 = midpoint(points[2], points[3]);
    points[4].setPos(m4.time, m4.price);
    points[4].kIndex = manager.getKlineIndex(m4.time);
    points[5].setPos(m5.time, m5.price);
    points[5].kIndex = manager.getKlineIndex(m5.time);
}

void DrawToolParallelLineEx::moveSelectPoint(std::int64_t time, double price,
                                             bool /*isMoveCenter*/) {
    if (!selPoint || *selPoint >= points.size() || points.size() < 6) return;
    const DrawPoint& sel = points[*selPoint];
    // Both differences are taken before any shift, because sel refers to a point that the shifts
    // below change.
    const std::int64_t dt = time - sel.time;
    const double dp = price - sel.price;
    const auto shift = [&](std::size_t i, bool moveTime) {
        points[i].price += dp;
        if (moveTime) {
            points[i].time += dt;
            points[i].kIndex = manager.getKlineIndex(points[i].time);
        }
    };
    switch (*selPoint) {
        // Points 0 and 3 are the same end of the two lines. Moving them by the same amount keeps
        // the lines parallel and their price gap unchanged: dragging point 3 from 13 to 14 also
        // lifts point 0 from 10 to 11.
        case 0:
        case 3:
            shift(0, true);
            shift(3, true);
            break;
        case 1:
        case 2:
            shift(1, true);
            shift(2, true);
            break;
        // A middle handle moves its own line in price only, which changes the width of the channel
        // but neither its slope nor its times.
        case 4:
            shift(0, false);
            shift(1, false);
            shift(4, false);
            break;
        case 5:
            shift(2, false);
            shift(3, false);
            shift(5, false);
            break;
        default:
            break;
    }
    resetMiddles();
}

void DrawToolParallelLineEx::finish() {
    isFinish = true;
    DrawToolBase::finish();
    // Last: deselecting deletes a channel with too few points.
    manager.switchSelDrawTool(nullptr);
}

void DrawToolParallelLineEx::updatePosX(double firstX, double spacing) {
    for (DrawPoint& p : points)
        p.updatePosX(firstX, spacing);
    // The middle handles take the pixel mean of their line's ends, so they sit halfway along it on
    // screen whatever bar their own time falls on.
    if (placedCount >= 3 && points.size() >= 6) {
        points[4].resetPosX((points[0].pos.x() + points[1].pos.x()) / 2);
        points[5].resetPosX((points[2].pos.x() + points[3].pos.x()) / 2);
    }
}

void DrawToolParallelLineEx::updateCenterPos() {
    if (placedCount < 3 || points.size() < 3) return;
    // Points 0 and 2 are opposite corners, so the mean of their heights is the height of the
    // parallelogram's centre.
    centerPos = QPointF((points[0].pos.x() + points[1].pos.x()) / 2,
                        (points[0].pos.y() + points[2].pos.y()) / 2);
}

// In this order the points walk round the outline without crossing it. Callers must make sure
// there are at least four.
std::array<QPointF, 4> DrawToolParallelLineEx::quad() const {
    return {points[0].pos, points[1].pos, points[2].pos, points[3].pos};
}

bool DrawToolParallelLineEx::checkCustomSel(const QPointF& point) {
    return points.size() >= 4 && isPointInPoly(quad(), point);
}

bool DrawToolParallelLineEx::checkVisible(const QSizeF& size) {
    if (points.size() == 2) {
        const double r = std::hypot(points[0].pos.x() - points[1].pos.x(),
                                    points[0].pos.y() - points[1].pos.y()) /
                         2;
        if (centerPos.x() + r < 0 || centerPos.x() - r > size.width() || centerPos.y() + r < 0 ||
            centerPos.y() - r > size.height())
            return false;
    }
    return DrawToolBase::checkVisible(size);
}

std::array<QPointF, 4> DrawToolParallelLineEx::getDrawLinePos(const QSizeF& size) const {
    const std::array<QPointF, 4> corners{QPointF(0, 0), QPointF(0, size.height()),
                                         QPointF(size.width(), size.height()),
                                         QPointF(size.width(), 0)};
    // A corner keeps its slot even when it lies outside, so paint can name corners by index.
    std::array<QPointF, 4> out{};
    const auto q = quad();
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = isPointInPoly(q, corners[i]) ? corners[i] : DrawPathData::infinite();
    return out;
}

void DrawToolParallelLineEx::drawDi(QPainter& canvas, const std::vector<QPointF>& polygon) {
    if (polygon.size() < 3) return;
    QPainterPath path;
    path.moveTo(polygon[0]);
    for (std::size_t i = 1; i < polygon.size(); ++i)
        path.lineTo(polygon[i]);
    path.closeSubpath();
    QColor fill = SkinMgr::Orange();
    fill.setAlpha(25);
    // Filled either way: a dashed outline in the faint fill colour leaves no band to see.
    canvas.fillPath(path, fill);
}

void DrawToolParallelLineEx::paint(QPainter& canvas, const QSizeF& size) {
    if (isVisible && points.size() >= 2) {
        std::vector<QPointF> baseEnds;
        drawCustomLine(canvas, points[0].pos, points[1].pos, linePen(), size, false, &baseEnds, 1);
        // isDrawn is copied after each line because the next drawCustomLine call reports through
        // the same member.
        const bool baseDrawn = isDrawn;
        if (points.size() >= 4) {
            // Worked out from the four ends rather than read from points 4 and 5, which do not
            // exist during the preview.
            const QPointF m0(points[0].pos.x(), (points[0].pos.y() + points[3].pos.y()) / 2);
            const QPointF m1(points[1].pos.x(), (points[1].pos.y() + points[2].pos.y()) / 2);
            drawCustomLine(canvas, m0, m1, linePen(), size, true, nullptr, 2);
            const bool middleDrawn = isDrawn;
            std::vector<QPointF> otherEnds;
            drawCustomLine(canvas, points[2].pos, points[3].pos, linePen(), size, false, &otherEnds,
                           3);
            const bool otherDrawn = isDrawn;
            const double baseLow = std::max(points[0].pos.y(), points[1].pos.y());
            const double otherLow = std::max(points[2].pos.y(), points[3].pos.y());
            // Screen y grows downwards, so the line with the larger y is the lower one; either
            // line may be it, depending on where the third tap fell.
            const bool baseIsLower = baseLow >= otherLow;
            const bool lowerDrawn = baseIsLower ? baseDrawn : otherDrawn;
            const bool upperDrawn = baseIsLower ? otherDrawn : baseDrawn;
            const auto& lowerEnds = baseIsLower ? baseEnds : otherEnds;
            const auto& upperEnds = baseIsLower ? otherEnds : baseEnds;
            const auto corners = getDrawLinePos(size);
            // Keeps the requested order and drops the corners outside the channel.
            const auto inside = [&](std::initializer_list<int> order) {
                std::vector<QPointF> out;
                for (const int i : order)
                    if (!DrawPathData::isInfinite(corners[static_cast<std::size_t>(i)]))
                        out.push_back(corners[static_cast<std::size_t>(i)]);
                return out;
            };
            std::vector<QPointF> polygon;
            const auto lineThenCorners = [&](const std::vector<QPointF>& ends, bool upper) {
                // Ends are sorted left to right; the right end first.
                const QPointF right = ends[1];
                const QPointF left = ends[0];
                polygon = {right, left};
                // The slope decides which corner follows the left end, so that the outline does
                // not cross itself. On an 800 x 600 canvas, an upper line from (0, 100) to (800,
                // 300) with both bottom corners in the band gives (800, 300), (0, 100), (0, 600),
                // (800, 600).
                const bool rightLower = right.y() > left.y();
                std::vector<QPointF> rest;
                if (upper)
                    rest = rightLower ? inside({0, 1, 2, 3}) : inside({1, 2, 3, 0});
                else
                    rest = rightLower ? inside({0, 3, 2, 1}) : inside({1, 0, 3, 2});
                polygon.insert(polygon.end(), rest.begin(), rest.end());
            };
            // With enough lines in view the whole parallelogram is filled, and the canvas clips
            // what lies outside.
            if ((lowerDrawn && upperDrawn) || ((lowerDrawn || upperDrawn) && middleDrawn)) {
                polygon = {points[0].pos, points[1].pos, points[2].pos, points[3].pos};
            } else if (!lowerDrawn && !upperDrawn) {
                // With just the middle line in view, the canvas corners inside the channel outline
                // the band.
                if (middleDrawn) polygon = inside({0, 1, 2, 3});
            } else if (upperDrawn && upperEnds.size() == 2) {
                lineThenCorners(upperEnds, true);
            } else if (lowerDrawn && lowerEnds.size() == 2) {
                lineThenCorners(lowerEnds, false);
            }
            drawDi(canvas, polygon);
        }
    }
    if (isSelected) {
        paintCtrlPoint(canvas);
        paintCenterPoint(canvas);
    }
}

}  // namespace quillon
