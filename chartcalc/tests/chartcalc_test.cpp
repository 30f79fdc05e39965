#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chartcalc/chartcalc.h"
#include "chartcalc/tests/reference_values.h"

namespace {

using namespace chartcalc::testing;

// Frees what a call returned, as the application does.
struct SeriesDeleter {
    void operator()(ChartCalcSeries* r) const {
        if (r) std::free(r->outReal);
        std::free(r);
    }
};
struct BandsDeleter {
    void operator()(ChartCalcBands* r) const {
        if (r) {
            std::free(r->outRealUpperBand);
            std::free(r->outRealMiddleBand);
            std::free(r->outRealLowerBand);
        }
        std::free(r);
    }
};
using Series = std::unique_ptr<ChartCalcSeries, SeriesDeleter>;
using Bands = std::unique_ptr<ChartCalcBands, BandsDeleter>;

int count(const std::vector<double>& v) {
    return static_cast<int>(v.size());
}

std::vector<double> values(const double* out, int n) {
    return out ? std::vector<double>(out, out + n) : std::vector<double>{};
}

struct Computed {
    int iRet = 0;
    int iBegin = 0;
    std::vector<double> values;
};

Computed fromSeries(const Series& r) {
    return {r->iRet, r->iBegin, values(r->outReal, r->iLen)};
}

// Runs the named computation of the reference table over the fixture's bars.
Computed compute(const ReferenceSeries& ref) {
    const double* h = kHigh.data();
    const double* l = kLow.data();
    const double* c = kClose.data();
    const int n = count(kClose);
    if (ref.name == "MA") return fromSeries(Series(computeMA(c, n, ref.period)));
    if (ref.name == "CCI") return fromSeries(Series(computeCCI(h, l, c, n, ref.period)));
    if (ref.name == "ATR") return fromSeries(Series(computeATR(h, l, c, n, ref.period)));
    if (ref.name == "OBV") return fromSeries(Series(computeOBV(c, kVolume.data(), n)));
    Bands b(computeBOLL(c, n, ref.period, ref.upper, ref.lower));
    const double* band = ref.name == "BOLL.upper"    ? b->outRealUpperBand
                         : ref.name == "BOLL.middle" ? b->outRealMiddleBand
                                                     : b->outRealLowerBand;
    return {b->iRet, b->iBegin, values(band, b->iLen)};
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double tolerance = 1e-9 * std::max(std::abs(expected[i]), 1e-3);
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " output " << i;
    }
}

TEST(ChartCalcRecords, LayoutsAreTheOnesTheApplicationReads) {
    static_assert(sizeof(ChartCalcSeries) == 24);
    static_assert(offsetof(ChartCalcSeries, iRet) == 0);
    static_assert(offsetof(ChartCalcSeries, iBegin) == 4);
    static_assert(offsetof(ChartCalcSeries, iLen) == 8);
    static_assert(offsetof(ChartCalcSeries, outReal) == 16);
    static_assert(sizeof(ChartCalcBands) == 40);
    static_assert(offsetof(ChartCalcBands, outRealUpperBand) == 16);
    static_assert(offsetof(ChartCalcBands, outRealMiddleBand) == 24);
    static_assert(offsetof(ChartCalcBands, outRealLowerBand) == 32);

    // The bytes of a returned record, read at the offsets a foreign caller uses.
    const double input[] = {1, 2, 3, 4, 5};
    Series r(computeMA(input, 5, 2));
    unsigned char bytes[24];
    std::memcpy(bytes, r.get(), sizeof bytes);
    std::int32_t ret, begin, len;
    double* out;
    std::memcpy(&ret, bytes + 0, 4);
    std::memcpy(&begin, bytes + 4, 4);
    std::memcpy(&len, bytes + 8, 4);
    std::memcpy(&out, bytes + 16, 8);
    EXPECT_EQ(ret, CHARTCALC_OK);
    EXPECT_EQ(begin, 1);
    EXPECT_EQ(len, 4);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], 1.5);
    EXPECT_EQ(out[3], 4.5);
}

