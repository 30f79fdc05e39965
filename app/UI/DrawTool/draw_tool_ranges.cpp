/*
 * Paints the measuring rectangles with their arrows and labels, and the circle or ellipse. The
 * range kinds differ from the plain rectangle in painting alone, and the combined one borrows the
 * text builders of the other two. The circle keeps its half-axes in halfAxes, x along the line
 * through the first two anchors and y across it, and onFinishedUpdatePos places the third anchor
 * from them. In a stored record that anchor's price is the ratio y/x instead of a price, so
 * loadFromSave, onFinishedUpdatePos and saveToFile have to agree on it.
 */
#include "app/UI/DrawTool/draw_tool_ranges.h"

#include <QPainter>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/DrawTool/draw_tool_manager.h"

namespace quillon {
namespace {

QColor areaFill() {
    QColor c = SkinMgr::Orange();
    c.setAlpha(25);
    return c;
}

void arrow(QPainter& canvas, const QColor& color, QPointF from, QPointF to) {
    // Width 0 is a cosmetic pen in Qt: one pixel wide under any transform.
    canvas.setPen(QPen(color, 0));
    DrawToolBase::drawLineTriangle(from, to, canvas, true);
}

// Drops zeros after the point, then a point left bare: 12.50 gives "12.5" and 3.00 gives "3". Text
// without a point is left alone, or 100 would lose its zeros. A tiny negative such as -0.001 at
// two decimals shrinks to "-0" and is shown as "0".
std::string trimmed(double value, int decimals) {
    std::string text = fmt::format("{:.{}f}", value, std::clamp(decimals, 0, 8));
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

}  // namespace

// ---- Date range ----

std::string DrawToolDataRange::timeText(double kIndex0, double kIndex1, std::int64_t time0,
                                        std::int64_t time1) {
    // Differences are absolute, so the order of the anchors does not matter, and a fraction of a
    // bar is cut off. The times are in seconds: a span of 190800 is 2 days with 18000 left, which
    // is 5 hours, hence "2d 5h".
    const auto bars = static_cast<std::int64_t>(std::abs(kIndex0 - kIndex1));
    const std::int64_t span = std::abs(time0 - time1);
    const std::int64_t days = span / 86400;
    const std::int64_t rest = span % 86400;
    const std::int64_t hours = rest / 3600;
    const std::int64_t minutes = (rest % 3600) / 60;
    // Leftover seconds are dropped; the empty text tells the painters to draw no label.
    if (days < 1 && hours < 1 && minutes < 1) return {};
    std::string text = fmt::format("{} bars, ", bars);
    std::vector<std::string> parts;
    if (days >= 1) parts.push_back(fmt::format("{}d", days));
    if (hours >= 1) parts.push_back(fmt::format("{}h", hours));
    if (minutes >= 1) parts.push_back(fmt::format("{}m", minutes));
    // Zero units were not added, so a day and five minutes reads "1d 5m"; the space goes before
    // each part but the first.
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? " " : "") + parts[i];
    return text;
}

void DrawToolDataRange::paint(QPainter& canvas, const QSizeF& size) {
    if (hasTwoPoints() && isVisible) {
        const QPointF p0 = points[0].pos;
        const QPointF p1 = points[1].pos;
        canvas.fillRect(spanned().normalized(), areaFill());
        // The arrow runs at half height from the first anchor to the second, between the two
        // upright borders.
        const double ym = (p0.y() + p1.y()) / 2;
        arrow(canvas, color, {p0.x(), ym}, {p1.x(), ym});
        drawCustomLine(canvas, p0, {p0.x(), p1.y()}, linePen(), size);
        drawCustomLine(canvas, {p1.x(), p0.y()}, p1, linePen(), size);
        const std::string label =
            timeText(points[0].kIndex, points[1].kIndex, points[0].time, points[1].time);
        if (!label.empty())
            drawText(canvas, QString::fromStdString(label),
                     {centerPos.x(), std::max(p0.y(), p1.y()) + 6}, 0);
    }
    paintHandles(canvas);
}

// ---- Price range ----

DrawToolPriceRange::DrawToolPriceRange(DrawToolManager& manager, DrawingType type)
    : DrawToolRect(manager, type), iDecimal(manager.decimals()) {}

std::string DrawToolPriceRange::priceText(double price0, double price1, int decimals) {
    // The percentage is relative to the first anchor, so direction counts: 100 to 97.5 gives
    // "-2.5(-2.50%)", while 97.5 to 100 gives "2.5(2.56%)". Only the difference loses its trailing
    // zeros.
    const double diff = price1 - price0;
    return fmt::format("{}({:.2f}%)", trimmed(diff, decimals), diff / price0 * 100);
}

void DrawToolPriceRange::paint(QPainter& canvas, const QSizeF& size) {
    if (hasTwoPoints() && isVisible) {
        const QPointF p0 = points[0].pos;
        const QPointF p1 = points[1].pos;
        canvas.fillRect(spanned().normalized(), areaFill());
        const double xm = (p0.x() + p1.x()) / 2;
        arrow(canvas, color, {xm, p0.y()}, {xm, p1.y()});
        drawCustomLine(canvas, p0, {p1.x(), p0.y()}, linePen(), size);
        drawCustomLine(canvas, {p0.x(), p1.y()}, p1, linePen(), size);
        // The larger y is the lower edge on screen; the line's weight is added so that a thick
        // border does not run into the text.
        drawText(canvas,
                 QString::fromStdString(priceText(points[0].price, points[1].price, iDecimal)),
                 {centerPos.x(), std::max(p0.y(), p1.y()) + lineWeight + 6}, 0);
    }
    paintHandles(canvas);
}

void DrawToolDataPriceRange::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (hasTwoPoints() && isVisible) {
        const QPointF p0 = points[0].pos;
        const QPointF p1 = points[1].pos;
        canvas.fillRect(spanned().normalized(), areaFill());
        const double xm = (p0.x() + p1.x()) / 2;
        const double ym = (p0.y() + p1.y()) / 2;
        arrow(canvas, color, {xm, p0.y()}, {xm, p1.y()});
        arrow(canvas, color, {p0.x(), ym}, {p1.x(), ym});
        drawCustomRect(canvas, spanned().normalized(), linePen());
        const double below = std::max(p0.y(), p1.y()) + lineWeight + 6;
        drawText(canvas,
                 QString::fromStdString(priceText(points[0].price, points[1].price, iDecimal)),
                 {centerPos.x(), below}, 0);
        const std::string span = DrawToolDataRange::timeText(points[0].kIndex, points[1].kIndex,
                                                             points[0].time, points[1].time);
        // The time goes one font size under the price text, so the two labels do not overlap.
        if (!span.empty())
            drawText(canvas, QString::fromStdString(span),
                     {centerPos.x(), below + Font::SMALLER_FONT_SIZE()}, 0);
    }
    paintHandles(canvas);
}

