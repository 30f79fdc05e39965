// A full recomputation of each sub-chart indicator with its default periods on 1,000,000 bars,
// reported per bar (the "per_bar" counter, in seconds): what loading a long history costs. The
// same on 10,000 bars, which stay in the cache, shows the arithmetic apart from the memory.
// Release build: build-rel/bin/sub_indicator_bench
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_factory.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace {

using namespace quillon;
using T = IndicatorType;

constexpr int kBars = 1'000'000;
constexpr int kShortBars = 10'000;

class BenchChart : public IndicatorChart {
  public:
    explicit BenchChart(int count) {
        nodes.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            KLineNode node;
            node.iIndex = i;
            node.iTime = 1'600'000'000 + std::int64_t{i} * 60;
            node.fOpen = 100 + 5 * std::sin(i * 0.013) + (i % 7) * 0.1;
            node.fClose = node.fOpen + ((i % 5) - 2) * 0.3;
            node.fHight = std::max(node.fOpen, node.fClose) + 0.2 + (i % 3) * 0.1;
            node.fLow = std::min(node.fOpen, node.fClose) - 0.2 - (i % 4) * 0.1;
            node.iVolume = 100 + (i % 13) * 10;
            nodes.push_back(node);
        }
    }
    std::span<const KLineNode> bars() const override { return nodes; }
    bool isTrendView() const override { return false; }

    std::vector<KLineNode> nodes;
};

class BenchHost : public IndicatorHost {
  public:
    explicit BenchHost(int count) : benchChart(count) {}
    IndicatorChart* chart() const override { return const_cast<BenchChart*>(&benchChart); }
    int innerIndicatorCount() const override { return 0; }
    int innerIndexOf(const IndicatorBase&) const override { return -1; }
    bool mainIndicatorsShown() const override { return true; }
    void removeIndicator(IndicatorBase&, bool) override {}
    void indicatorSettingChanged(IndicatorBase&, std::size_t) override {}
    void saveCharts() override {}
    void openSettingPage(IndicatorBase&, QWidget*) override {}

    BenchChart benchChart;
};

// The long history, and a short one that stays in the cache: the cost of the arithmetic alone.
BenchHost& host(int count = kBars) {
    static BenchHost longHistory(kBars);
    static BenchHost shortHistory(kShortBars);
    return count == kBars ? longHistory : shortHistory;
}

