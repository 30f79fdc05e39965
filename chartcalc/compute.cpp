#include "chartcalc/compute.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

namespace chartcalc {
namespace {

double typicalPrice(std::span<const double> high, std::span<const double> low,
                    std::span<const double> close, std::size_t i) {
    return (high[i] + low[i] + close[i]) / 3.0;
}

// The sums of a window of `period` elements, by blocks of `period` elements: the window ending at
// element i covers the tail of one block and the head of the next, so its sum is a suffix sum of
// the one plus a prefix sum of the other, each summed afresh inside its block. No rounding
// error outlives a block (a huge value that left the window leaves nothing behind, which a
// running sum cannot promise), and the sums of several blocks run side by side instead of
// waiting on one chain of additions.
//
// Sum is one of the accumulators below; each adds the elements relative to a shift, the first
// element of the block whose windows use the sum.
struct PlainSum {
    static constexpr bool kShifted = false;
    double s = 0;
    void add(double x, double /*shift*/) { s += x; }
    PlainSum plus(const PlainSum& o) const { return {s + o.s}; }
};

// Sums of the distances from the shift and of their squares.
struct ShiftedSquares {
    static constexpr bool kShifted = true;
    double s = 0;
    double q = 0;
    void add(double x, double shift) {
        const double d = x - shift;
        s += d;
        q += d * d;
    }
    ShiftedSquares plus(const ShiftedSquares& o) const { return {s + o.s, q + o.q}; }
};

// Stretches of whole blocks summed side by side, each swept from its first block to its last.
// Every block is read forwards first, for the prefix sums of its windows, and then backwards
// while it is still in the cache, for the suffix sums the next block's windows take; so the
// inputs and the outputs are read and written as a few forward streams, which the memory keeps
// up with whatever the period (blocks taken in the opposite order cost long windows double).
constexpr std::size_t kStretches = 4;

// The finished outputs of a stretch are handed on in runs of about this many, while they are in
// the first-level cache but long enough for a plain loop over them to run at full speed.
constexpr std::size_t kFinishRun = 128;

// One suffix slot per stretch: entry k of a slot sums elements k..period − 1 of a block, entry
// period is empty.
template <class Sum>
class SuffixSlots {
  public:
    explicit SuffixSlots(std::size_t period) : period_(period), sums_(kStretches * (period + 1)) {}
    Sum* slot(std::size_t g) { return sums_.data() + g * (period_ + 1); }

