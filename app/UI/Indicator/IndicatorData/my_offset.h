#pragma once

#include <QPointF>

namespace quillon {

// An offset given in unscaled pixels, multiplied by the window's UI scale when built.
struct MyOffset {
    MyOffset(double x, double y);

    QPointF point() const { return {dx, dy}; }

    double dx;
    double dy;
};

}  // namespace quillon
