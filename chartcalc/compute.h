#pragma once

// The computations behind the exports, over spans. Each writes one value per output element
// into `out`, which holds at least outputCount(...) values. The moving sums take a scratch of a
// few periods, CCI a copy of its typical prices; they return false, with nothing written, when
// it cannot be had.

#include <cstddef>
#include <span>

namespace chartcalc {

// Number of outputs for `count` inputs when the first `lookback` are consumed; 0 when none.
constexpr std::size_t outputCount(std::size_t count, std::size_t lookback) {
    return count > lookback ? count - lookback : 0;
}

constexpr std::size_t maLookback(std::size_t period) {
    return period - 1;
}
constexpr std::size_t cciLookback(std::size_t period) {
    return period - 1;
}
constexpr std::size_t atrLookback(std::size_t period) {
    return period;
}
constexpr std::size_t bollLookback(std::size_t period) {
    return period - 1;
}

// Periods are at least 1 in all of these.
bool movingAverage(std::span<const double> values, std::size_t period, std::span<double> out);
bool commodityChannelIndex(std::span<const double> high, std::span<const double> low,
                           std::span<const double> close, std::size_t period,
                           std::span<double> out);
void averageTrueRange(std::span<const double> high, std::span<const double> low,
                      std::span<const double> close, std::size_t period, std::span<double> out);
bool bollingerBands(std::span<const double> values, std::size_t period, double upperMultiplier,
                    double lowerMultiplier, std::span<double> upper, std::span<double> middle,
                    std::span<double> lower);
void onBalanceVolume(std::span<const double> close, std::span<const double> volume,
                     std::span<double> out);

}  // namespace chartcalc
