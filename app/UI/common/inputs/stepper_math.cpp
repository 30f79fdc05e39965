/*
 * Turns the text of a numeric field into the text one step higher or lower. A step parses the
 * field, turns to the fallback where the field holds nothing above zero, and hands the moved
 * number to toFixed for the final text. Text that a step needs but can't read as a number ends it
 * with no result. No state is kept between calls.
 */
#include "app/UI/common/inputs/stepper_math.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace quillon::stepper {

std::optional<double> parseNumber(const QString& text) {
    if (text.isEmpty()) return 0.0;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString toFixed(double value, int digits) {
    digits = std::max(digits, 0);
    // The exact decimal expansion, then a half-up cut at the wanted place: printf alone
    // rounds an exact half to even.
    std::string exact = fmt::format("{:.{}f}", std::fabs(value), digits + 60);
    const std::size_t point = exact.find('.');
    const std::size_t keep = point + (digits > 0 ? digits + 1 : 0);
    // For 0.125 with 2 digits the cut leaves "0.12", the first dropped digit is 5, and the carry
    // below makes it "0.13".
    const bool up = exact[point + digits + 1] >= '5';
    exact.resize(keep);
    if (up) {
        std::size_t i = exact.size();
        while (i > 0) {
            --i;
            if (exact[i] == '.') continue;
            if (exact[i] == '9') {
                exact[i] = '0';
                // A carry out of the leading digit needs a new one in front: "9.9" becomes "0.0"
                // and then "10.0".
                if (i == 0) exact.insert(exact.begin(), '1');
                continue;
            }
            ++exact[i];
            break;
        }
    }
    // A value that rounds to zero loses its sign: -0.04 with 1 digit gives "0.0".
    const bool negative = value < 0 && exact.find_first_not_of("0.") != std::string::npos;
    return QString::fromStdString((negative ? "-" : "") + exact);
}

namespace {

double unitOf(int digits) {
    return digits == 0 ? 1.0 : 1.0 / std::pow(10.0, digits);
}

}  // namespace

std::optional<QString> stepUp(const QString& text, const QString& fallback, double step,
                              int digits) {
    std::optional<double> v = parseNumber(text);
    if (!v) return std::nullopt;
    if (*v <= 0) {
        v = parseNumber(fallback);
        if (!v) return std::nullopt;
    }
    double value = *v;
    if (step > 0) {
        value += step;
        if (value <= 0) value = 0;
        double r = std::fmod(value, step);
        if (r < 0) r += step;
        if (r != 0) value += (step - r) * std::pow(0.1, digits);
    } else {
        value += unitOf(digits);
        if (value <= 0) value = 0;
    }
    return toFixed(value, digits);
}

std::optional<QString> stepDown(const QString& text, const QString& fallback, double step,
                                int digits) {
    std::optional<double> v = parseNumber(text);
    if (!v) return std::nullopt;
    double value = *v;
    if (value > 0) {
        value -= step > 0 ? step : unitOf(digits);
        if (value <= 0) value = 0;
    } else {
        const std::optional<double> f = parseNumber(fallback);
        if (!f) return std::nullopt;
        // The fallback itself is the result, with no step taken from it: "0" with fallback "10"
        // gives "10".
        value = *f;
    }
    return toFixed(value, digits);
}

}  // namespace quillon::stepper