void FullRecomputation(benchmark::State& state, T type) {
    const auto count = static_cast<int>(state.range(0));
    auto setting = IndicatorSettingBase::createSettingByType(type);
    if (setting) setting->defaultSetting();
    auto indicator = indicatorClassTable().create(type, host(count), std::move(setting), 0.5);
    indicator->afterAddGroupKLine();
    for (auto _ : state)
        indicator->afterAddGroupKLine();
    state.counters["per_bar"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The goal of a full recomputation, nanoseconds per bar (and at most the Ref_* loop of the
    // same formula where there is one).
    state.counters["goal_ns"] = 20;
}

// The floor every indicator stands on: one pass reading the close of every bar. A bar is a few
// cache lines wide, so on a long history this pass alone is bound by memory.
void ReadCloses(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto bars = host(count).benchChart.bars();
    for (auto _ : state) {
        double sum = 0;
        for (const KLineNode& bar : bars)
            sum += bar.fClose;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_bar"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadCloses)->Arg(kBars)->Arg(kShortBars)->Unit(benchmark::kMillisecond);

// ---- Reference loops of the standard formulas ----
// Plain loops over flat arrays of doubles, in the style of the usual C indicator libraries
// ("Ref_*"), beside ours for comparison: ours reads the chart's columns and stores per-bar
// records, these write flat arrays.

struct Flat {
    std::vector<double> high, low, close;
};

const Flat& flat() {
    static const Flat f = [] {
        Flat out;
        for (const KLineNode& bar : host().benchChart.nodes) {
            out.high.push_back(bar.fHight);
            out.low.push_back(bar.fLow);
            out.close.push_back(bar.fClose);
        }
        return out;
    }();
    return f;
}

void perBar(benchmark::State& state) {
    state.counters["per_bar"] =
        benchmark::Counter(static_cast<double>(kBars) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Wilder's RSI of one period.
void Ref_RSI(benchmark::State& state) {
    const auto& in = flat().close;
    std::vector<double> out(in.size());
    const int p = 6;
    const double per = 1.0 / p;
    for (auto _ : state) {
        double up = 0, down = 0;
        for (int i = 1; i <= p; ++i) {
            up += std::max(0.0, in[i] - in[i - 1]);
            down += std::max(0.0, in[i - 1] - in[i]);
        }
        up /= p;
        down /= p;
        out[p] = 100 * up / (up + down);
        for (std::size_t i = p + 1; i < in.size(); ++i) {
            up = (std::max(0.0, in[i] - in[i - 1]) - up) * per + up;
            down = (std::max(0.0, in[i - 1] - in[i]) - down) * per + down;
            out[i] = 100 * up / (up + down);
        }
        benchmark::DoNotOptimize(out.data());
    }
    perBar(state);
}

void Ref_MACD(benchmark::State& state) {
    const auto& in = flat().close;
    std::vector<double> macd(in.size()), signal(in.size()), hist(in.size());
    const double s = 2.0 / 13, l = 2.0 / 27, g = 2.0 / 10;
    for (auto _ : state) {
        double fast = in[0], slow = in[0], sig = 0;
        for (std::size_t i = 1; i < in.size(); ++i) {
            fast = (in[i] - fast) * s + fast;
            slow = (in[i] - slow) * l + slow;
            const double m = fast - slow;
            sig = (m - sig) * g + sig;
            macd[i] = m;
            signal[i] = sig;
            hist[i] = m - sig;
        }
        benchmark::DoNotOptimize(hist.data());
    }
    perBar(state);
}

// The stochastic oscillator (9, 3, 3) with its J line; the window's extremes scanned again
// only when the old one leaves it.
void Ref_STOCH(benchmark::State& state) {
    const Flat& f = flat();
    const std::size_t n = f.close.size();
    std::vector<double> k(n), d(n), j(n);
    const std::size_t p = 9;
    for (auto _ : state) {
        double kv = 50, dv = 50;
        std::size_t maxAt = 0, minAt = 0;
        double hi = f.high[0], lo = f.low[0];
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t first = i + 1 >= p ? i + 1 - p : 0;
            if (maxAt < first) {
                maxAt = first;
                for (std::size_t t = first; t <= i; ++t)
                    if (f.high[t] >= f.high[maxAt]) maxAt = t;
                hi = f.high[maxAt];
            } else if (f.high[i] >= hi) {
                maxAt = i;
                hi = f.high[i];
            }
            if (minAt < first) {
                minAt = first;
                for (std::size_t t = first; t <= i; ++t)
                    if (f.low[t] <= f.low[minAt]) minAt = t;
                lo = f.low[minAt];
            } else if (f.low[i] <= lo) {
                minAt = i;
                lo = f.low[i];
            }
            const double range = hi - lo;
            const double rsv = range == 0 ? 0 : (f.close[i] - lo) / range * 100;
            kv = (rsv - kv) / 3 + kv;
            dv = (kv - dv) / 3 + dv;
            k[i] = kv;
            d[i] = dv;
            j[i] = 3 * kv - 2 * dv;
        }
        benchmark::DoNotOptimize(j.data());
    }
    perBar(state);
}

// Directional movement (14) with Wilder's smoothing: +DI, −DI and ADX.
void Ref_DMI(benchmark::State& state) {
    const Flat& f = flat();
    const std::size_t n = f.close.size();
    std::vector<double> plus(n), minus(n), adx(n);
    const double p = 14, per = (p - 1) / p;
    for (auto _ : state) {
        double tr = 0, up = 0, down = 0, a = 0;
        for (std::size_t i = 1; i < n; ++i) {
            const double range =
                std::max({f.high[i] - f.low[i], std::abs(f.high[i] - f.close[i - 1]),
                          std::abs(f.low[i] - f.close[i - 1])});
            const double u = f.high[i] - f.high[i - 1];
            const double dn = f.low[i - 1] - f.low[i];
            tr = tr * per + range;
            up = up * per + (u > 0 && u > dn ? u : 0);
            down = down * per + (dn > 0 && dn > u ? dn : 0);
            const double pdi = tr == 0 ? 0 : 100 * up / tr;
            const double mdi = tr == 0 ? 0 : 100 * down / tr;
            const double dx = pdi + mdi == 0 ? 0 : 100 * std::abs(pdi - mdi) / (pdi + mdi);
            a = a * per + dx / p;
            plus[i] = pdi;
            minus[i] = mdi;
            adx[i] = a;
        }
        benchmark::DoNotOptimize(adx.data());
    }
    perBar(state);
}

BENCHMARK(Ref_RSI)->Unit(benchmark::kMillisecond);
BENCHMARK(Ref_MACD)->Unit(benchmark::kMillisecond);
BENCHMARK(Ref_STOCH)->Unit(benchmark::kMillisecond);
BENCHMARK(Ref_DMI)->Unit(benchmark::kMillisecond);

}  // namespace

#define SUB_BENCH(type)                                 \
    BENCHMARK_CAPTURE(FullRecomputation, type, T::type) \
        ->Arg(kBars)                                    \
        ->Arg(kShortBars)                               \
        ->Unit(benchmark::kMillisecond)
SUB_BENCH(RSI);
SUB_BENCH(MACD);
SUB_BENCH(KDJ);
SUB_BENCH(DMI);
SUB_BENCH(TradeVolume);
SUB_BENCH(OSMA);
SUB_BENCH(ROC);
SUB_BENCH(TRIX);
SUB_BENCH(RS);
SUB_BENCH(VR);
SUB_BENCH(CCI);
SUB_BENCH(ATR);
SUB_BENCH(OBV);
SUB_BENCH(ASI);
SUB_BENCH(SI);
SUB_BENCH(DMA);
SUB_BENCH(DKX);
SUB_BENCH(ABV);
SUB_BENCH(WTC);
SUB_BENCH(CMW);
SUB_BENCH(DKBY);
SUB_BENCH(RZMA);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    engine::Engine::Scope scope(app.createEngine({.key = "main"}));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
