#pragma once

#include <QEasingCurve>

namespace quillon {

// The standard ease: a cubic Bezier with control points (0.25, 0.1) and (0.25, 1.0).
QEasingCurve easeCurve();
// Fast out, slow in: control points (0.4, 0.0) and (0.2, 1.0).
QEasingCurve fastOutSlowInCurve();
// The value of a curve on the part `begin..end` of the time, 0 before and 1 after.
double intervalCurve(const QEasingCurve& curve, double begin, double end, double t);

}  // namespace quillon
