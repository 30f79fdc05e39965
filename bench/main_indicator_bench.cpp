// The full computation of each main-chart indicator over 1,000,000 bars of a chart, time per bar
// ("per_bar"). Where the formula is a standard one, a plain reference loop of that formula over
// arrays of doubles (written here, in the style of the usual C indicator libraries) runs beside
// it as "Ref_*", for comparison: ours reads the chart's bar records and stores per-bar records,
// the reference reads and writes flat arrays. Release build: build-rel/bin/main_indicator_bench

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/platform/stand_ins.h"

namespace quillon {
namespace {

// Bars in the shared chart and also the divisor in perBar, so a loop over fewer bars would report
// too small a time.
constexpr int kBars = 1'000'000;

class BenchChart : public IndicatorChart {
  public:
    BenchChart() {
        double price = 100;
        std::uint64_t seed = 88172645463325252ull;
        // A xorshift generator: from a nonzero start it never reaches zero, and the fixed start
        // gives the same bars on each run. The result lies between 0 and 0.9999.
        auto next = [&] {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            return static_cast<double>(seed % 10000) / 10000.0;
        };
        // Sized once and not changed afterwards, so spans handed out by bars() stay valid.
        nodes.resize(kBars);
        for (int i = 0; i < kBars; ++i) {
            KLineNode& n = nodes[static_cast<std::size_t>(i)];
            n.iIndex = i;
            n.iTime = 1'700'000'000 + 60LL * i;
            n.fOpen = price;
            // Moves by -0.5 to just under 0.5 with a floor of 1: from 100, a draw of 0.75 closes
            // at 100.25. The next bar opens at this close.
            price = std::max(1.0, price + next() - 0.5);
            n.fClose = price;
            n.fHight = std::max(n.fOpen, n.fClose) + next();
            // Open and close are at least 1 and the draw is below 1, so the low stays above zero.
            n.fLow = std::min(n.fOpen, n.fClose) - next();
            n.iVolume = static_cast<std::int64_t>(next() * 5000);
            n.bRed = n.fOpen < n.fClose;
            // Flat copies of the same values for the reference loops, so both sides compute over
            // identical prices.
            close.push_back(n.fClose);
            high.push_back(n.fHight);
            low.push_back(n.fLow);
        }
    }
    std::span<const KLineNode> bars() const override { return nodes; }
    bool isTrendView() const override { return false; }
    bool historyLoaded() const override { return true; }

