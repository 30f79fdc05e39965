// A chart taking its history and its real-time bars: a 100,000-bar history file inflated,
// decoded and inserted into a chart model (target: under 30 ns per bar from a Release build),
// and one real-time tick applied to a chart of 1,000 and of 100,000 bars (the two within 10 %).
// build-release/bin/kline_bench
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/history_file.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/platform/stand_ins.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace {

using namespace quillon;
using Bytes = std::vector<std::uint8_t>;
// Scale of the integer prices in the store's records: the walk starts at 3000 * M, where the tick
// benchmark uses a plain 3000.
constexpr std::int64_t M = 1'000'000;
constexpr std::int64_t kStart = 1'600'000'000;

// 1-minute bars with a random-walk price, as a store file holds them.
Bytes historyBody(int count) {
    Bytes body(static_cast<std::size_t>(count) * S_KLine::kWireBytes);
    std::int64_t price = 3000 * M;
    std::uint32_t seed = 7;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps by definition, and the fixed start gives the same file on each
        // run, so timings and file size stay comparable.
        seed = seed * 1664525 + 1013904223;
        // The top eight bits give 0 to 255, hence a step of -128,000 to 127,000. The cast comes
        // before the subtraction, which would wrap in unsigned arithmetic.
        price += (static_cast<std::int64_t>(seed >> 24) - 128) * 1000;
        S_KLine bar;
        bar.time = kStart + i * 60;
        bar.open = price;
        bar.high = price + 2 * M;
        bar.low = price - 2 * M;
        // Adds 0 to 1,500,000 to the open, which stays below the high at 2 * M above it, so the
        // bar is consistent.
        bar.close = price + static_cast<std::int64_t>(seed >> 28) * 100'000;
        bar.volume = seed >> 20;
        bar.toBytes(std::span<std::uint8_t, S_KLine::kWireBytes>(
            body.data() + static_cast<std::size_t>(i) * S_KLine::kWireBytes, S_KLine::kWireBytes));
    }
    return body;
}

Bytes gzip(const Bytes& body) {
    return sandbox::gzipBytes(std::string(body.begin(), body.end()));
}

// Holds what a chart needs around it. The writable path is set before UserDefault::Init, within
// the scope of the new engine; the temporary directory exists by then because members are built
// before the constructor's body runs.
class Window {
  public:
    Window() : engine_(engine::Application::instance()->createEngine({.key = "main"})) {
        engine::Engine::Scope scope(engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
    }
    // The engine is held by reference but ended here. This body runs before the members are
    // destroyed, so the directory and the stock outlive the engine.
    ~Window() { delete &engine_; }

    engine::Engine& engine_;
    QTemporaryDir dir_;
    StockInfo stock{"CL", "NYM"};
};

// The chart keeps a plain pointer to the stock, so the stock must outlive it.
std::unique_ptr<KLineParse> minuteChart(StockInfo& stock) {
    auto chart =
        std::make_unique<KLineParse>(QuoteType::QuoteType_MINUTE, KLineViewType::normal, 0);
    chart->fChartWidth = 1200;
    chart->pStockInfo = &stock;
    chart->eBaseQuoteType = QuoteType::QuoteType_MINUTE;
    chart->iTimeValue = 1;
    return chart;
}

void BM_LoadHistoryFile(benchmark::State& state) {
    Window window;
    engine::Engine::Scope scope(window.engine_);
    const int bars = static_cast<int>(state.range(0));
    const Bytes file = gzip(historyBody(bars));
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass decodes into a new, empty chart; reusing one would measure insertion into a
        // chart that already has these bars. Making and freeing the chart fall in the paused
        // parts.
        auto chart = minuteChart(window.stock);
        HistoryFile listed;
        listed.iTag = 1;
        state.ResumeTiming();
        chart->decodeHistoryFile(file, listed);
        benchmark::DoNotOptimize(chart->vtKLineNode.data());
        state.PauseTiming();
        chart.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bars);
    // An inverted rate is elapsed time divided by bars: 3 ms for 100,000 bars shows as 30 ns.
    state.counters["ns_per_bar"] =
        benchmark::Counter(static_cast<double>(state.iterations() * bars),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_LoadHistoryFile)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The inflate alone, to tell the codec's share from the model's.
void BM_InflateHistoryFile(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    const Bytes file = gzip(historyBody(bars));
    for (auto _ : state)
        benchmark::DoNotOptimize(HistoryFiles::gunzip(file));
    state.counters["ns_per_bar"] =
        benchmark::Counter(static_cast<double>(state.iterations() * bars),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InflateHistoryFile)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One tick: the newest bar updated, a new bar every 60 ticks, as a live minute chart sees it.
void BM_RealTimeTick(benchmark::State& state) {
    Window window;
    engine::Engine::Scope scope(window.engine_);
    const int bars = static_cast<int>(state.range(0));
    auto chart = minuteChart(window.stock);
    HistoryFile listed;
    chart->decodeHistoryFile(gzip(historyBody(bars)), listed);
    KLine tick = KLine(S_KLine{});
    // One minute after the last history bar: with 1,000 bars that one is at kStart + 59,940 and
    // the tick at kStart + 60,000.
    tick.iTime = kStart + static_cast<std::int64_t>(bars) * 60;
    tick.fOpen = tick.fHight = tick.fLow = tick.fClose = 3000;
    int n = 0;
    for (auto _ : state) {
        // The first 59 ticks share one time and the 60th moves on by a minute, so the chart gains
        // bars slowly while it is measured.
        if (++n == 60) {
            n = 0;
            tick.iTime += 60;
        }
        tick.fClose += 0.01;
        tick.fHight = std::max(tick.fHight, tick.fClose);
        ++tick.volume;
        chart->addKLine(tick);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealTimeTick)->Arg(1'000)->Arg(100'000);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    quillon::engine::Application app(argc, argv);
    // Has to precede the benchmarks, whose Window objects create engines.
    app.setStandIns(&quillon::engine::registerStandIns);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
