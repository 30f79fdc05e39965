/*
 * Draws a fan of nine rays from anchor 0 and tints the eight bands between neighbouring rays.
 * paint() turns the two anchors into far points, derives isOriginOut, isSortByX and isForward from
 * them, and only then calls resetPos(), which reads those flags to cut a ray to the canvas. The
 * cut ends gather in rayStarts and rayEnds in ray order, so the lines and bands that follow can
 * share one index.
 */
#include "app/UI/DrawTool/draw_tool_gann.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/UI/DrawTool/draw_path_data.h"
#include "app/UI/DrawTool/draw_tool_fib.h"

namespace quillon {
namespace {

constexpr double kEps = 1e-6;
constexpr double kReach = 9999;
// Rays 0 to 3 shrink the horizontal part of the anchor vector, rays 5 to 8 the vertical part. For
// a vector of (80, 40), ray 0 passes through (10, 40) and ray 8 through (80, 5), measured from the
// origin. The order runs by angle, which the bands between neighbours rely on.
const std::array<double, 9> kProportion{0.125, 0.25,     0.333333, 0.5,  1.0,
                                        0.5,   0.333333, 0.25,     0.125};
const std::array<const char*, 9> kLabel{"1/8", "1/4", "1/3", "1/2", "1/1",
                                        "1/2", "1/3", "1/4", "1/8"};

QPointF normalized(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length < 1e-7 ? v : v / length;
}

bool near(double a, double b) {
    return std::abs(a - b) < kEps;
}

// The canvas corner where a point on a side edge and a point on the top or bottom edge meet.
std::optional<QPointF> corner(QPointF side, QPointF flat, const QRectF& r) {
    // Also the case of two rays starting at the same inside origin: the band needs no extra vertex
    // there.
    if (std::abs(side.y() - flat.y()) < kEps) return std::nullopt;
    if (near(side.x(), r.left()) && near(flat.y(), r.bottom()))
        return QPointF(r.left(), r.bottom());
    if (near(side.x(), r.right()) && near(flat.y(), r.bottom()))
        return QPointF(r.right(), r.bottom());
    if (near(side.x(), r.right()) && near(flat.y(), r.top())) return QPointF(r.right(), r.top());
    if (near(side.x(), r.left()) && near(flat.y(), r.top())) return QPointF(r.left(), r.top());
    return std::nullopt;
}

}  // namespace

int DrawToolGannFan::resetPos(QPointF origin, QPointF far, const QRectF& r) {
    auto crossings = DrawPathData::getIntersectionByRect(origin, far, r);
    std::stable_sort(crossings.begin(), crossings.end(),
                     [this](const QPointF& a, const QPointF& b) {
                         const bool ai = DrawPathData::isInfinite(a);
                         const bool bi = DrawPathData::isInfinite(b);
                         // Missing crossings sort last, so a single real one is found at index 0.
                         if (ai || bi) return !ai && bi;
                         return isSortByX ? a.x() < b.x() : a.y() < b.y();
                     });
    const auto pick = [](const QPointF& p, const QPointF& fallback) {
        return DrawPathData::isInfinite(p) ? fallback : p;
    };
    QPointF start;
    QPointF end;
    // With the origin outside, the segment runs between the two crossings. For an origin at x =
    // -50 and a level ray to the right over a canvas 800 wide, it starts at 0 and ends at 800.
    // With the origin inside, only the far end is cut.
    if (isOriginOut) {
        start = isForward ? pick(crossings[0], origin) : pick(crossings[1], origin);
        end = isForward ? pick(crossings[1], far) : pick(crossings[0], far);
    } else {
        start = origin;
        end = isForward ? pick(crossings[1], far) : pick(crossings[0], far);
    }
    rayStarts.push_back(start);
    rayEnds.push_back(end);
    return static_cast<int>(rayStarts.size()) - 1;
}

void DrawToolGannFan::paint(QPainter& canvas, const QSizeF& size) {
    rayStarts.clear();
    rayEnds.clear();
    if (hasTwoPoints() && isVisible) {
        const QPointF o = points[0].pos;
        const QPointF a1 = points[1].pos;
        const double dx = a1.x() - o.x();
        const double dy = a1.y() - o.y();
        std::array<QPointF, 9> far{};
        std::array<QPointF, 9> labels{};
        for (int j = 0; j < 9; ++j) {
            QPointF direction;
            if (j < 4)
                direction = QPointF(o.x() + dx * kProportion[j], a1.y());
            else if (j > 4)
                direction = QPointF(a1.x(), o.y() + dy * kProportion[j]);
            // Ray 4 multiplies the raw anchor vector; the others are first brought to unit length
            // and reach kReach units.
            far[j] = j == 4 ? o + (a1 - o) * kReach : o + normalized(direction - o) * kReach;
            labels[j] = j == 4 ? a1 + QPointF(10, 10) : direction;
        }
        const QRectF r(QPointF(0, 0), size);
        isOriginOut =
            !(o.x() >= r.left() && o.x() < r.right() && o.y() >= r.top() && o.y() < r.bottom());
        // Anchors at the same x make the rays vertical. Their crossings then share one x, so only
        // y can order them.
        isSortByX = !std::all_of(far.begin(), far.begin() + 7,
                                 [&](const QPointF& f) { return near(f.x(), o.x()); });
        isForward = isSortByX ? (far[6].x() >= o.x() ? 1 : 0) : (far[6].y() >= o.y() ? 1 : 0);
        for (int j = 0; j < 9; ++j)
            resetPos(o, far[j], r);
        for (int j = 0; j < 9; ++j)
            drawCustomLine(canvas, rayStarts[j], rayEnds[j], linePen(), size, false, nullptr,
                           j + 1);
        for (int k = 0; k < 8; ++k) {
            QPainterPath band;
            band.moveTo(rayStarts[k]);
            band.lineTo(rayEnds[k]);
            // Neighbouring rays may leave through different edges; without the corner the band
            // would cut across it.
            if (auto c = corner(rayEnds[k + 1], rayEnds[k], r)) band.lineTo(*c);
            band.lineTo(rayEnds[k + 1]);
            band.lineTo(rayStarts[k + 1]);
            if (auto c = corner(rayStarts[k], rayStarts[k + 1], r)) band.lineTo(*c);
            band.closeSubpath();
            QColor fill = DrawToolLevels::levelPalette()[static_cast<std::size_t>(k)];
            fill.setAlpha(60);
            canvas.fillPath(band, fill);
        }
        for (int j = 0; j < 9; ++j)
            drawText(canvas, kLabel[j], labels[j], 0);
    }
    paintHandles(canvas);
}

}  // namespace quillon