    std::vector<KLineNode> nodes;
    std::vector<double> close, high, low;
};

// The manager is made last, once the path and the settings are in place, and is declared after the
// chart so that it is destroyed before it.
struct Window {
    Window() : engine(engine::Application::instance()->createEngine({.key = "main"})) {
        engine::Engine::Scope scope(engine);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        manager = std::make_unique<IndicatorManager>(chart);
    }
    QTemporaryDir dir;
    engine::Engine& engine;
    BenchChart chart;
    std::unique_ptr<IndicatorManager> manager;
};

// Built on the first call and shared by the benchmarks, so the million bars are generated once.
// The first call must come after main has made the application, since the constructor asks for its
// instance.
Window& window() {
    static Window w;
    return w;
}

// Inverted rate, so time divided by bars: a pass of 20 ms over 1,000,000 bars shows as 20 ns.
void perBar(benchmark::State& state) {
    state.counters["per_bar"] =
        benchmark::Counter(static_cast<double>(kBars) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Times one indicator made by the shared manager. The periods go to the setting's lines by
// position.
void full(benchmark::State& state, IndicatorType type, std::vector<std::int64_t> periods) {
    Window& w = window();
    engine::Engine::Scope scope(w.engine);
    auto setting = IndicatorManager::newSetting(type);
    // Both bounds matter: surplus periods are ignored, and lines without a period keep the value
    // newSetting gave them, as in the TimeShare case with its empty list.
    for (std::size_t i = 0; i < periods.size() && i < setting->vtLine.size(); ++i)
        setting->vtLine[i].period = periods[i];
    auto indicator = w.manager->createIndicator(type, 0.5, std::move(setting));
    // The first pass also makes the chart's columns and the indicator's records.
    indicator->afterAddGroupKLine();
    for (auto _ : state) {
        indicator->afterAddGroupKLine();
        // Makes the compiler treat the written records as read, so the stores of a pass cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    perBar(state);
    // The goal of a full recomputation, nanoseconds per bar (and at most the Ref_* loop of the
    // same formula where there is one).
    state.counters["goal_ns"] = 20;
}

// ---- Reference loops of the standard formulas ----

void Ref_SMA(benchmark::State& state) {
    const auto& in = window().chart.close;
    std::vector<double> out(in.size());
    const int p = 20;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < p - 1; ++i)
            sum += in[static_cast<std::size_t>(i)];
        // On entry sum holds the p - 1 values before i. At i = 19 it takes in[19], writes the mean
        // of in[0] to in[19], then drops in[0]. The first 19 outputs stay zero.
        for (std::size_t i = p - 1; i < in.size(); ++i) {
            sum += in[i];
            out[i] = sum / p;
            sum -= in[i + 1 - p];
        }
        benchmark::DoNotOptimize(out.data());
    }
    perBar(state);
}

void Ref_EMA(benchmark::State& state) {
    const auto& in = window().chart.close;
    std::vector<double> out(in.size());
    // 2 / (period + 1) for a period of 20.
    const double k = 2.0 / 21;
    for (auto _ : state) {
        // Seeded with the first close, so out[0] equals in[0]. Each value needs the one before it,
        // which makes the loop a serial chain.
        double v = in[0];
        for (std::size_t i = 0; i < in.size(); ++i)
            out[i] = v = (in[i] - v) * k + v;
        benchmark::DoNotOptimize(out.data());
    }
    perBar(state);
}

// The same loop reading the closes from the chart's bar records instead of a flat array: what
// reading the bars costs by itself.
void Ref_EMA_bar_records(benchmark::State& state) {
    const auto& nodes = window().chart.nodes;
    std::vector<double> out(nodes.size());
    const double k = 2.0 / 21;
    for (auto _ : state) {
        double v = nodes[0].fClose;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            out[i] = v = (nodes[i].fClose - v) * k + v;
        benchmark::DoNotOptimize(out.data());
    }
    perBar(state);
}

void Ref_WMA(benchmark::State& state) {
    const auto& in = window().chart.close;
    std::vector<double> out(in.size());
    const int p = 14;
    // The sum of the weights 1 to p, here 14 * 15 / 2 = 105.
    const double weights = p * (p + 1) / 2.0;
    for (auto _ : state) {
        double sum = 0, weighted = 0;
        for (int i = 0; i < p - 1; ++i) {
            weighted += in[static_cast<std::size_t>(i)] * (i + 1);
            sum += in[static_cast<std::size_t>(i)];
        }
        for (std::size_t i = p - 1; i < in.size(); ++i) {
            weighted += in[i] * p;
            sum += in[i];
            out[i] = weighted / weights;
            // Taking sum away lowers each weight by one, and must happen before the oldest value
            // leaves sum. With p = 3 and 1, 2, 3: weighted is 14 and sum 6, leaving 8 = 1 * 2 + 2
            // * 3; adding 4 * 3 then gives 20, the right total for 2, 3, 4.
            weighted -= sum;
            sum -= in[i + 1 - p];
        }
        benchmark::DoNotOptimize(out.data());
    }
    perBar(state);
}

void Ref_BBANDS(benchmark::State& state) {
    const auto& in = window().chart.close;
    std::vector<double> up(in.size()), mid(in.size()), lo(in.size());
    const int p = 20;
    for (auto _ : state) {
        double sum = 0, sum2 = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            sum += in[i];
            sum2 += in[i] * in[i];
            // The new value is already in, so from i = 20 the one 20 places back leaves and the
            // window is again 20 wide. The first bands are written at i = 19.
            if (i >= p) {
                sum -= in[i - p];
                sum2 -= in[i - p] * in[i - p];
            }
            if (i + 1 < p) continue;
            const double mean = sum / p;
            // On nearly flat prices rounding can push the difference slightly below zero, and the
            // square root would then be NaN.
            const double sd = std::sqrt(std::max(0.0, sum2 / p - mean * mean));
            mid[i] = mean;
            up[i] = mean + 2 * sd;
            lo[i] = mean - 2 * sd;
        }
        benchmark::DoNotOptimize(up.data());
    }
    perBar(state);
}

void Ref_PSAR(benchmark::State& state) {
    const auto& high = window().chart.high;
    const auto& low = window().chart.low;
    std::vector<double> out(high.size());
    for (auto _ : state) {
        // The direction comes from the midpoints of the first two bars, so at least two are
        // needed. The stop starts at the far side of bar 0.
        bool rising = high[1] + low[1] > high[0] + low[0];
        double sar = rising ? low[0] : high[0];
        double extreme = rising ? high[0] : low[0];
        double af = 0.02;
        for (std::size_t i = 1; i < high.size(); ++i) {
            // Moves the stop by the fraction af of its distance to the extreme: from 100 toward
            // 110 at 0.02 it becomes 100.2.
            sar = (extreme - sar) * af + sar;
            if (rising) {
                // A rising stop may not lie above the lows of the two bars before; at i = 1 there
                // is one such bar.
                if (i >= 2 && sar > low[i - 2]) sar = low[i - 2];
                if (sar > low[i - 1]) sar = low[i - 1];
                // Compares with the old extreme, so it must run before the next line updates it.
                // The factor grows only on a new high and stops at 0.2.
                if (af < 0.2 && high[i] > extreme) af = std::min(0.2, af + 0.02);
                extreme = std::max(extreme, high[i]);
                // A low under the stop turns the trend: the stop jumps to the highest high, which
                // already includes this bar, and the factor starts again.
                if (low[i] < sar) {
                    rising = false;
                    sar = extreme;
                    extreme = low[i];
                    af = 0.02;
                }
            } else {
                // The falling case mirrors the rising one, with highs as the limit and the lowest
                // low as the extreme.
                if (i >= 2 && sar < high[i - 2]) sar = high[i - 2];
                if (sar < high[i - 1]) sar = high[i - 1];
                if (af < 0.2 && low[i] < extreme) af = std::min(0.2, af + 0.02);
                extreme = std::min(extreme, low[i]);
                if (high[i] > sar) {
                    rising = true;
                    sar = extreme;
                    extreme = high[i];
                    af = 0.02;
                }
            }
            out[i] = sar;
        }
        benchmark::DoNotOptimize(out.data());
    }
    perBar(state);
}

using T = IndicatorType;

// The braced list reaches full as its periods argument; its commas pass through the macro's
// variadic part.
BENCHMARK_CAPTURE(full, MA, T::MA, {5, 10, 20})->Unit(benchmark::kMillisecond);
// MA always computes its three lines and a period below 1 counts as 1: this is MA(20) beside two
// one-bar lines, each line to be held against Ref_SMA.
BENCHMARK_CAPTURE(full, MA_20_1_1, T::MA, {20, 0, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(Ref_SMA)->Unit(benchmark::kMillisecond);
// The first line has the period of 20 that Ref_EMA's factor is made from. Keep paired periods
// equal, or the comparison loses its meaning.
BENCHMARK_CAPTURE(full, EMA, T::EMA, {20, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(Ref_EMA)->Unit(benchmark::kMillisecond);
BENCHMARK(Ref_EMA_bar_records)->Unit(benchmark::kMillisecond);
// The same 14 as p in Ref_WMA.
BENCHMARK_CAPTURE(full, WMA, T::WMA, {14})->Unit(benchmark::kMillisecond);
BENCHMARK(Ref_WMA)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, BOLL, T::BOLL, {20, 2, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(Ref_BBANDS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, SAR, T::SAR, {2, 20, 4})->Unit(benchmark::kMillisecond);
BENCHMARK(Ref_PSAR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, SMA, T::SMA, {20, 1})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, EXPMA, T::EXPMA, {5, 10, 20, 60})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, SMMA, T::SMMA, {13, 8, 5, 3})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, RAIL, T::RAIL, {28})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, BBI, T::BBI, {12, 3, 6, 24})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, PBX, T::PBX, {4, 6, 9, 13, 18, 24})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, MMV, T::MMV, {55, 22})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, TimeShare, T::TimeShare, {})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, PINBAR, T::PINBAR, {15, 15})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, PPS, T::PPS, {15, 0})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, VPC, T::VPC, {10, 5})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(full, SPT, T::SPT, {20, 3})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

int main(int argc, char** argv) {
    // A platform chosen in the environment is kept; without one the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    quillon::engine::Application app(argc, argv);
    // Set before the benchmarks run, because the first of them to call window() creates the
    // engine.
    app.setStandIns(&quillon::engine::registerStandIns);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
