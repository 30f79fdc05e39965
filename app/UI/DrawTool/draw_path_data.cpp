/*
 * Clips a segment to the canvas grown by one pixel and cuts the visible part, or the outline of a
 * rectangle, into dashes. A new segment enters through resetPath and a new canvas size through
 * resetAPos, which sets clipStart and clipEnd before refreshPath turns them into dashedPath. The
 * ends, the last size and isDirty persist between calls, so an unchanged segment on an unchanged
 * canvas needs no new geometry. Infinite points stand for crossings that do not exist and travel
 * through the same fields as real ones.
 */
#include "app/UI/DrawTool/draw_path_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/UI/ChartWindow/dash_path.h"

namespace quillon {
namespace {

constexpr double kEpsilon = 1e-6;

bool nearlyZero(double v) {
    return std::abs(v) < kEpsilon;
}

// One pixel of slack is needed because a crossing on the right or bottom edge fails the half-open
// test of inside, and rounding can push one slightly past an edge. With right() at 101, a crossing
// at x = 101 passes here but not there.
bool insideGrown(const QPointF& p, const QRectF& r) {
    if (DrawPathData::isInfinite(p)) return false;
    return p.x() >= r.left() - 1 && p.x() < r.right() + 1 && p.y() >= r.top() - 1 &&
           p.y() < r.bottom() + 1;
}

bool inside(const QPointF& p, const QRectF& r) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

}  // namespace

QPointF DrawPathData::infinite() {
    return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
}

bool DrawPathData::isInfinite(const QPointF& p) {
    return std::isinf(p.x()) || std::isinf(p.y());
}

DrawPathData DrawPathData::asset(QPointF start, QPointF end, bool dotted,
                                 std::optional<QSizeF> size) {
    DrawPathData d;
    d.startPos = start;
    d.endPos = end;
    d.isDotted = dotted;
    d.refreshPP(size);
    return d;
}

DrawPathData DrawPathData::rect(QRectF rect, bool dotted) {
    DrawPathData d;
    d.rectValue = rect;
    d.isRectMode = true;
    // Infinite ends differ from a finite segment, so a later resetPath with real ends sees a
    // change and leaves rectangle mode.
    d.startPos = infinite();
    d.endPos = infinite();
    d.isDotted = dotted;
    d.refreshPath();
    return d;
}

void DrawPathData::resetPath(QPointF start, QPointF end, bool enforce, std::optional<QSizeF> size) {
    if (start != startPos || end != endPos) {
        startPos = start;
        endPos = end;
        isRectMode = false;
        isDirty = true;
    } else if (!enforce) {
        // Returns even when size differs from lastSize, so a caller with a canvas size must still
        // call resetAPos afterwards, as drawCustomLine does.
        return;
    }
    refreshPP(size, enforce);
}

void DrawPathData::resetRectPath(QRectF r, bool enforce) {
    if (r != rectValue) {
        rectValue = r;
        isRectMode = true;
        isDirty = true;
        refreshPath(enforce);
    } else if (enforce) {
        refreshPath(enforce);
    }
}

void DrawPathData::refreshPP(std::optional<QSizeF> size, bool isEnforce) {
    if (!size)
        refreshPath(isEnforce);
    else
        resetAPos(*size, isEnforce);
}

bool DrawPathData::resetAPos(QSizeF size, bool isEnforce) {
    // A change of style forces the work even for an unchanged segment, or it never shows.
    if (!isEnforce && !isDirty && lastSize == size) return false;
    isDirty = false;
    lastSize = size;
    const QRectF grown(QPointF(-1, -1), QPointF(size.width() + 1, size.height() + 1));
    const bool startIn = inside(startPos, grown);
    const bool endIn = inside(endPos, grown);
    if (startIn) clipStart = startPos;
    if (endIn) clipEnd = endPos;
    if (!(startIn && endIn)) {
        // The default addEnd pads the result to four entries, so x[0] and x[1] exist even when the
        // segment misses the canvas.
        const auto x = getIntersectionByRect(startPos, endPos, grown);
        const auto finite = [](const QPointF& p) { return !isInfinite(p); };
        // A start lying on the edge is itself the first crossing, so the exit is x[1]. A start
        // further inside normally gives one crossing, the exit, in x[0].
        if (startIn) {
            clipEnd = finite(x[1]) ? x[1] : finite(x[0]) ? x[0] : endPos;
        } else if (endIn) {
            clipStart = finite(x[0]) ? x[0] : startPos;
        } else if (isExtend) {
            clipStart = finite(x[0]) ? x[0] : startPos;
            clipEnd = finite(x[1]) ? x[1] : endPos;
        } else {
            // Without a crossing both clips become infinite, which refreshPath and drawCustomLine
            // take as nothing to paint.
            clipStart = x[0];
            clipEnd = x[1];
        }
    }
    refreshPath(isEnforce);
    return true;
}

void DrawPathData::refreshPath(bool isEnforce) {
    // Solid shapes skip the dashing and may keep an outdated dashedPath. Whoever switches isDotted
    // on must therefore pass isEnforce, or the old dashes would show.
    if (!isEnforce && !isDotted) return;
    QPainterPath path;
    if (isRectMode) {
        path.moveTo(rectValue.topLeft());
        path.lineTo(rectValue.topRight());
        path.lineTo(rectValue.bottomRight());
        path.lineTo(rectValue.bottomLeft());
        path.lineTo(rectValue.topLeft());
    } else {
        if (clipStart && clipEnd && isInfinite(*clipStart) && isInfinite(*clipEnd)) {
            dashedPath.reset();
            return;
        }
        const QPointF a = clipStart.value_or(startPos);
        const QPointF b = clipEnd.value_or(endPos);
        if (isInfinite(a) || isInfinite(b)) {
            // Touches the grown canvas in one corner only: nothing worth a dash.
            dashedPath.reset();
            return;
        }
        path.moveTo(a);
        path.lineTo(b);
    }
    dashedPath = DashPath::dashPath(path, CircularIntervalList({5.0, 5.0}));
}

// Solves the two line equations and then rejects a solution outside either segment. For
// (0,0)-(10,10) against (5,0)-(5,10), a = 10, b = 10, dx = 0 and dy = -10, so d = 100 and the
// result is (5,5). Segments of no length and parallel ones return the infinite point before the
// division.
QPointF DrawPathData::getIntersection(QPointF p1, QPointF p2, QPointF p3, QPointF p4) {
    const double a = p2.y() - p1.y();
    const double b = p2.x() - p1.x();
    const double dx = p3.x() - p4.x();
    const double dy = p3.y() - p4.y();
    if (nearlyZero(std::abs(a) + std::abs(b)) ||
        nearlyZero(std::abs(p4.y() - p3.y()) + std::abs(p4.x() - p3.x())))
        return infinite();
    const double d = a * dx - b * dy;
    if (nearlyZero(d)) return infinite();
    const double x = (b * dx * (p3.y() - p1.y()) - p3.x() * b * dy + p1.x() * a * dx) / d;
    const double y =
        (a * dy * (p3.x() - p1.x()) - p3.y() * a * dx + p1.y() * b * dy) / (b * dy - a * dx);
    // Each product is negative between the two ends and positive beyond them. The tolerance keeps
    // crossings exactly at an end, and horizontal or vertical segments, where a factor is zero up
    // to rounding.
    if ((x - p1.x()) * (x - p2.x()) > kEpsilon || (y - p1.y()) * (y - p2.y()) > kEpsilon ||
        (x - p3.x()) * (x - p4.x()) > kEpsilon || (y - p3.y()) * (y - p4.y()) > kEpsilon)
        return infinite();
    return {x, y};
}

std::vector<QPointF> DrawPathData::getIntersectionByRect(QPointF a, QPointF b, const QRectF& r,
                                                         bool addEnd) {
    const QPointF lb(r.left(), r.bottom());
    const QPointF lt(r.left(), r.top());
    const QPointF rb(r.right(), r.bottom());
    const QPointF rt(r.right(), r.top());
    std::vector<QPointF> found{getIntersection(a, b, lb, lt), getIntersection(a, b, lb, rb),
                               getIntersection(a, b, lt, rt), getIntersection(a, b, rb, rt)};
    const auto compare = [&](const QPointF& p, const QPointF& q) {
        const bool pi = isInfinite(p);
        const bool qi = isInfinite(q);
        if (pi && qi) return 0;
        if (qi) return -1;
        if (pi) return 1;
        if (nearlyZero(p.x() - q.x()) && nearlyZero(p.y() - q.y())) return 0;
        // p comes first when the step from p to q has the same direction on both axes as the step
        // from a to b.
        return ((p.x() > q.x()) == (a.x() > b.x()) && (p.y() > q.y()) == (a.y() > b.y())) ? -1 : 1;
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const QPointF& p, const QPointF& q) { return compare(p, q) < 0; });
    std::vector<QPointF> kept;
    for (const QPointF& p : found)
        if (insideGrown(p, r)) kept.push_back(p);
    while (addEnd && kept.size() < 4)
        kept.push_back(infinite());
    return kept;
}

}  // namespace quillon