// ---- Circle ----

double DrawToolCircle::diameter() const {
    // Zero until both anchors exist; in pixels, so it changes with the zoom.
    return points.size() >= 2 ? distance(points[0].pos, points[1].pos) : 0;
}

void DrawToolCircle::updateCenterPos() {
    // The third anchor is left out: the centre of an ellipse is the middle of its first two
    // anchors, and paint and onFinishedUpdatePos measure the third from there.
    if (points.size() >= 2) centerPos = (points[0].pos + points[1].pos) / 2;
}

void DrawToolCircle::paint(QPainter& canvas, const QSizeF& /*size*/) {
    if (placedCount >= needCount && isVisible && points.size() >= 2) {
        const double l = diameter();
        QPen pen = linePen();
        if (isCircle) {
            canvas.setPen(pen);
            canvas.setBrush(areaFill());
            canvas.drawEllipse(centerPos, l / 2, l / 2);
            // Reset, or shapes painted later with this painter would be filled too.
            canvas.setBrush(Qt::NoBrush);
        } else if (points.size() == 3 && l > 0) {
            const QPointF p0 = points[0].pos;
            const QPointF p1 = points[1].pos;
            const double m = distance(centerPos, points[2].pos);
            // The ellipse is drawn upright, with l along the vertical, and then turned onto the
            // diameter. theta is the diameter's angle to the horizontal and e its angle to the
            // vertical. From (0,0) to (10,-10) both are 45 degrees and the turn is 45 clockwise;
            // from (0,0) to (10,10) the diameter leans the other way and the turn is 315.
            const double theta = getArcCos(std::abs(p1.x() - p0.x()) / l);
            const double e = std::numbers::pi / 2 - theta;
            const bool mirrored = (p1.x() < p0.x() && p1.y() < p0.y()) ||
                                  (p1.x() > p0.x() && p1.y() > p0.y()) ||
                                  (p1.x() == p0.x() && p1.y() > p0.y());
            const double rotation = mirrored ? 2 * std::numbers::pi - e : e;
            // The translation, rotation, pen and brush are all undone by restore, so the handles
            // below are painted in canvas coordinates.
            canvas.save();
            canvas.translate(centerPos);
            canvas.rotate(rotation * 180 / std::numbers::pi);
            canvas.setPen(pen);
            canvas.setBrush(areaFill());
            canvas.drawEllipse(QRectF(-m, -l / 2, 2 * m, l));
            canvas.restore();
        }
    }
    paintHandles(canvas);
}

