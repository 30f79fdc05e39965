/*
 * Paints and hit-tests the plain shapes: rectangles, full-width and full-height lines, the ray and
 * the arrow. DrawToolRect gives the two-anchor kinds their span, handles and default tests. The
 * two line kinds work from centerPos alone and replace the selection test with a band around the
 * line. The ray is cut to the canvas by intersecting a long segment with the canvas rectangle.
 */
#include "app/UI/DrawTool/draw_tool_shapes.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/PCData/skin_mgr.h"
#include "app/UI/DrawTool/draw_tool_manager.h"

namespace quillon {
namespace {

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// A zero vector stays null instead of being divided by its length; the ray's hit test relies on
// that.
QPointF unit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length == 0 ? QPointF() : v / length;
}

}  // namespace

// ---- Rectangle ----

QRectF DrawToolRect::spanned() const {
    // Not normalized: width or height is negative when the second anchor is to the left or above,
    // so painters normalize it. It indexes both anchors unchecked, so call it only after
    // hasTwoPoints().
    return QRectF(points[0].pos, points[1].pos);
}

void DrawToolRect::paintHandles(QPainter& canvas) {
    if (!isSelected) return;
    paintCtrlPoint(canvas);
    paintCenterPoint(canvas);
}

void DrawToolRect::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (!hasTwoPoints() || !isVisible) {
        paintHandles(canvas);
        return;
    }
    const QRectF r = spanned().normalized();
    canvas.fillRect(r, withAlpha(SkinMgr::Orange(), 25));
    drawCustomRect(canvas, r, linePen());
    paintHandles(canvas);
}

bool DrawToolRect::checkCustomSel(const QPointF& point) {
    if (!hasTwoPoints()) return false;
    const QPointF p0 = points[0].pos;
    const QPointF p1 = points[1].pos;
    // The corners go round the outline; listed in another order the polygon would cross itself.
    const std::array<QPointF, 4> corners{p0, QPointF(p1.x(), p0.y()), p1, QPointF(p0.x(), p1.y())};
    return isPointInPoly(corners, point);
}

bool DrawToolRect::checkVisible(const QSizeF& size) {
    if (!DrawToolBase::checkVisible(size)) return false;
    if (!hasTwoPoints()) return true;
    const QRectF r = spanned().normalized();
    // Strict comparisons: a rectangle that merely touches the canvas edge counts as outside.
    return r.right() > 0 && r.left() < size.width() && r.bottom() > 0 && r.top() < size.height();
}

void DrawToolNoSideRect::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (hasTwoPoints() && isVisible) canvas.fillRect(spanned().normalized(), withAlpha(color, 100));
    paintHandles(canvas);
}

// ---- Horizontal and vertical lines ----

void DrawToolHorizontalLine::grab(const QPointF& point) {
    // The line is held by its centre and the anchor selection is dropped, so a drag takes the line
    // as a whole.
    isSelected = true;
    setSelCenter(true, point);
    selPoint.reset();
}

void DrawToolHorizontalLine::paint(QPainter& canvas, const QSizeF& size) {
    if (isFinished() && isVisible) {
        const double y = centerPos.y();
        drawCustomLine(canvas, QPointF(0, y), QPointF(size.width(), y), linePen(), size);
        // The price is read back from the pixel height, so the label matches the line where it is
        // drawn.
        const QString label =
            QString::number(manager.priceAtY(y), 'f', std::clamp(manager.decimals(), 0, 8));
        const double axis = manager.geometry().priceAxisWidth;
        drawText(canvas, label, QPointF(size.width() - axis - 5, y), 2, color);
    }
    if (isSelected) paintCenterPoint(canvas);
}

bool DrawToolHorizontalLine::checkForSelect(const QPointF& point) {
    // A band of less than 20 pixels on either side: a line at y = 100 is grabbed from 81 to 119 in
    // whole pixels.
    if (std::abs(centerPos.y() - point.y()) >= 20) return false;
    grab(point);
    return true;
}

bool DrawToolHorizontalLine::checkVisible(const QSizeF& size) {
    return centerPos.y() >= 0 && centerPos.y() <= size.height() && DrawToolBase::checkVisible(size);
}

