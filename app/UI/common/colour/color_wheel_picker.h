#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "app/UI/common/colour/hsv_color.h"
#include "engine/async/stream.h"

namespace quillon {

// The wheel's layout in a painted area: a hue ring around a saturation and value square.
struct WheelGeometry {
    static constexpr double kRingWidth = 16;
    static constexpr double kCornerRadius = 4;
    static constexpr double kMarkerRadius = 12;

    explicit WheelGeometry(QSizeF area);
    QPointF centre;
    // The ring's middle circle; the ring covers ringRadius ± 8.
    double ringRadius = 0;
    // The square's half-side; presses inside it pick saturation and value.
    double squareHalfSide = 0;

    // centre + radius × (cos angle, sin angle), the angle in radians.
    static QPointF hueToVector(double radians, double radius, QPointF centre);
    // The hue in degrees (0 up to 360) of an offset from the centre; y grows downwards.
    static double vectorToHue(QPointF offset);
    // Whether an offset from the centre lies strictly inside the square.
    bool inSquare(QPointF offset) const;
    // Saturation and value of an offset from the centre, held to 0 … 1.
    std::pair<double, double> saturationValueAt(QPointF offset) const;
    QPointF hueMarker(double hue) const;
    QPointF saturationValueMarker(double saturation, double value) const;
};

// A square colour picker: a drag on the ring picks the hue, a drag in the square the saturation
// (left to right) and the value (bottom to top). Every change is reported as a colour with the
// alpha of the colour being edited. The picker also follows "changeColor" posts.
class ColorWheelPicker : public QWidget {
  public:
    using OnChanged = std::function<void(QColor)>;

    ColorWheelPicker(QColor color, OnChanged onChanged, QWidget* parent = nullptr);

    // The colour being edited; its alpha goes into every reported colour. It does not move the
    // picker: only a drag or "changeColor" does.
    void setColor(QColor color) { color_ = color; }
    QColor color() const { return color_; }
    const Hsv& hsv() const { return hsv_; }
    bool dragsSquare() const { return squareDrag_; }
    WheelGeometry geometryOfWheel() const { return WheelGeometry(QSizeF(size())); }

    void onStart(QPointF globalPosition);
    void onUpdate(QPointF globalPosition);
    // The "changeColor" handler.
    void update(const QColor& color);
    using QWidget::update;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void pick(QPointF globalPosition);
    QColor color_;
    OnChanged onChanged_;
    Hsv hsv_;
    bool squareDrag_ = false;
    bool pressed_ = false;
    engine::Subscription changeColor_;
};

}  // namespace quillon
