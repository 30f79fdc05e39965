#include "chartcalc/compute.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace chartcalc {
namespace {

double typicalPrice(std::span<const double> high, std::span<const double> low,
                    std::span<const double> close, std::size_t i) {
    return (high[i] + low[i] + close[i]) / 3.0;
}

// Two (Pair) or four (Quad) doubles worked on lane by lane, one instruction for all where the
// compiler has vector types. Every lane gives the bits the same arithmetic on one double gives.
#if defined(__GNUC__)
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using Quad = double __attribute__((vector_size(4 * sizeof(double))));
#else
template <std::size_t N>
struct Lanes {
    double lane[N];
    static Lanes all(double v) {
        Lanes r;
        for (double& x : r.lane)
            x = v;
        return r;
    }
    double operator[](std::size_t l) const { return lane[l]; }
    friend Lanes operator+(Lanes a, Lanes b) {
        for (std::size_t l = 0; l < N; ++l)
            a.lane[l] += b.lane[l];
        return a;
    }
    friend Lanes operator-(Lanes a, Lanes b) {
        for (std::size_t l = 0; l < N; ++l)
            a.lane[l] -= b.lane[l];
        return a;
    }
    friend Lanes operator*(Lanes a, Lanes b) {
        for (std::size_t l = 0; l < N; ++l)
            a.lane[l] *= b.lane[l];
        return a;
    }
    friend Lanes operator+(double a, Lanes b) { return all(a) + b; }
    friend Lanes operator-(Lanes a, double b) { return a - all(b); }
    friend Lanes operator*(double a, Lanes b) { return all(a) * b; }
    friend Lanes operator*(Lanes a, double b) { return a * all(b); }
    Lanes& operator+=(Lanes b) { return *this = *this + b; }
    Lanes& operator-=(Lanes b) { return *this = *this - b; }
};
using Pair = Lanes<2>;
using Quad = Lanes<4>;
#endif

template <class V>
constexpr std::size_t kLanes = 1;
template <>
constexpr std::size_t kLanes<Pair> = 2;

// The element k of each lane's block.
template <class V>
V gather(const std::array<const double*, kLanes<V>>& block, std::size_t k) {
    if constexpr (kLanes<V> == 1)
        return block[0][k];
    else
        return V{block[0][k], block[1][k]};
}

// Writes lane l of v to out[at[l]].
inline void put(std::span<double> out, const std::array<std::size_t, 1>& at, double v) {
    out[at[0]] = v;
}
inline void put(std::span<double> out, const std::array<std::size_t, 2>& at, Pair v) {
    out[at[0]] = v[0];
    out[at[1]] = v[1];
}

// The sums of a window of `period` elements, by blocks of `period` elements: the window ending at
// element i covers the tail of one block and the head of the next, so its sum is a suffix sum of
// the one plus a prefix sum of the other, each summed afresh inside its block. No rounding
// error outlives a block (a huge value that left the window leaves nothing behind, which a
// running sum cannot promise), and the sums of several blocks run side by side instead of
// waiting on one chain of additions.
//
// Sum is the accumulator below, over one block (V = double) or two (V = Pair). An accumulator
// may add the elements relative to a shift (kShifted), the first element of the block whose
// windows use the sum; the plain sum needs none (the bands, which do, have their own sweep).
template <class V>
struct PlainSum {
    static constexpr bool kShifted = false;
    V s{};
    void add(V x, V /*shift*/) { s += x; }
    PlainSum plus(const PlainSum& o) const { return {s + o.s}; }
};

// Stretches of whole blocks summed side by side, each swept from its first block to its last.
// Every block is read forwards first, for the prefix sums of its windows, and then backwards
// while it is still in the cache, for the suffix sums the next block's windows take; so the
// inputs and the outputs are read and written as a few forward streams, which the memory keeps
// up with whatever the period (blocks taken in the opposite order cost long windows double).
// The stretches go in pairs, a pair's two blocks in the two lanes of one sum.
constexpr std::size_t kPairs = 2;
constexpr std::size_t kStretches = 2 * kPairs;

// The suffix sums of one block per group of lanes: entry k of a group sums elements
// k..period − 1 of its blocks, entry period is empty.
template <template <class> class Sum, class V, std::size_t G>
class SuffixSlots {
  public:
    explicit SuffixSlots(std::size_t period) : period_(period), sums_(G * (period + 1)) {}
    Sum<V>* slot(std::size_t g) { return sums_.data() + g * (period_ + 1); }