  private:
    std::size_t period_;
    std::vector<Sum> sums_;
};

// The shift of the windows ending in the block that starts at `start`: a value they hold.
template <class Sum>
double blockShift(std::span<const double> x, std::size_t start) {
    return Sum::kShifted && start < x.size() ? x[start] : 0;
}

// Suffix sums of blocks block[0..G) into slots 0..G − 1, the blocks summed side by side. A
// block's suffix is shifted like the block after it, whose windows use it.
template <class Sum, std::size_t G>
void suffixSums(std::span<const double> x, std::size_t period,
                const std::array<std::size_t, G>& blocks, SuffixSlots<Sum>& suffix) {
    std::array<Sum, G> sum{};
    std::array<double, G> shift{};
    std::array<const double*, G> block{};
    std::array<Sum*, G> out{};
    for (std::size_t g = 0; g < G; ++g) {
        shift[g] = blockShift<Sum>(x, (blocks[g] + 1) * period);
        block[g] = x.data() + blocks[g] * period;
        out[g] = suffix.slot(g);
        out[g][period] = Sum{};
    }
    for (std::size_t k = period; k-- > 0;)
        for (std::size_t g = 0; g < G; ++g) {
            sum[g].add(block[g][k], shift[g]);
            out[g][k] = sum[g];
        }
}

// The windows ending at the first `length` elements of blocks block[0..G): prefix sums of each
// block, summed side by side, each plus the suffix of the block before it (slots 0..G − 1).
// emit(output position, sums, shift) for each.
template <class Sum, std::size_t G, class Emit>
void emitWindows(std::span<const double> x, std::size_t period,
                 const std::array<std::size_t, G>& blocks, std::size_t length,
                 SuffixSlots<Sum>& suffix, Emit& emit) {
    std::array<Sum, G> sum{};
    std::array<double, G> shift{};
    std::array<const double*, G> block{};
    std::array<const Sum*, G> before{};
    for (std::size_t g = 0; g < G; ++g) {
        shift[g] = blockShift<Sum>(x, blocks[g] * period);
        block[g] = x.data() + blocks[g] * period;
        before[g] = suffix.slot(g);
    }
    for (std::size_t k = 0; k < length; ++k)
        for (std::size_t g = 0; g < G; ++g) {
            sum[g].add(block[g][k], shift[g]);
            emit((blocks[g] - 1) * period + k + 1, before[g][k + 1].plus(sum[g]), shift[g]);
        }
}

// The windows ending in the whole blocks first..last − 1 (first ≥ 1), cut into G stretches of
// `per` blocks swept side by side.
template <class Sum, std::size_t G, class Emit, class Finish>
void sweepStretches(std::span<const double> x, std::size_t period, std::size_t first,
                    std::size_t per, SuffixSlots<Sum>& suffix, Emit& emit, Finish& finish) {
    std::array<std::size_t, G> blocks{};
    std::array<std::size_t, G> finished{};
    for (std::size_t g = 0; g < G; ++g) {
        blocks[g] = first + g * per - 1;
        finished[g] = blocks[g] * period + 1;
    }
    suffixSums<Sum, G>(x, period, blocks, suffix);
    for (std::size_t step = 0; step < per; ++step) {
        for (std::size_t& b : blocks)
            ++b;
        emitWindows<Sum, G>(x, period, blocks, period, suffix, emit);
        if (step + 1 < per) suffixSums<Sum, G>(x, period, blocks, suffix);
        for (std::size_t g = 0; g < G; ++g) {
            const std::size_t emitted = blocks[g] * period + 1;
            if (emitted - finished[g] >= kFinishRun || step + 1 == per) {
                finish(finished[g], emitted);
                finished[g] = emitted;
            }
        }
    }
}

// Calls emit(output position, sums, shift) for every window, in no fixed order, and
// finish(from, to) once the outputs from..to − 1 are all emitted (while they are in the cache).
template <class Sum, class Emit, class Finish>
void windowSums(std::span<const double> x, std::size_t period, SuffixSlots<Sum>& suffix, Emit emit,
                Finish finish) {
    const std::size_t n = x.size();
    if (period == 0 || n < period) return;
    // Block 0 has no block before it: only its last element ends a window.
    Sum head{};
    const double shift = blockShift<Sum>(x, 0);
    for (std::size_t k = 0; k < period; ++k)
        head.add(x[k], shift);
    emit(0, head, shift);
    finish(0, 1);
    const std::size_t whole = n / period;
    const std::size_t per = (whole - 1) / kStretches;
    if (per > 0) sweepStretches<Sum, kStretches>(x, period, 1, per, suffix, emit, finish);
    // The whole blocks the stretches left, one at a time, then the elements after them.
    std::size_t b = 1 + kStretches * per;
    if (b > whole - 1 && n == whole * period) return;
    suffixSums<Sum, 1>(x, period, {b - 1}, suffix);
    for (; b < whole; ++b) {
        emitWindows<Sum, 1>(x, period, {b}, period, suffix, emit);
        suffixSums<Sum, 1>(x, period, {b}, suffix);
        finish((b - 1) * period + 1, b * period + 1);
    }
    if (n > whole * period) {
        emitWindows<Sum, 1>(x, period, {whole}, n - whole * period, suffix, emit);
        finish((whole - 1) * period + 1, n - period + 1);
    }
}

// The scratch of a moving sum, none when it cannot be allocated.
template <class Sum>
std::optional<SuffixSlots<Sum>> scratch(std::size_t period) {
    try {
        return SuffixSlots<Sum>(period);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

bool movingAverage(std::span<const double> values, std::size_t period, std::span<double> out) {
    auto suffix = scratch<PlainSum>(period);
    if (!suffix) return false;
    const double inv = 1 / static_cast<double>(period);
    windowSums<PlainSum>(
        values, period, *suffix,
        [&](std::size_t at, const PlainSum& sum, double) { out[at] = sum.s * inv; },
        [](std::size_t, std::size_t) {});
    return true;
}

bool commodityChannelIndex(std::span<const double> high, std::span<const double> low,
                           std::span<const double> close, std::size_t period,
                           std::span<double> out) {
    const std::size_t n = outputCount(close.size(), cciLookback(period));
    if (n == 0) return true;
    // The typical prices of a stretch of windows at a time, each computed once and read from the
    // cache by the windows that hold it.
    constexpr std::size_t kStretch = 2048;
    std::vector<double> typical;
    try {
        typical.resize(std::min(n, kStretch) + period - 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const double p = static_cast<double>(period);
    const auto index = [p](double last, double mean, double deviations) {
        // A flat window has no deviation: the index is 0 rather than a division by zero. The
        // deviation's own division folds into the index's.
        return deviations != 0 ? (last - mean) * p / (0.015 * deviations) : 0.0;
    };
    // Windows side by side, each step adding one element to each of their sums: the sums are
    // independent, so they run as vector lanes rather than one chain of additions per window.
    constexpr std::size_t kLanes = 8;
    for (std::size_t first = 0; first < n; first += kStretch) {
        const std::size_t outputs = std::min(kStretch, n - first);
        for (std::size_t k = 0; k < outputs + period - 1; ++k)
            typical[k] = typicalPrice(high, low, close, first + k);
        std::size_t i = 0;
        for (; i + kLanes <= outputs; i += kLanes) {
            const double* w = typical.data() + i;
            std::array<double, kLanes> mean{};
            for (std::size_t j = 0; j < period; ++j)
                for (std::size_t l = 0; l < kLanes; ++l)
                    mean[l] += w[j + l];
            for (double& m : mean)
                m /= p;
            std::array<double, kLanes> deviations{};
            for (std::size_t j = 0; j < period; ++j)
                for (std::size_t l = 0; l < kLanes; ++l)
                    deviations[l] += std::abs(w[j + l] - mean[l]);
            for (std::size_t l = 0; l < kLanes; ++l)
                out[first + i + l] = index(w[period - 1 + l], mean[l], deviations[l]);
        }
        for (; i < outputs; ++i) {
            const double* w = typical.data() + i;
            double mean = 0;
            for (std::size_t j = 0; j < period; ++j)
                mean += w[j];
            mean /= p;
            double deviations = 0;
            for (std::size_t j = 0; j < period; ++j)
                deviations += std::abs(w[j] - mean);
            out[first + i] = index(w[period - 1], mean, deviations);
        }
    }
    return true;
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
    // (previous × (p − 1) + range) ÷ p with the factors taken once: a division in the chain
    // from one bar to the next would set the pace.
    const double keep = (p - 1) / p, take = 1 / p;
    for (std::size_t k = 1; k < n; ++k) {
        value = value * keep + trueRange(period + k) * take;
        out[k] = value;
    }
}

bool bollingerBands(std::span<const double> values, std::size_t period, double upperMultiplier,
                    double lowerMultiplier, std::span<double> upper, std::span<double> middle,
                    std::span<double> lower) {
    auto suffix = scratch<ShiftedSquares>(period);
    if (!suffix) return false;
    const double inv = 1 / static_cast<double>(period);
    // The mean and the variance first, the deviations and bands over each finished stretch:
    // a plain loop there runs its square roots side by side.
    windowSums<ShiftedSquares>(
        values, period, *suffix,
        [&](std::size_t at, const ShiftedSquares& sum, double shift) {
            const double offset = sum.s * inv;
            // Sums of the distances from a value inside the window: the squares cancel no
            // more digits than the window's own spread costs.
            middle[at] = shift + offset;
            upper[at] = sum.q * inv - offset * offset;
        },
        [&](std::size_t from, std::size_t to) {
            for (std::size_t at = from; at < to; ++at) {
                const double deviation = std::sqrt(std::max(0.0, upper[at]));
                const double mean = middle[at];
                upper[at] = mean + upperMultiplier * deviation;
                lower[at] = mean - lowerMultiplier * deviation;
            }
        });
    return true;
}

void onBalanceVolume(std::span<const double> close, std::span<const double> volume,
                     std::span<double> out) {
    if (close.empty()) return;
    double value = volume[0];
    out[0] = value;
    // The direction as a factor: rising and falling closes alternate too often for a branch.
    for (std::size_t i = 1; i < close.size(); ++i) {
        const double direction = static_cast<double>(close[i] > close[i - 1]) -
                                 static_cast<double>(close[i] < close[i - 1]);
        value += direction * volume[i];
        out[i] = value;
    }
}

}  // namespace chartcalc