TEST(ChartCalcReference, EveryComputationMatchesIndependentValues) {
    for (const ReferenceSeries& ref : kReference) {
        const std::string what = ref.name + "(" + std::to_string(ref.period) + ")";
        const Computed got = compute(ref);
        EXPECT_EQ(got.iRet, CHARTCALC_OK) << what;
        EXPECT_EQ(got.iBegin, ref.begin) << what;
        EXPECT_EQ(got.iBegin + count(got.values), count(kClose)) << what;
        expectNear(got.values, ref.values, what);
    }
}

TEST(ChartCalcEdges, ShortAndExactSeries) {
    const std::vector<double> v{2, 4, 9};
    {
        Series r(computeMA(v.data(), 3, 4));  // fewer elements than the period
        EXPECT_EQ(r->iRet, CHARTCALC_OK);
        EXPECT_EQ(r->iLen, 0);
        EXPECT_EQ(r->outReal, nullptr);
    }
    {
        Series r(computeMA(v.data(), 3, 3));  // exactly the period: one output, the mean
        ASSERT_EQ(r->iLen, 1);
        EXPECT_EQ(r->iBegin, 2);
        EXPECT_EQ(r->outReal[0], 5.0);
    }
    {
        Series r(computeMA(v.data(), 3, 1));
        EXPECT_EQ(values(r->outReal, r->iLen), v);
    }
    {
        Series r(computeOBV(v.data(), v.data(), 0));  // no bars at all
        EXPECT_EQ(r->iRet, CHARTCALC_OK);
        EXPECT_EQ(r->iLen, 0);
    }
    {
        // ATR needs look-back + 1 bars for its first value.
        Series r(computeATR(kHigh.data(), kLow.data(), kClose.data(), 15, 14));
        EXPECT_EQ(r->iLen, 1);
        EXPECT_EQ(r->iBegin, 14);
        Series none(computeATR(kHigh.data(), kLow.data(), kClose.data(), 14, 14));
        EXPECT_EQ(none->iLen, 0);
    }
    EXPECT_EQ(computeCCI_Lookback(14), 13);
    EXPECT_EQ(computeATR_Lookback(14), 14);
}

TEST(ChartCalcEdges, BandsWithEqualMultipliersAreSymmetric) {
    Bands b(computeBOLL(kClose.data(), count(kClose), 20, 2, 2));
    ASSERT_GT(b->iLen, 0);
    for (int i = 0; i < b->iLen; ++i)
        EXPECT_NEAR(b->outRealUpperBand[i] - b->outRealMiddleBand[i],
                    b->outRealMiddleBand[i] - b->outRealLowerBand[i], 1e-9);
}