void DrawToolVerticalLine::paint(QPainter& canvas, const QSizeF& size) {
    if (isFinished() && isVisible) {
        const double x = centerPos.x();
        drawCustomLine(canvas, QPointF(x, 0), QPointF(x, size.height()), linePen(), size);
    }
    if (isSelected) paintCenterPoint(canvas);
}

bool DrawToolVerticalLine::checkForSelect(const QPointF& point) {
    // The same band across x; an unfinished line cannot be grabbed.
    if (!isFinished() || std::abs(centerPos.x() - point.x()) >= 20) return false;
    grab(point);
    return true;
}

bool DrawToolVerticalLine::checkVisible(const QSizeF& size) {
    return centerPos.x() >= 0 && centerPos.x() <= size.width() && DrawToolBase::checkVisible(size);
}

// ---- Ray ----

QPointF DrawToolRay::farPoint(QPointF p0, QPointF p1, const QSizeF& size) {
    // Coinciding points have no direction, and the result is then p0 itself. On an 800 by 600
    // canvas, from (0,0) through (3,4), the reach is 2800 + 0 + 5 + 1 = 2806 and the far point
    // (1683.6, 2244.8).
    const QPointF direction = unit(p1 - p0);
    // Beyond the canvas's diagonal from anywhere on it, and beyond it from an off-canvas start.
    const double reach = 2 * (size.width() + size.height()) + std::hypot(p0.x(), p0.y()) +
                         std::hypot(p1.x() - p0.x(), p1.y() - p0.y()) + 1;
    return p0 + direction * reach;
}

void DrawToolRay::paint(QPainter& canvas, const QSizeF& size) {
    if (isFinished() && isVisible && hasTwoPoints()) {
        const QPointF p0 = points[0].pos;
        const QPointF p1 = points[1].pos;
        // Without a direction there is no ray, only the handles.
        if (p0 == p1) {
            paintHandles(canvas);
            return;
        }
        const QRectF c(QPointF(0, 0), size);
        const auto crossings =
            DrawPathData::getIntersectionByRect(p0, farPoint(p0, p1, size), c, false);
        const bool inside =
            p0.x() >= c.left() && p0.x() < c.right() && p0.y() >= c.top() && p0.y() < c.bottom();
        // The tolerance absorbs rounding in the crossings; on a level ray a crossing a hair below
        // p0 still counts as the same height.
        const auto ge = [](double a, double b) { return a >= b - 1e-6; };
        if (inside) {
            // Takes the crossing on the same side of p0 as p1 on both axes. From (400,300) through
            // (500,300) the crossing (800,300) fits.
            std::optional<QPointF> end;
            for (const QPointF& x : crossings)
                if (ge(p0.x(), x.x()) == ge(p0.x(), p1.x()) &&
                    ge(p0.y(), x.y()) == ge(p0.y(), p1.y()))
                    end = x;
            if (!end) return;
            drawCustomLine(canvas, p0, *end, linePen(), size);
        } else {
            // From outside, the ray shows only if it both enters and leaves the canvas, which
            // takes two crossings.
            if (crossings.size() != 2) return;
            drawCustomLine(canvas, crossings[0], crossings[1], linePen(), size);
        }
    }
    paintHandles(canvas);
}

bool DrawToolRay::checkCustomSel(const QPointF& point) {
    if (!hasTwoPoints()) return false;
    // Both vectors end at the first anchor, so they agree for points on the second anchor's side,
    // also beyond it, and disagree behind the first. The tolerance is one of direction: 0.01 is
    // about 5 pixels at a distance of 500.
    const QPointF u = unit(points[0].pos - points[1].pos);
    const QPointF v = unit(points[0].pos - point);
    if (v.isNull()) return false;
    return std::abs(v.x() - u.x()) <= 0.01 && std::abs(v.y() - u.y()) <= 0.01;
}

// ---- Arrow line ----

void DrawToolArrowLine::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (isFinished() && isVisible && hasTwoPoints()) {
        drawCustomLine(canvas, points[0].pos, points[1].pos, linePen(), std::nullopt);
        // A fresh pen, so the style of linePen() does not carry over to the head.
        canvas.setPen(QPen(color));
        drawTriangle(points[0].pos, points[1].pos, canvas, true);
    }
    paintHandles(canvas);
}

}  // namespace quillon
