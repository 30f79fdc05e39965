#pragma once

#include <QString>
#include <optional>

namespace quillon::stepper {

// One step of a numeric stepper field. The value is the field's text ("0" when empty); the
// fallback text (empty counts as "0") takes over where a step starts from nothing. A step
// never goes below zero. The result is written with exactly `digits` decimals; none when a
// value it needs is not a number.
std::optional<QString> stepUp(const QString& text, const QString& fallback, double step,
                              int digits);
std::optional<QString> stepDown(const QString& text, const QString& fallback, double step,
                                int digits);

// The value with exactly `digits` decimals, rounded to the nearest and an exact half upwards
// (no point when digits is 0).
QString toFixed(double value, int digits);
// A field's text as a number: "0" when empty; none when it is not a number.
std::optional<double> parseNumber(const QString& text);

}  // namespace quillon::stepper
