/*
 * Lays out, paints and drives an HSV picker. A press decides whether the drag edits the hue or the
 * saturation and value; the press and each later move then run through one routine that changes
 * the held HSV, asks for a repaint and reports a colour. The geometry is worked out afresh from
 * the widget's size for painting and for hit testing, so the two agree after a resize. A valid
 * colour arriving by notification replaces the HSV without calling the owner back.
 */
#include "app/UI/common/colour/color_wheel_picker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "app/NetModule/events/notify_center.h"

namespace quillon {
namespace {

void paintMarker(QPainter& painter, QPointF at) {
    painter.setBrush(Qt::NoBrush);
    // Black goes first and the narrower white on top, leaving a 1-pixel black edge on both sides
    // of the white, so the marker shows on light and dark colours alike.
    for (const auto& [width, colour] :
         {std::pair{5.0, QColor(Qt::black)}, std::pair{3.0, QColor(Qt::white)}}) {
        painter.setPen(QPen(colour, width));
        painter.drawEllipse(at, WheelGeometry::kMarkerRadius, WheelGeometry::kMarkerRadius);
    }
}

}  // namespace

WheelGeometry::WheelGeometry(QSizeF area) {
    const double m = std::min(area.width(), area.height());
    centre = {area.width() / 2, area.height() / 2};
    // Half the ring's width comes off so that its outer edge stays within the shorter side. In 200
    // x 200 the radius is 92, the ring covers 84 to 100, and the square's half-side is 84 / √2,
    // about 59.4, which puts its corners on the ring's inner edge.
    ringRadius = m / 2 - kRingWidth / 2;
    // The painted half-side also bounds presses, so presses near the ring's diagonals stay on
    // the ring and the square's edge reads as 0 or 1.
    squareHalfSide = std::max(0.0, (ringRadius - kRingWidth / 2) / std::numbers::sqrt2);
}

QPointF WheelGeometry::hueToVector(double radians, double radius, QPointF centre) {
    return centre + radius * QPointF(std::cos(radians), std::sin(radians));
}

double WheelGeometry::vectorToHue(QPointF offset) {
    // atan2 gives -180 to 180 degrees; adding 360 before the remainder keeps the result from going
    // negative. An offset of (0, -10), straight up, gives -90 and so hue 270.
    return std::fmod(std::atan2(offset.y(), offset.x()) * 180 / std::numbers::pi + 360, 360.0);
}

bool WheelGeometry::inSquare(QPointF offset) const {
    return std::abs(offset.x()) < squareHalfSide && std::abs(offset.y()) < squareHalfSide;
}

std::pair<double, double> WheelGeometry::saturationValueAt(QPointF offset) const {
    // An area too small for a square would otherwise divide by zero.
    if (squareHalfSide <= 0) return {0.5, 0.5};
    // With a half-side of 50, the offset (25, -25) gives saturation 0.75 and value 0.75. The clamp
    // holds a drag that has left the square at its edge.
    const double s = offset.x() * 0.5 / squareHalfSide + 0.5;
    const double v = 0.5 - offset.y() * 0.5 / squareHalfSide;
    return {std::clamp(s, 0.0, 1.0), std::clamp(v, 0.0, 1.0)};
}

QPointF WheelGeometry::hueMarker(double hue) const {
    return hueToVector((hue + 360) * std::numbers::pi / 180, ringRadius, centre);
}

QPointF WheelGeometry::saturationValueMarker(double saturation, double value) const {
    // The inverse of saturationValueAt: saturation 0.75 with a half-side of 50 lies 25 to the
    // right of the centre.
    return {centre.x() + (saturation - 0.5) * 2 * squareHalfSide,
            centre.y() + (0.5 - value) * 2 * squareHalfSide};
}

ColorWheelPicker::ColorWheelPicker(QColor color, OnChanged onChanged, QWidget* parent)
    : QWidget(parent),
      color_(color),
      onChanged_(std::move(onChanged)),
      hsv_(hsvFromRgb(color.rgba())) {
    changeColor_ =
        NotifyCenter::GetInstance().observe(topics::kChangeColor, this, [this](const QColor& c) {
            if (c.isValid()) update(c);
        });
}

void ColorWheelPicker::update(const QColor& color) {
    // A grey carries no hue, so it sends the hue marker back to 0. The edited colour and its alpha
    // stay as they were.
    hsv_ = hsvFromRgb(color.rgba());
    QWidget::update();
}

void ColorWheelPicker::pick(QPointF globalPosition) {
    const WheelGeometry wheel = geometryOfWheel();
    const QPointF offset = globalPosition - QPointF(mapToGlobal(QPoint(0, 0))) - wheel.centre;
    // The choice made at the press holds for the whole drag, so crossing from the square onto the
    // ring does not start changing the hue.
    if (squareDrag_) {
        std::tie(hsv_.saturation, hsv_.value) = wheel.saturationValueAt(offset);
    } else {
        hsv_.hue = WheelGeometry::vectorToHue(offset);
    }
    QWidget::update();
    // Only the alpha of color_ is used and color_ itself is not updated, so color() keeps
    // returning what the owner last set.
    if (onChanged_) onChanged_(QColor::fromRgba(rgbFromHsv(color_.alpha(), hsv_)));
}

void ColorWheelPicker::onStart(QPointF globalPosition) {
    const WheelGeometry wheel = geometryOfWheel();
    const QPointF offset = globalPosition - QPointF(mapToGlobal(QPoint(0, 0))) - wheel.centre;
    // This must be settled before pick reads it. A press anywhere outside the square counts as a
    // hue press, even in the gap beside the ring.
    squareDrag_ = wheel.inSquare(offset);
    pick(globalPosition);
}

void ColorWheelPicker::onUpdate(QPointF globalPosition) {
    pick(globalPosition);
}

void ColorWheelPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    pressed_ = true;
    onStart(event->globalPosition());
}

