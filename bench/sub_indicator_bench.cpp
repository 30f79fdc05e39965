// A full recomputation of each sub-chart indicator with its default periods on 1,000,000 bars,
// reported per bar (the "per_bar" counter, in seconds): what loading a long history costs. The
// same on 10,000 bars, which stay in the cache, shows the arithmetic apart from the memory.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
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
    auto setting = IndicatorSettingBase::createSettingByType(type);
    if (setting) setting->defaultSetting();
    auto indicator = indicatorClassTable().create(type, host(), std::move(setting), 0.5);
    indicator->afterAddGroupKLine();
    for (auto _ : state)
        indicator->afterAddGroupKLine();
    state.counters["per_bar"] =
        benchmark::Counter(static_cast<double>(kBars) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
