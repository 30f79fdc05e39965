/*
 * Builds two Bezier easing curves and evaluates a curve over part of the time.
 */
#include "app/UI/common/basics/ui_curves.h"

#include <QPointF>
#include <algorithm>

namespace quillon {
namespace {

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

}  // namespace

QEasingCurve easeCurve() {
    return cubic(0.25, 0.1, 0.25, 1.0);
}

QEasingCurve fastOutSlowInCurve() {
    return cubic(0.4, 0.0, 0.2, 1.0);
}

double intervalCurve(const QEasingCurve& curve, double begin, double end, double t) {
    // For 0.5..1, t = 0.75 gives a local time of 0.5. The two bounds must differ, as their
    // distance is the divisor.
    const double local = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
    return curve.valueForProgress(local);
}

}  // namespace quillon
