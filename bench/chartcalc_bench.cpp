// Each computation of the technical-analysis library over 1,000,000 bars, with its allocation
// and release (the in-place forms without); "per_bar" is the time per bar (Release build:
// build-rel/bin/chartcalc_bench).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "chartcalc/chartcalc.h"

namespace {

constexpr int kBars = 1'000'000;

struct Bars {
    std::vector<double> high, low, close, volume;
    Bars() {
        double price = 100;
        std::uint64_t seed = 88172645463325252ull;
        auto next = [&] {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            return static_cast<double>(seed % 10000) / 10000.0;
        };
        for (int i = 0; i < kBars; ++i) {
            price = std::max(1.0, price + next() - 0.5);
            close.push_back(price);
            high.push_back(price + next());
            low.push_back(price - next());
            volume.push_back(std::floor(next() * 5000));
        }
    }
};

const Bars& bars() {
    static const Bars b;
    return b;
}

void freeSeries(ChartCalcSeries* r) {
    std::free(r->outReal);
    std::free(r);
}

// The time per bar, and beside it the goal ("goal_ns", nanoseconds per bar): what a tight
// single-pass C loop of the same computation takes.
void perBar(benchmark::State& state, double goalNs = 0) {
    state.counters["per_bar"] =
        benchmark::Counter(static_cast<double>(kBars) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (goalNs > 0) state.counters["goal_ns"] = goalNs;
}

// Long windows too: PBX averages over periods of several hundred bars, with the same goal.
void BM_MA(benchmark::State& state) {
    const Bars& b = bars();
    for (auto _ : state)
        freeSeries(computeMA(b.close.data(), kBars, static_cast<int32_t>(state.range(0))));
    perBar(state, 2.5);
}

void BM_CCI(benchmark::State& state) {
    const Bars& b = bars();
    for (auto _ : state)
        freeSeries(computeCCI(b.high.data(), b.low.data(), b.close.data(), kBars, 14));
    perBar(state, 14.5);
}

void BM_ATR(benchmark::State& state) {
    const Bars& b = bars();
    for (auto _ : state)
        freeSeries(computeATR(b.high.data(), b.low.data(), b.close.data(), kBars, 14));
    perBar(state, 4.1);
}

void BM_BOLL(benchmark::State& state) {
    const Bars& b = bars();
    for (auto _ : state) {
        ChartCalcBands* r = computeBOLL(b.close.data(), kBars, 20, 2, 2);
        std::free(r->outRealUpperBand);
        std::free(r->outRealMiddleBand);
        std::free(r->outRealLowerBand);
        std::free(r);
    }
    perBar(state, 2.9);
}

void BM_OBV(benchmark::State& state) {
    const Bars& b = bars();
    for (auto _ : state)
        freeSeries(computeOBV(b.close.data(), b.volume.data(), kBars));
    perBar(state, 7.4);
}

// The in-place forms the charts use: the same computations into arrays kept between calls.
void BM_MAInto(benchmark::State& state) {
    const Bars& b = bars();
    std::vector<double> out(kBars);
    for (auto _ : state) {
        computeMAInto(b.close.data(), kBars, static_cast<int32_t>(state.range(0)), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    perBar(state);
}

void BM_BOLLInto(benchmark::State& state) {
    const Bars& b = bars();
    std::vector<double> upper(kBars), middle(kBars), lower(kBars);
    for (auto _ : state) {
        computeBOLLInto(b.close.data(), kBars, 20, 2, 2, upper.data(), middle.data(), lower.data());
        benchmark::DoNotOptimize(upper.data());
    }
    perBar(state);
}

BENCHMARK(BM_MA)->Arg(20)->Arg(60)->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MAInto)->Arg(5)->Arg(20)->Arg(48)->Arg(60)->Arg(72)->Arg(96)->Arg(120)->Arg(250)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_BOLLInto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CCI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ATR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BOLL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OBV)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
