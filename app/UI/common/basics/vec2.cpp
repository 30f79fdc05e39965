/*
 * Scales a vector to length 1 in place and measures distances between points.
 */
#include "app/UI/common/basics/vec2.h"

#include <cmath>

namespace quillon {

Vec2& Vec2::normalize() {
    const double squared = x * x + y * y;
    if (squared == 1) return *this;
    const double length = std::sqrt(squared);
    // Dividing by a near-zero length would give huge or non-finite values.
    if (length < 1e-7) return *this;
    x /= length;
    y /= length;
    return *this;
}

double Vec2::getDistance(const Vec2& a, const Vec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace quillon
