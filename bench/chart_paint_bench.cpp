// One frame of a chart's price pane painted offscreen: 1920 x 1080, 500 bars in view, six
// moving averages (each with its three lines: eighteen antialiased polylines, which are most of
// the frame), over 1,000 and 100,000 bars of history. Only the bars in view are walked, so
// the two must cost the same. Each frame is timed on its own; the summary prints the median
// frame of each history against the goals (at most 4 ms, the two within 10 %).
//
// QUILLON_PAINT_BENCH_SHOTS=<folder> saves one frame of each history as a PNG there, to compare
// pictures before and after a change of the painting.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Painter/candle_painter.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/kline_indicator_chart.h"
#include "bench/chart_bench_history.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace {

using namespace quillon;

class StillClock final : public GestureClock {
  public:
    Time now() const override { return {}; }
    std::unique_ptr<Timer> start(std::chrono::milliseconds, std::function<void()>) override {
        return std::make_unique<Timer>();
    }
};

using bench::history;

class Chart {
  public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    explicit Chart(int bars)
        : engine_(engine::Application::instance()->createEngine({.key = "main"})),
          image_(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
        engine::Engine::Scope scope(engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        stock_ = std::make_unique<StockInfo>("BENCH", "US", "Bench");
        chart_ =
            std::make_unique<KLineParse>(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
        chart_->pStockInfo = stock_.get();
        chart_->eKLineType = KLineType::candle;
        chart_->iTimeValue = 1;
        installIndicatorManager(*chart_);
        auto& manager = dynamic_cast<IndicatorManager&>(*chart_->managers.indicator);
        for (const std::int64_t period : {5, 10, 20, 30, 60, 120}) {
            auto setting = IndicatorManager::newSetting(IndicatorType::MA);
            if (setting && !setting->vtLine.empty()) setting->vtLine[0].period = period;
            manager._addIndicator(IndicatorType::MA, std::move(setting));
        }
        view_ = std::make_unique<ChartViewport>(*chart_, clock_);
        view_->setChartSize(kWidth, kHeight);
        chart_->insertHistoryKLine(history(bars), 0);
        chart_->bLoadFinish = true;
        // 500 bars across the width, the newest at the right edge.
        chart_->fSpaceX = (kWidth - view_->fPriceAxisWidth) / 500.0;
        chart_->scaleX = chart_->fSpaceX / 3;
        view_->fLineWidth = chart_->scaleX;
        chart_->fOffsetX = kWidth - view_->fPriceAxisWidth -
                           static_cast<double>(chart_->vtKLineNode.size()) * chart_->fSpaceX;
        view_->getNeedDrawKLine();
        // The averages follow the bars, as after every placement in the window.
        view_->updateExternalPos();
        painter_ = std::make_unique<CandlePainter>(*chart_);
        // The crosshair in the middle, as while the user reads the chart.
        auto cross = std::make_shared<CrossNode>();
        cross->crossPos = cross->localPos = QPointF(kWidth / 2.0, kHeight / 2.0);
        cross->iKLineTime = chart_->vtKLineNode[chart_->vtDrawNode[250]].iTime;
        view_->pCrossNode = cross;
        view_->bMouseIn = true;
    }
    ~Chart() {
        {
            engine::Engine::Scope scope(engine_);
            painter_.reset();
            view_.reset();
            chart_.reset();
            stock_.reset();
        }
        delete &engine_;
    }
    engine::Engine& engine() { return engine_; }
    // Out of line, and apart from the first frame, so that a profiler can count the measured
    // frames alone (valgrind --toggle-collect='*Chart::frame*').
    [[gnu::noinline]] void frame() { draw(); }
    // The first frame lays the texts out and fills the glyph caches.
    [[gnu::noinline]] void firstFrame() { draw(); }
    const QImage& image() const { return image_; }
    std::size_t shown() const { return chart_->vtDrawNode.size(); }

  private:
    void draw() {
        image_.fill(SkinMgr::Panel());
        QPainter p(&image_);
        painter_->paint(p, QSizeF(kWidth, kHeight));
    }

    QTemporaryDir dir_;
    engine::Engine& engine_;
    StillClock clock_;
    std::unique_ptr<StockInfo> stock_;
    std::unique_ptr<KLineParse> chart_;
    std::unique_ptr<ChartViewport> view_;
    std::unique_ptr<CandlePainter> painter_;
    QImage image_;
};

// The wall and CPU time of every measured frame, by history size.
struct FrameTimes {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};
std::map<int, FrameTimes>& frameTimes() {
    static std::map<int, FrameTimes> times;
    return times;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

void PaintFrame(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    Chart chart(bars);
    engine::Engine::Scope scope(chart.engine());
    chart.firstFrame();
    if (const char* shots = std::getenv("QUILLON_PAINT_BENCH_SHOTS"))
        chart.image().save(QStringLiteral("%1/paint_%2.png").arg(shots).arg(bars));
    FrameTimes& times = frameTimes()[bars];
    for (auto _ : state) {
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = threadCpuMs();
        chart.frame();
        times.cpuMs.push_back(threadCpuMs() - cpu);
        times.wallMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall)
                .count());
    }
    state.counters["shown"] = static_cast<double>(chart.shown());
}
BENCHMARK(PaintFrame)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The clearing of the frame alone, for comparison: it is part of every frame above.
void ClearFrame(benchmark::State& state) {
    QImage image(Chart::kWidth, Chart::kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(QColor::fromRgb(0xFFFFFF));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(ClearFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    // The repetitions of the two histories in a shuffled order, so that both see the same load
    // of the machine; a run two minutes apart differs by more than the goal allows.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double load[3] = {};
    if (getloadavg(load, 3) < 0) load[0] = load[1] = load[2] = -1;
    std::printf("\nload average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    const auto& times = frameTimes();
    for (const auto& [bars, t] : times)
        std::printf("%6d bars: frame p50 wall %.2f ms, CPU %.2f ms over %zu frames (goal <= 4)\n",
                    bars, median(t.wallMs), median(t.cpuMs), t.cpuMs.size());
    if (times.contains(1000) && times.contains(100000)) {
        const auto spread = [&](const std::vector<double> FrameTimes::*field) {
            const double small = median(times.at(1000).*field);
            const double large = median(times.at(100000).*field);
            return small > 0 ? std::abs(large - small) / small * 100 : 0;
        };
        std::printf(
            "100,000 against 1,000 bars: p50 wall %.1f %%, CPU %.1f %% apart (goal <= 10)\n",
            spread(&FrameTimes::wallMs), spread(&FrameTimes::cpuMs));
    }
    return 0;
}