// Bands of a long series come in arrays laid out otherwise than short ones: the record holds
// the values the in-place form writes, and its arrays go back with free.
TEST(ChartCalcEdges, LongBandsAreTheInPlaceValues) {
    constexpr int kCount = 700'000;
    std::vector<double> close(kCount);
    for (int i = 0; i < kCount; ++i)
        close[static_cast<std::size_t>(i)] = 100 + (i % 97) * 0.25 - (i % 13) * 0.5;
    Bands b(computeBOLL(close.data(), kCount, 20, 2, 3));
    ASSERT_EQ(b->iRet, CHARTCALC_OK);
    ASSERT_EQ(b->iLen, kCount - 19);
    std::vector<double> upper(kCount), middle(kCount), lower(kCount);
    ASSERT_EQ(
        computeBOLLInto(close.data(), kCount, 20, 2, 3, upper.data(), middle.data(), lower.data()),
        CHARTCALC_OK);
    for (int i : {0, 1, 4095, 262144, kCount - 20}) {
        EXPECT_EQ(b->outRealUpperBand[i], upper[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(b->outRealMiddleBand[i], middle[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(b->outRealLowerBand[i], lower[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(ChartCalcEdges, MovingAverageRecoversAfterAHugeValueLeavesTheWindow) {
    // With a plain running sum the small values vanish into the rounding of 1e17 and the
    // averages after it come out 0.
    std::vector<double> v{0.1, 1e17, 0.1, 0.1, 0.3, 0.2, 0.1, 0.7};
    Series r(computeMA(v.data(), count(v), 3));
    ASSERT_EQ(r->iLen, 6);
    const std::vector<double> expected{(0.1 + 0.1 + 0.3) / 3, (0.1 + 0.3 + 0.2) / 3,
                                       (0.3 + 0.2 + 0.1) / 3, (0.2 + 0.1 + 0.7) / 3};
    expectNear(values(r->outReal + 2, 4), expected, "MA after spike");
}

// A window of one element and a series of one window skip the blocks' sweep; they must give the
// sweep's bits: the element added to an empty sum (so −0 becomes +0, a NaN stays a NaN), and the
// first window of a longer series.
TEST(ChartCalcEdges, ShortCutWindowsGiveTheSweepsBits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const std::vector<double> x{-0.0, 0.0,  1.5, nan, -inf, tiny, -tiny, 1e300, -2.25, 1e-300, 0.1,
                                0.2,  -0.0, 7.0, 3.0, -1.0, 1e17, 0.3,   0.1,   -0.0,  5.5};
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    std::vector<double> ones(x.size(), -7);
    ASSERT_EQ(computeMAInto(x.data(), count(x), 1, ones.data()), CHARTCALC_OK);
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(bits(ones[i]), bits(0.0 + x[i])) << "period 1, element " << i;
    for (int period : {2, 3, 7, 16, 20}) {
        const std::vector<double> window(x.begin() + 1, x.begin() + 1 + period);
        double alone = -7;
        ASSERT_EQ(computeMAInto(window.data(), period, period, &alone), CHARTCALC_OK);
        std::vector<double> longer(x.size());
        ASSERT_EQ(computeMAInto(x.data() + 1, count(x) - 1, period, longer.data()), CHARTCALC_OK);
        EXPECT_EQ(bits(alone), bits(longer[0])) << "period " << period;
    }
}

// A series longer than the stretches the index works through, and odd periods, against the
// formula written out plainly.
TEST(ChartCalcEdges, LongSeriesIndexMatchesThePlainFormula) {
    std::vector<double> high, low, close;
    for (int i = 0; i < 5000; ++i) {
        const double mid = 100 + 10 * std::sin(i * 0.013) + 3 * std::sin(i * 0.7);
        high.push_back(mid + 1 + (i % 7) * 0.1);
        low.push_back(mid - 1 - (i % 5) * 0.1);
        close.push_back(mid + (i % 3 - 1) * 0.4);
    }
    for (int period : {1, 3, 14, 33}) {
        Series r(computeCCI(high.data(), low.data(), close.data(), count(close), period));
        ASSERT_EQ(r->iLen, count(close) - period + 1);
        std::vector<double> expected;
        for (int e = period - 1; e < count(close); ++e) {
            double mean = 0;
            for (int j = e - period + 1; j <= e; ++j)
                mean += (high[j] + low[j] + close[j]) / 3.0;
            mean /= period;
            double deviation = 0;
            for (int j = e - period + 1; j <= e; ++j)
                deviation += std::abs((high[j] + low[j] + close[j]) / 3.0 - mean);
            deviation /= period;
            const double last = (high[e] + low[e] + close[e]) / 3.0;
            expected.push_back(deviation != 0 ? (last - mean) / (0.015 * deviation) : 0.0);
        }
        expectNear(values(r->outReal, r->iLen), expected, "CCI " + std::to_string(period));
    }
}

TEST(ChartCalcEdges, FlatWindowGivesZeroIndex) {
    const std::vector<double> flat(10, 7.5);
    Series r(computeCCI(flat.data(), flat.data(), flat.data(), 10, 4));
    ASSERT_EQ(r->iLen, 7);
    for (int i = 0; i < r->iLen; ++i)
        EXPECT_EQ(r->outReal[i], 0.0);
}

// Every computation refuses a period of 0 or less (which once ran off the start of the
// arrays), and every argument check reports through iRet with no output.
TEST(ChartCalcErrors, BadArgumentsGiveAnEmptyRecord) {
    const double* h = kHigh.data();
    const double* l = kLow.data();
    const double* c = kClose.data();
    const int n = count(kClose);
    struct Case {
        const char* what;
        int period;
        int count;
        bool nullInput;
        int status;
    };
    const Case cases[] = {
        {"period 0", 0, n, false, CHARTCALC_BAD_PERIOD},
        {"negative period", -3, n, false, CHARTCALC_BAD_PERIOD},
        {"negative count", 5, -1, false, CHARTCALC_BAD_INPUT},
        {"missing input", 5, n, true, CHARTCALC_BAD_INPUT},
    };
    for (const Case& k : cases) {
        const double* maybe = k.nullInput ? nullptr : c;
        std::vector<Series> singles;
        singles.emplace_back(computeMA(maybe, k.count, k.period));
        singles.emplace_back(computeCCI(h, l, maybe, k.count, k.period));
        singles.emplace_back(computeATR(maybe, l, c, k.count, k.period));
        for (const Series& r : singles) {
            ASSERT_TRUE(r != nullptr) << k.what;
            EXPECT_EQ(r->iRet, k.status) << k.what;
            EXPECT_EQ(r->iLen, 0) << k.what;
            EXPECT_EQ(r->outReal, nullptr) << k.what;
        }
        Bands b(computeBOLL(maybe, k.count, k.period, 2, 2));
        EXPECT_EQ(b->iRet, k.status) << k.what;
        EXPECT_EQ(b->iLen, 0) << k.what;
        EXPECT_EQ(b->outRealUpperBand, nullptr) << k.what;
    }
    Series obv(computeOBV(c, nullptr, n));
    EXPECT_EQ(obv->iRet, CHARTCALC_BAD_INPUT);
    Series obvCount(computeOBV(c, c, -2));
    EXPECT_EQ(obvCount->iRet, CHARTCALC_BAD_INPUT);
    EXPECT_EQ(computeCCI_Lookback(0), -1);
    EXPECT_EQ(computeATR_Lookback(-5), -1);
}

// Windows compute on their own threads at the same time: each thread's results must equal a
// lone run's, which fails if a call kept scratch space or results anywhere shared.
TEST(ChartCalcThreads, ConcurrentCallsGiveTheSameResults) {
    auto runAll = [](int shift) {
        std::vector<double> c(kClose.begin() + shift, kClose.end());
        std::vector<double> h(kHigh.begin() + shift, kHigh.end());
        std::vector<double> l(kLow.begin() + shift, kLow.end());
        std::vector<double> v(kVolume.begin() + shift, kVolume.end());
        const int n = count(c);
        std::vector<double> all;
        auto append = [&](const double* p, int len) { all.insert(all.end(), p, p + len); };
        Series ma(computeMA(c.data(), n, 5));
        append(ma->outReal, ma->iLen);
        Series cci(computeCCI(h.data(), l.data(), c.data(), n, 14));
        append(cci->outReal, cci->iLen);
        Series atr(computeATR(h.data(), l.data(), c.data(), n, 14));
        append(atr->outReal, atr->iLen);
        Series obv(computeOBV(c.data(), v.data(), n));
        append(obv->outReal, obv->iLen);
        Bands b(computeBOLL(c.data(), n, 20, 2, 2));
        append(b->outRealUpperBand, b->iLen);
        append(b->outRealLowerBand, b->iLen);
        return all;
    };
    constexpr int kThreads = 8;
    std::vector<std::vector<double>> expected;
    for (int t = 0; t < kThreads; ++t)
        expected.push_back(runAll(t));

    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round)
                if (runAll(t) != expected[static_cast<std::size_t>(t)])
                    ++mismatches[static_cast<std::size_t>(t)];
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0);
}

// Prices of a seeded walk: the same on every run.
struct Noise {
    std::uint64_t seed;
    // In [-0.5, 0.5).
    double next() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return static_cast<double>(seed % 10000) / 10000.0 - 0.5;
    }
};

// The mean and the population deviation of `period` elements from `first`, summed directly in
// long double.
struct Direct {
    double mean;
    double deviation;
};
Direct direct(const std::vector<double>& x, std::size_t first, int period) {
    const std::size_t end = first + static_cast<std::size_t>(period);
    long double sum = 0;
    for (std::size_t j = first; j < end; ++j)
        sum += x[j];
    const long double mean = sum / period;
    long double squares = 0;
    for (std::size_t j = first; j < end; ++j)
        squares += (x[j] - mean) * (x[j] - mean);
    return {static_cast<double>(mean), std::sqrt(static_cast<double>(squares / period))};
}

// The windows of a moving sum are summed by blocks of the period; a window can start and end
// anywhere against those blocks, and the last block may be partial. Every length around the
// block sizes, against a mean summed directly in long double.
TEST(ChartCalcWindows, AveragesAndBandsOfEveryLengthMatchDirectSums) {
    struct Case {
        const char* what;
        double base;
        double spread;
    };
    const Case cases[] = {
        {"prices near 100", 100, 1},
        // A small deviation on large prices: squares summed about zero would lose it.
        {"prices near 1e5 moving by 1e-3", 1e5, 1e-3},
        {"prices near 1e6 moving by 1e-4", 1e6, 1e-4},
        {"values around zero", 0, 50},
    };
    Noise noise{88172645463325252ull};
    for (const Case& c : cases)
        for (int period : {1, 2, 3, 4, 7, 20}) {
            for (int n : {period, period + 1, 4 * period - 1, 4 * period, 4 * period + 1,
                          5 * period + 2, 9 * period + period / 2 + 1}) {
                std::vector<double> x(static_cast<std::size_t>(n));
                for (double& v : x)
                    v = c.base + c.spread * noise.next();
                const std::size_t outputs = static_cast<std::size_t>(n - period + 1);
                std::vector<double> ma(outputs + 1, -7), up(outputs + 1, -7), mid(outputs + 1, -7),
                    lo(outputs + 1, -7);
                ASSERT_EQ(computeMAInto(x.data(), n, period, ma.data()), CHARTCALC_OK);
                ASSERT_EQ(
                    computeBOLLInto(x.data(), n, period, 2, 3, up.data(), mid.data(), lo.data()),
                    CHARTCALC_OK);
                const std::string what = std::string(c.what) + " period " + std::to_string(period) +
                                         " n " + std::to_string(n);
                for (std::size_t i = 0; i < outputs; ++i) {
                    const auto [m, sd] = direct(x, i, period);
                    const double tolerance = 1e-9 * std::max(std::abs(m), 1e-3);
                    EXPECT_NEAR(ma[i], m, tolerance) << what << " output " << i;
                    EXPECT_NEAR(mid[i], m, tolerance) << what << " output " << i;
                    // The bands lie a few units of the last place of the price from exact.
                    const double band = 1e-6 * sd + 8e-16 * std::max(std::abs(m), 1.0);
                    EXPECT_NEAR((up[i] - mid[i]) / 2, sd, band) << what << " output " << i;
                    EXPECT_NEAR((mid[i] - lo[i]) / 3, sd, band) << what << " output " << i;
                }
                // Nothing beyond the outputs is written.
                EXPECT_EQ(ma[outputs], -7) << what;
                EXPECT_EQ(lo[outputs], -7) << what;
            }
        }
}

// A flat window has a deviation of exactly 0, on any level, in every place of the sweep (a
// rounding of the variance below 0 would give NaN bands); a window one unit of the last place
// off flat has a tiny deviation, never a negative or NaN one.
TEST(ChartCalcWindows, FlatWindowsHaveNoDeviation) {
    for (const double level : {7.25, 0.1, 1e6 + 0.3, -3.5e-7, 1e300}) {
        for (int period : {1, 3, 20, 33}) {
            const int n = 13 * period + 5;
            const std::vector<double> flat(static_cast<std::size_t>(n), level);
            Bands b(computeBOLL(flat.data(), n, period, 2, 3));
            ASSERT_EQ(b->iLen, n - period + 1);
            const std::string what =
                "level " + std::to_string(level) + " period " + std::to_string(period);
            for (int i = 0; i < b->iLen; ++i) {
                EXPECT_EQ(b->outRealMiddleBand[i], level) << what << " output " << i;
                EXPECT_EQ(b->outRealUpperBand[i], level) << what << " output " << i;
                EXPECT_EQ(b->outRealLowerBand[i], level) << what << " output " << i;
            }
            std::vector<double> nearly(flat);
            for (std::size_t i = 0; i < nearly.size(); i += 3)
                nearly[i] = std::nextafter(level, std::numeric_limits<double>::infinity());
            Bands nb(computeBOLL(nearly.data(), n, period, 2, 3));
            for (int i = 0; i < nb->iLen; ++i) {
                EXPECT_GE(nb->outRealUpperBand[i], nb->outRealMiddleBand[i]) << what << " " << i;
                EXPECT_GE(nb->outRealMiddleBand[i], nb->outRealLowerBand[i]) << what << " " << i;
            }
        }
    }
}

// Long windows are swept in several stretches of blocks at once, with the blocks the stretches
// leave and a partial block after them: every split of a history into those, for the long
// periods the indicators use, with a run of missing prices in the middle. A window that holds a
// gap is NaN and every other window is its direct sum, the ones right after the gap included.
TEST(ChartCalcWindows, LongWindowsAroundGapsMatchDirectSums) {
    const double nan = std::nan("");
    Noise noise{2463534242ull};
    for (int period : {1, 2, 48, 60, 250}) {
        // Whole blocks: one, fewer than the stretches, and each count the stretches leave.
        for (int blocks : {1, 2, 5, 6, 8, 9, 12, 17}) {
            for (int rest : {0, 1, period / 2}) {
                const int n = blocks * period + rest;
                std::vector<double> x(static_cast<std::size_t>(n));
                double price = 100;
                for (double& v : x)
                    v = price += noise.next();
                // The gap straddles a block boundary where there is one inside the history.
                const int gapFrom = std::max(0, n / 2 - period / 3), gapTo = gapFrom + 3;
                for (int i = gapFrom; i < std::min(gapTo, n); ++i)
                    x[static_cast<std::size_t>(i)] = nan;
                const std::size_t outputs = static_cast<std::size_t>(n - period + 1);
                Series ma(computeMA(x.data(), n, period));
                Bands b(computeBOLL(x.data(), n, period, 2, 2));
                const std::string what =
                    "period " + std::to_string(period) + " n " + std::to_string(n);
                ASSERT_EQ(static_cast<std::size_t>(ma->iLen), outputs) << what;
                ASSERT_EQ(static_cast<std::size_t>(b->iLen), outputs) << what;
                std::vector<double> in(outputs), up(outputs), mid(outputs), lo(outputs);
                ASSERT_EQ(computeMAInto(x.data(), n, period, in.data()), CHARTCALC_OK);
                ASSERT_EQ(
                    computeBOLLInto(x.data(), n, period, 2, 2, up.data(), mid.data(), lo.data()),
                    CHARTCALC_OK);
                for (std::size_t i = 0; i < outputs; ++i) {
                    const std::size_t last = i + static_cast<std::size_t>(period) - 1;
                    const bool gap =
                        static_cast<int>(last) >= gapFrom && static_cast<int>(i) < gapTo;
                    if (gap) {
                        EXPECT_TRUE(std::isnan(ma->outReal[i])) << what << " output " << i;
                        EXPECT_TRUE(std::isnan(b->outRealUpperBand[i])) << what << " output " << i;
                        EXPECT_TRUE(std::isnan(in[i])) << what << " output " << i;
                        continue;
                    }
                    const auto [m, sd] = direct(x, i, period);
                    const double tolerance = 1e-9 * std::max(std::abs(m), 1e-3);
                    EXPECT_NEAR(ma->outReal[i], m, tolerance) << what << " output " << i;
                    EXPECT_NEAR(b->outRealMiddleBand[i], m, tolerance) << what << " output " << i;
                    EXPECT_NEAR((b->outRealUpperBand[i] - m) / 2, sd, 1e-6 * sd + 1e-12 * m)
                        << what << " output " << i;
                    // Both forms give the same bits.
                    EXPECT_EQ(std::memcmp(&in[i], &ma->outReal[i], sizeof(double)), 0)
                        << what << " output " << i;
                    EXPECT_EQ(std::memcmp(&lo[i], &b->outRealLowerBand[i], sizeof(double)), 0)
                        << what << " output " << i;
                }
            }
        }
        // A history shorter than the window gives nothing and writes nothing.
        std::vector<double> shortHistory(static_cast<std::size_t>(period - 1), 5.0);
        Series none(computeMA(shortHistory.data(), period - 1, period));
        EXPECT_EQ(none->iLen, 0) << period;
        double untouched = -7;
        EXPECT_EQ(computeBOLLInto(shortHistory.data(), period - 1, period, 2, 2, &untouched,
                                  &untouched, &untouched),
                  CHARTCALC_OK);
        EXPECT_EQ(untouched, -7) << period;
    }
}

// The in-place forms give what the record forms give, and refuse what they refuse.
TEST(ChartCalcInto, SameValuesAndChecksAsTheRecordForms) {
    const int n = count(kClose);
    for (int period : {1, 5, 20}) {
        Series r(computeMA(kClose.data(), n, period));
        std::vector<double> out(static_cast<std::size_t>(r->iLen));
        ASSERT_EQ(computeMAInto(kClose.data(), n, period, out.data()), CHARTCALC_OK);
        EXPECT_EQ(out, values(r->outReal, r->iLen)) << "MA " << period;
        Bands b(computeBOLL(kClose.data(), n, period, 2, 2));
        std::vector<double> up(out.size()), mid(out.size()), lo(out.size());
        ASSERT_EQ(computeBOLLInto(kClose.data(), n, period, 2, 2, up.data(), mid.data(), lo.data()),
                  CHARTCALC_OK);
        EXPECT_EQ(up, values(b->outRealUpperBand, b->iLen)) << "BOLL " << period;
        EXPECT_EQ(lo, values(b->outRealLowerBand, b->iLen)) << "BOLL " << period;
    }
    double untouched = -7;
    EXPECT_EQ(computeMAInto(kClose.data(), 3, 4, &untouched), CHARTCALC_OK);
    EXPECT_EQ(untouched, -7);
    EXPECT_EQ(computeMAInto(kClose.data(), n, 0, &untouched), CHARTCALC_BAD_PERIOD);
    EXPECT_EQ(computeMAInto(kClose.data(), -1, 5, &untouched), CHARTCALC_BAD_INPUT);
    EXPECT_EQ(computeMAInto(kClose.data(), n, 5, nullptr), CHARTCALC_BAD_INPUT);
    EXPECT_EQ(computeBOLLInto(kClose.data(), n, 5, 2, 2, &untouched, nullptr, &untouched),
              CHARTCALC_BAD_INPUT);
    EXPECT_EQ(untouched, -7);
}

}  // namespace