void ColorWheelPicker::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return QWidget::mouseMoveEvent(event);
    event->accept();
    onUpdate(event->globalPosition());
}

void ColorWheelPicker::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

void ColorWheelPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const WheelGeometry wheel = geometryOfWheel();
    const double r = wheel.ringRadius;
    const QRectF ring(wheel.centre - QPointF(r, r), QSizeF(2 * r, 2 * r));
    // 360 overlapping segments; Qt's angles run counter-clockwise, the wheel's clockwise.
    for (int i = 0; i < 360; ++i) {
        painter.setPen(QPen(QColor::fromRgba(rgbFromHsv(255, {double(i), 1, 1})),
                            WheelGeometry::kRingWidth, Qt::SolidLine, Qt::FlatCap));
        // Qt takes arc angles in sixteenths of a degree. Each segment spans 1.5 degrees but starts
        // 1 degree after the last, so neighbours overlap by half a degree and hide antialiased
        // seams.
        painter.drawArc(ring, static_cast<int>(std::lround(-(i - 0.5) * 16)),
                        static_cast<int>(std::lround(1.5 * 16)));
    }
    const double q = wheel.squareHalfSide;
    const QRectF square(wheel.centre - QPointF(q, q), QSizeF(2 * q, 2 * q));
    QPainterPath shape;
    shape.addRoundedRect(square, WheelGeometry::kCornerRadius, WheelGeometry::kCornerRadius);
    QLinearGradient across(square.topLeft(), square.topRight());
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromRgba(rgbFromHsv(255, {hsv_.hue, 1, 1})));
    painter.fillPath(shape, across);
    // The black fade has to go over the white-to-hue gradient: together they give each point the
    // colour of its saturation and value.
    QLinearGradient down(square.topLeft(), square.bottomLeft());
    down.setColorAt(0, Qt::transparent);
    down.setColorAt(1, Qt::black);
    painter.fillPath(shape, down);
    paintMarker(painter, wheel.hueMarker(hsv_.hue));
    paintMarker(painter, wheel.saturationValueMarker(hsv_.saturation, hsv_.value));
}

}  // namespace quillon
