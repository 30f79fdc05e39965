#pragma once

#include <QPointF>

namespace quillon {

// A mutable point of the chart and drawing code, overwritten in place as bars move.
struct Vec2 {
    double x = 0;
    double y = 0;

    Vec2 operator*(double k) const { return {x * k, y * k}; }
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    bool operator==(const Vec2&) const = default;

    // Scales this vector to length 1 in place; a unit vector or one shorter than 1e-7 stays
    // as it is.
    Vec2& normalize();
    static double getDistance(const Vec2& a, const Vec2& b);
    QPointF toOffset() const { return {x, y}; }
};

}  // namespace quillon