bool DrawToolCircle::checkCustomSel(const QPointF& point) {
    // The comparison is strict, so a zero diameter is never hit.
    return points.size() >= 2 && distance(centerPos, point) < diameter() / 2;
}

bool DrawToolCircle::checkVisible(const QSizeF& size) {
    // A finished circle skips the rectangle's own test, because it reaches beyond the rectangle of
    // its anchors: a level diameter spans no height, yet the circle extends a radius above and
    // below.
    if (static_cast<int>(points.size()) < needCount) return DrawToolRect::checkVisible(size);
    const double r = diameter() / 2;
    if (centerPos.x() + r < 0 || centerPos.x() - r > size.width() || centerPos.y() + r < 0 ||
        centerPos.y() - r > size.height())
        return false;
    return DrawToolBase::checkVisible(size);
}

void DrawToolCircle::onFinishedUpdatePos(bool isX) {
    if (points.size() != 3 || isX) return;
    const QPointF mid = (points[0].pos + points[1].pos) / 2;
    // Kept before x is replaced, to scale y by the same factor further down.
    const double previous = halfAxes.x();
    halfAxes.setX(distance(points[1].pos, mid));
    // Just after loading, y still holds the stored ratio: with 0.5 and anchors 80 pixels apart, x
    // is 40 and y becomes 20.
    if (justLoaded) halfAxes.setY(halfAxes.x() * halfAxes.y());
    // While the third anchor is selected or the shape is unfinished, that anchor decides y.
    // Otherwise y follows x and the proportions hold: x going from 40 to 60 takes y from 20 to 30.
    if (selPoint == std::optional<std::size_t>(2) || placedCount < needCount)
        halfAxes.setY(distance(points[2].pos, mid));
    else if (previous > 0 && !justLoaded)
        halfAxes.setY(halfAxes.y() * halfAxes.x() / previous);
    const QPointF d = points[0].pos - mid;
    const double length = std::hypot(d.x(), d.y());
    // A unit vector at right angles to the diameter, or null when the anchors coincide, which puts
    // the third anchor on the middle without a division by zero. For anchors (0,0) and (80,0) with
    // y = 20 the third lands on (40,-20).
    const QPointF u = length > 0 ? QPointF(d.y(), -d.x()) / length : QPointF();
    points[2].pos = mid - u * halfAxes.y();
    if (justLoaded) {
        // The loaded price was the ratio; from here on the anchor has the price of its place on
        // the chart.
        points[2].price = manager.priceAtY(points[2].pos.y());
        justLoaded = false;
    }
}

void DrawToolCircle::loadFromSave(DrawToolInfo record) {
    // The ratio and the flags are read first, because the base call takes the record by move.
    justLoaded = true;
    if (record.points.size() >= 3) halfAxes.setY(record.points[2].price);
    isCircle = record.isCircle;
    if (!isCircle) needCount = 3;
    DrawToolBase::loadFromSave(std::move(record));
}

std::optional<std::vector<std::uint8_t>> DrawToolCircle::saveToFile() {
    info.isCircle = isCircle;
    if (points.size() < 3) return DrawToolBase::saveToFile();
    // The third anchor carries the ratio of the half-axes while it is written.
    const double price = points[2].price;
    // A ratio, unlike pixel lengths, does not depend on the zoom: half-axes 40 and 20 are written
    // as 0.5. The real price is put back after writing, so the drawing on the chart is unchanged.
    points[2].price = halfAxes.x() > 0 ? halfAxes.y() / halfAxes.x() : 0;
    auto bytes = DrawToolBase::saveToFile();
    points[2].price = price;
    return bytes;
}

}  // namespace quillon
