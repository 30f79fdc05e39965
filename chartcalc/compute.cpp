#include "chartcalc/compute.h"

#include <algorithm>
#include <cmath>

namespace chartcalc {
namespace {

double sum(std::span<const double> values) {
    double total = 0;
    for (double v : values)
        total += v;
    return total;
}

// Neumaier's summation: the low-order digits that each addition rounds away are kept apart.
class CompensatedSum {
  public:
    void add(double x) {
        const double t = sum_ + x;
        lost_ += std::abs(sum_) >= std::abs(x) ? (sum_ - t) + x : (x - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + lost_; }

  private:
    double sum_ = 0;
    double lost_ = 0;
};

double typicalPrice(std::span<const double> high, std::span<const double> low,
                    std::span<const double> close, std::size_t i) {
    return (high[i] + low[i] + close[i]) / 3.0;
}

}  // namespace

void movingAverage(std::span<const double> values, std::size_t period, std::span<double> out) {
    const std::size_t n = outputCount(values.size(), maLookback(period));
    if (n == 0) return;
    const double p = static_cast<double>(period);
    // A plain running sum keeps the rounding error of a large value after it left the window;
    // the compensated sum gives it back.
    CompensatedSum total;
    for (std::size_t j = 0; j < period; ++j)
        total.add(values[j]);
    out[0] = total.value() / p;
    for (std::size_t i = 1; i < n; ++i) {
        total.add(values[i + period - 1]);
        total.add(-values[i - 1]);
        out[i] = total.value() / p;
    }
}

void commodityChannelIndex(std::span<const double> high, std::span<const double> low,
                           std::span<const double> close, std::size_t period,
                           std::span<double> out) {
    const std::size_t n = outputCount(close.size(), cciLookback(period));
    const double p = static_cast<double>(period);
    for (std::size_t i = 0; i < n; ++i) {
        double mean = 0;
        for (std::size_t j = i; j < i + period; ++j)
            mean += typicalPrice(high, low, close, j);
        mean /= p;
        double deviation = 0;
        for (std::size_t j = i; j < i + period; ++j)
            deviation += std::abs(typicalPrice(high, low, close, j) - mean);
        deviation /= p;
        const double last = typicalPrice(high, low, close, i + period - 1);
        // A flat window has no deviation: the index is 0 rather than a division by zero.
        out[i] = deviation != 0 ? (last - mean) / (0.015 * deviation) : 0.0;
    }
}

void averageTrueRange(std::span<const double> high, std::span<const double> low,
                      std::span<const double> close, std::size_t period, std::span<double> out) {
    const std::size_t n = outputCount(close.size(), atrLookback(period));
    if (n == 0) return;
    auto trueRange = [&](std::size_t i) {
        return std::max(
            {high[i] - low[i], std::abs(high[i] - close[i - 1]), std::abs(low[i] - close[i - 1])});
    };
    const double p = static_cast<double>(period);
    double value = 0;
    for (std::size_t i = 1; i <= period; ++i)
        value += trueRange(i);
    value /= p;
    out[0] = value;
    for (std::size_t k = 1; k < n; ++k) {
        value = (value * (p - 1) + trueRange(period + k)) / p;
        out[k] = value;
    }
}

void bollingerBands(std::span<const double> values, std::size_t period, double upperMultiplier,
                    double lowerMultiplier, std::span<double> upper, std::span<double> middle,
                    std::span<double> lower) {
    const std::size_t n = outputCount(values.size(), bollLookback(period));
    const double p = static_cast<double>(period);
    for (std::size_t i = 0; i < n; ++i) {
        const auto window = values.subspan(i, period);
        const double mean = sum(window) / p;
        // Two passes: a sum of squares minus the squared mean loses the digits of a small
        // deviation on large prices.
        double squares = 0;
        for (double v : window)
            squares += (v - mean) * (v - mean);
        const double deviation = std::sqrt(squares / p);
        middle[i] = mean;
        upper[i] = mean + upperMultiplier * deviation;
        lower[i] = mean - lowerMultiplier * deviation;
    }
}

void onBalanceVolume(std::span<const double> close, std::span<const double> volume,
                     std::span<double> out) {
    if (close.empty()) return;
    double value = volume[0];
    out[0] = value;
    for (std::size_t i = 1; i < close.size(); ++i) {
        if (close[i] > close[i - 1])
            value += volume[i];
        else if (close[i] < close[i - 1])
            value -= volume[i];
        out[i] = value;
    }
}

}  // namespace chartcalc