  private:
    std::size_t period_;
    std::vector<Sum<V>> sums_;
};

// The scratch of a moving sum: slots for the paired stretches and for a single block.
template <template <class> class Sum>
struct Scratch {
    explicit Scratch(std::size_t period) : pairs(period), single(period) {}
    SuffixSlots<Sum, Pair, kPairs> pairs;
    SuffixSlots<Sum, double, 1> single;
};

// The shift of the windows ending in the block that starts at `start`: a value they hold.
template <template <class> class Sum>
double blockShift(std::span<const double> x, std::size_t start) {
    return Sum<double>::kShifted && start < x.size() ? x[start] : 0;
}

// G groups of lanes, each lane one block: blocks[g][l].
template <class V, std::size_t G>
using Blocks = std::array<std::array<std::size_t, kLanes<V>>, G>;

// The lanes' blocks and the shifts of the windows ending in the blocks `ahead` after them.
template <template <class> class Sum, class V, std::size_t G>
void lay(std::span<const double> x, std::size_t period, const Blocks<V, G>& blocks,
         std::size_t ahead, std::array<std::array<const double*, kLanes<V>>, G>& block,
         std::array<V, G>& shift) {
    for (std::size_t g = 0; g < G; ++g) {
        std::array<double, kLanes<V>> shifts{};
        for (std::size_t l = 0; l < kLanes<V>; ++l) {
            block[g][l] = x.data() + blocks[g][l] * period;
            shifts[l] = blockShift<Sum>(x, (blocks[g][l] + ahead) * period);
        }
        if constexpr (kLanes<V> == 1)
            shift[g] = shifts[0];
        else
            shift[g] = V{shifts[0], shifts[1]};
    }
}

// Suffix sums of the blocks into slots 0..G − 1, the groups summed side by side. A block's
// suffix is shifted like the block after it, whose windows use it.
template <template <class> class Sum, class V, std::size_t G>
void suffixSums(std::span<const double> x, std::size_t period, const Blocks<V, G>& blocks,
                SuffixSlots<Sum, V, G>& suffix) {
    std::array<Sum<V>, G> sum{};
    std::array<V, G> shift{};
    std::array<std::array<const double*, kLanes<V>>, G> block{};
    std::array<Sum<V>*, G> out{};
    lay<Sum, V, G>(x, period, blocks, 1, block, shift);
    for (std::size_t g = 0; g < G; ++g) {
        out[g] = suffix.slot(g);
        out[g][period] = Sum<V>{};
    }
    for (std::size_t k = period; k-- > 0;)
        for (std::size_t g = 0; g < G; ++g) {
            sum[g].add(gather<V>(block[g], k), shift[g]);
            out[g][k] = sum[g];
        }
}

// The windows ending at the first `length` elements of the blocks: prefix sums of each block,
// the groups summed side by side, each plus the suffix of the block before it (slots
// 0..G − 1). emit(output positions, sums, shifts) for each.
template <template <class> class Sum, class V, std::size_t G, class Emit>
void emitWindows(std::span<const double> x, std::size_t period, const Blocks<V, G>& blocks,
                 std::size_t length, SuffixSlots<Sum, V, G>& suffix, Emit& emit) {
    std::array<Sum<V>, G> sum{};
    std::array<V, G> shift{};
    std::array<std::array<const double*, kLanes<V>>, G> block{};
    std::array<const Sum<V>*, G> before{};
    lay<Sum, V, G>(x, period, blocks, 0, block, shift);
    for (std::size_t g = 0; g < G; ++g)
        before[g] = suffix.slot(g);
    for (std::size_t k = 0; k < length; ++k)
        for (std::size_t g = 0; g < G; ++g) {
            sum[g].add(gather<V>(block[g], k), shift[g]);
            std::array<std::size_t, kLanes<V>> at{};
            for (std::size_t l = 0; l < kLanes<V>; ++l)
                at[l] = (blocks[g][l] - 1) * period + k + 1;
            emit(at, before[g][k + 1].plus(sum[g]), shift[g]);
        }
}

// The windows ending in the whole blocks first..first + kStretches × per − 1 (first ≥ 1), cut
// into kStretches stretches of `per` blocks swept side by side.
template <template <class> class Sum, class Emit>
void sweepStretches(std::span<const double> x, std::size_t period, std::size_t first,
                    std::size_t per, SuffixSlots<Sum, Pair, kPairs>& suffix, Emit& emit) {
    Blocks<Pair, kPairs> blocks{};
    for (std::size_t g = 0; g < kPairs; ++g)
        for (std::size_t l = 0; l < 2; ++l)
            blocks[g][l] = first + (2 * g + l) * per - 1;
    suffixSums<Sum, Pair, kPairs>(x, period, blocks, suffix);
    for (std::size_t step = 0; step < per; ++step) {
        for (auto& group : blocks)
            for (std::size_t& b : group)
                ++b;
        emitWindows<Sum, Pair, kPairs>(x, period, blocks, period, suffix, emit);
        if (step + 1 < per) suffixSums<Sum, Pair, kPairs>(x, period, blocks, suffix);
    }
}

// Calls emit(output positions, sums, shifts) for every window, in no fixed order, for one
// window at a time (double sums) or two (Pair sums).
template <template <class> class Sum, class Emit>
void windowSums(std::span<const double> x, std::size_t period, Scratch<Sum>& scratch, Emit emit) {
    const std::size_t n = x.size();
    if (period == 0 || n < period) return;
    // Block 0 has no block before it: only its last element ends a window.
    Sum<double> head{};
    const double shift = blockShift<Sum>(x, 0);
    for (std::size_t k = 0; k < period; ++k)
        head.add(x[k], shift);
    emit(std::array<std::size_t, 1>{0}, head, shift);
    const std::size_t whole = n / period;
    const std::size_t per = (whole - 1) / kStretches;
    if (per > 0) sweepStretches<Sum>(x, period, 1, per, scratch.pairs, emit);
    // The whole blocks the stretches left, one at a time, then the elements after them.
    std::size_t b = 1 + kStretches * per;
    if (b > whole - 1 && n == whole * period) return;
    using One = Blocks<double, 1>;
    suffixSums<Sum, double, 1>(x, period, One{{{b - 1}}}, scratch.single);
    for (; b < whole; ++b) {
        emitWindows<Sum, double, 1>(x, period, One{{{b}}}, period, scratch.single, emit);
        suffixSums<Sum, double, 1>(x, period, One{{{b}}}, scratch.single);
    }
    if (n > whole * period)
        emitWindows<Sum, double, 1>(x, period, One{{{whole}}}, n - whole * period, scratch.single,
                                    emit);
}

// The scratch of a moving sum, none when it cannot be allocated.
template <template <class> class Sum>
std::optional<Scratch<Sum>> scratch(std::size_t period) {
    try {
        return Scratch<Sum>(period);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

bool movingAverage(std::span<const double> values, std::size_t period, std::span<double> out) {
    const double inv = 1 / static_cast<double>(period);
    // A window of one element is that element added to an empty sum (which turns −0 into +0),
    // and a series of one window is its head alone: neither needs the blocks' sweep nor its
    // scratch, which cost a window of one element many times what copying it does.
    if (period == 1) {
        for (std::size_t i = 0; i < values.size(); ++i)
            out[i] = (0.0 + values[i]) * inv;
        return true;
    }
    if (values.size() == period) {
        double sum = 0;
        for (const double v : values)
            sum += v;
        out[0] = sum * inv;
        return true;
    }
    auto sums = scratch<PlainSum>(period);
    if (!sums) return false;
    windowSums<PlainSum>(values, period, *sums,
                         [&](const auto& at, const auto& sum, auto) { put(out, at, sum.s * inv); });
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

namespace {

// Bollinger bands: the same blocks as the moving sums (each window the suffix of one block plus
// the prefix of the next, summed afresh inside them), but the blocks side by side are
// neighbours, so the input is read and the bands are written as single forward streams, and
// the bands of a group of blocks are worked out together, four windows to a vector, which the
// square roots need to keep pace.

template <>
constexpr std::size_t kLanes<Quad> = 4;

// Element 0 of `lanes` blocks, one after the other, from p (through a reference: a function
// returning a vector of four would need them in registers the baseline lacks).
template <class V>
[[gnu::always_inline]] inline void loadLanes(V& v, const double* p, std::size_t period) {
    if constexpr (kLanes<V> == 1)
        v = p[0];
    else
        v = V{p[0], p[period], p[2 * period], p[3 * period]};
}

template <class V>
[[gnu::always_inline]] inline double lane(const V& v, std::size_t l) {
    if constexpr (kLanes<V> == 1)
        return v;
    else
        return v[l];
}

// Lane l of m[0..3] to out[l × stride + 0..3].
[[gnu::always_inline]] inline void storeTransposed(const Quad (&m)[4], double* out,
                                                   std::size_t stride) {
    for (std::size_t l = 0; l < 4; ++l) {
        const Quad t{m[0][l], m[1][l], m[2][l], m[3][l]};
        std::memcpy(out + l * stride, &t, sizeof t);
    }
}

// Vectors of neighbouring blocks summed side by side in a group: one (two run out of registers
// and come out slower).
constexpr std::size_t kQuadsPerGroup = 1;
constexpr std::size_t kBlocksPerGroup = 4 * kQuadsPerGroup;

struct Bands {
    double inv;  // 1 / period
    double upperMultiplier;
    double lowerMultiplier;
};

// The bands of `count` windows from their sums of the distances from `shift` (a value inside
// each window: the squares cancel no more digits than the window's own spread costs) and of
// their squares. A negative rounding of a flat window's variance, and a NaN, give a deviation
// of 0.
[[gnu::always_inline]] inline void bandsOf(const Bands& b, double shift,
                                           const double* __restrict sums,
                                           const double* __restrict squares, std::size_t count,
                                           double* __restrict upper, double* __restrict middle,
                                           double* __restrict lower) {
    for (std::size_t i = 0; i < count; ++i) {
        const double offset = sums[i] * b.inv;
        const double mean = shift + offset;
        const double deviation = std::sqrt(std::max(0.0, squares[i] * b.inv - offset * offset));
        upper[i] = mean + b.upperMultiplier * deviation;
        middle[i] = mean;
        lower[i] = mean - b.lowerMultiplier * deviation;
    }
}

// Room for the sums of one group: suffix sums and squares of each block, and the windows' sums
// and squares block by block.
template <class V, std::size_t N>
struct GroupScratch {
    // None where no group is summed (a long period over a short series need not pay for it).
    GroupScratch(std::size_t period, bool used)
        : suffix(used ? 2 * N * (period + 1) : 0), windows(used ? 2 * N * kLanes<V> * period : 0) {}
    std::vector<V> suffix;
    std::vector<double> windows;
};

struct BandScratch {
    // The groups' part only for a series with whole groups of blocks after block 0.
    BandScratch(std::size_t period, std::size_t count)
        : groups(period, count / period >= 1 + kBlocksPerGroup), single(period, true) {}
    GroupScratch<Quad, kQuadsPerGroup> groups;
    GroupScratch<double, 1> single;
};

struct BandOutputs {
    double* upper;
    double* middle;
    double* lower;
};

// The windows ending at the first `length` elements of the N × lanes blocks from block b on
// (b ≥ 1; all but the last whole), each shifted by the first element of its block.
template <class V, std::size_t N>
[[gnu::always_inline]] inline void groupBands(const double* x, std::size_t period, std::size_t b,
                                              std::size_t length, const Bands& bands,
                                              GroupScratch<V, N>& scratch, BandOutputs out) {
    constexpr std::size_t lanes = kLanes<V>;
    V shift[N];
    for (std::size_t q = 0; q < N; ++q)
        loadLanes(shift[q], x + (b + q * lanes) * period, period);
    // Suffix sums of the blocks before, backwards: entry k sums elements k..period − 1.
    V* suffixSums = scratch.suffix.data();
    V* suffixSquares = suffixSums + N * (period + 1);
    V s[N]{}, sq[N]{};
    for (std::size_t q = 0; q < N; ++q)
        suffixSums[period * N + q] = suffixSquares[period * N + q] = V{};
    for (std::size_t k = period; k-- > 0;)
        for (std::size_t q = 0; q < N; ++q) {
            V d;
            loadLanes(d, x + (b - 1 + q * lanes) * period + k, period);
            d -= shift[q];
            s[q] += d;
            sq[q] += d * d;
            suffixSums[k * N + q] = s[q];
            suffixSquares[k * N + q] = sq[q];
        }
    // Prefix sums of the blocks, forwards, each window's sums laid out block by block: four
    // steps of four blocks turned round in registers, which costs less than storing lanes one
    // by one.
    double* sums = scratch.windows.data();
    double* squares = sums + N * lanes * period;
    V p[N]{}, pq[N]{};
    const auto step = [&](std::size_t k, std::size_t q, V& ws, V& wq) {
        V d;
        loadLanes(d, x + (b + q * lanes) * period + k, period);
        d -= shift[q];
        p[q] += d;
        pq[q] += d * d;
        ws = suffixSums[(k + 1) * N + q] + p[q];
        wq = suffixSquares[(k + 1) * N + q] + pq[q];
    };
    std::size_t k = 0;
    if constexpr (lanes == 4)
        for (; k + 4 <= length; k += 4)
            for (std::size_t q = 0; q < N; ++q) {
                V ws[4], wq[4];
                for (std::size_t j = 0; j < 4; ++j)
                    step(k + j, q, ws[j], wq[j]);
                storeTransposed(ws, sums + q * lanes * period + k, period);
                storeTransposed(wq, squares + q * lanes * period + k, period);
            }
    for (; k < length; ++k)
        for (std::size_t q = 0; q < N; ++q) {
            V ws, wq;
            step(k, q, ws, wq);
            for (std::size_t l = 0; l < lanes; ++l) {
                sums[(q * lanes + l) * period + k] = lane(ws, l);
                squares[(q * lanes + l) * period + k] = lane(wq, l);
            }
        }
    // The window ending at element k of block b + i is output (b + i − 1) × period + k + 1.
    for (std::size_t i = 0; i < N * lanes; ++i) {
        const std::size_t at = (b + i - 1) * period + 1;
        bandsOf(bands, lane(shift[i / lanes], i % lanes), sums + i * period, squares + i * period,
                length, out.upper + at, out.middle + at, out.lower + at);
    }
}

[[gnu::always_inline]] inline void bandSweep(std::span<const double> x, std::size_t period,
                                             const Bands& bands, BandScratch& scratch,
                                             BandOutputs out) {
    const std::size_t n = x.size();
    // Block 0 has no block before it: only its last element ends a window.
    double s = 0, sq = 0;
    for (std::size_t k = 0; k < period; ++k) {
        const double d = x[k] - x[0];
        s += d;
        sq += d * d;
    }
    bandsOf(bands, x[0], &s, &sq, 1, out.upper, out.middle, out.lower);
    const std::size_t whole = n / period;
    std::size_t b = 1;
    for (; b + kBlocksPerGroup <= whole; b += kBlocksPerGroup)
        groupBands(x.data(), period, b, period, bands, scratch.groups, out);
    for (; b < whole; ++b)
        groupBands(x.data(), period, b, period, bands, scratch.single, out);
    if (n > whole * period)
        groupBands(x.data(), period, whole, n - whole * period, bands, scratch.single, out);
}

using BandSweep = void (*)(std::span<const double>, std::size_t, const Bands&, BandScratch&,
                           BandOutputs);

void bandSweepBaseline(std::span<const double> x, std::size_t period, const Bands& bands,
                       BandScratch& scratch, BandOutputs out) {
    bandSweep(x, period, bands, scratch, out);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Four lanes to an instruction where the processor has them, with the very same operations in
// each (no fused multiply-add), so the bits do not depend on the machine.
[[gnu::target("avx")]] void bandSweepAvx(std::span<const double> x, std::size_t period,
                                         const Bands& bands, BandScratch& scratch,
                                         BandOutputs out) {
    bandSweep(x, period, bands, scratch, out);
}

BandSweep bandSweepHere() {
    static const BandSweep sweep = __builtin_cpu_supports("avx") ? bandSweepAvx : bandSweepBaseline;
    return sweep;
}
#else
BandSweep bandSweepHere() {
    return bandSweepBaseline;
}
#endif

}  // namespace

bool bollingerBands(std::span<const double> values, std::size_t period, double upperMultiplier,
                    double lowerMultiplier, std::span<double> upper, std::span<double> middle,
                    std::span<double> lower) {
    if (period == 0 || values.size() < period) return true;
    std::optional<BandScratch> sums;
    try {
        sums.emplace(period, values.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    bandSweepHere()(values, period,
                    Bands{1 / static_cast<double>(period), upperMultiplier, lowerMultiplier}, *sums,
                    BandOutputs{upper.data(), middle.data(), lower.data()});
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
