// One wheel-zoom step and one pan step of a chart's viewport on 1,000 and 100,000 bars of
// history, 1920 px wide: the cost must not grow with the history.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/PCData/global_startup.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "bench/chart_bench_history.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace {

using namespace quillon;

// Each reading is 600 ms after the last, so every wheel notch starts a new run; timers are
// never due, so no refit animation runs inside the measured steps.
class SteppingClock final : public GestureClock {
  public:
    Time now() const override { return now_ += std::chrono::milliseconds(600); }
    std::unique_ptr<Timer> start(std::chrono::milliseconds, std::function<void()>) override {
        return std::make_unique<Timer>();
    }

  private:
    mutable Time now_{};
};

using bench::history;

class Chart {
  public:
    explicit Chart(int bars)
        : engine_(engine::Application::instance()->createEngine({.key = "main"})) {
        engine::Engine::Scope scope(engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        chart_ =
            std::make_unique<KLineParse>(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
        chart_->eKLineType = KLineType::candle;
        chart_->iTimeValue = 1;
        view_ = std::make_unique<ChartViewport>(*chart_, clock_);
        // About 500 bars across the width; at home the newest 375 show.
        chart_->scaleX = 1.28;
        view_->updateSpaceX();
        view_->setChartSize(1920, 1080);
        chart_->insertHistoryKLine(history(bars), 0);
        chart_->bLoadFinish = true;
    }
    ~Chart() {
        {
            engine::Engine::Scope scope(engine_);
            view_.reset();
            chart_.reset();
        }
        delete &engine_;
    }
    engine::Engine& engine() { return engine_; }
    ChartViewport& view() { return *view_; }

  private:
    QTemporaryDir dir_;
    engine::Engine& engine_;
    SteppingClock clock_;
    std::unique_ptr<KLineParse> chart_;
    std::unique_ptr<ChartViewport> view_;
};

void WheelZoomStep(benchmark::State& state) {
    Chart chart(static_cast<int>(state.range(0)));
    engine::Engine::Scope scope(chart.engine());
    double delta = 40;
    for (auto _ : state) {
        chart.view().scaleByMouse({960, 500}, delta);
        delta = -delta;  // in and out again
    }
    state.counters["shown"] = static_cast<double>(chart.view().chart().vtDrawNode.size());
}
BENCHMARK(WheelZoomStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void PanStep(benchmark::State& state) {
    Chart chart(static_cast<int>(state.range(0)));
    engine::Engine::Scope scope(chart.engine());
    // From the home position: the same bars show at either history length.
    double dx = 7;
    for (auto _ : state) {
        chart.view().onDragKLine({dx, 0});
        dx = -dx;
    }
    state.counters["shown"] = static_cast<double>(chart.view().chart().vtDrawNode.size());
}
BENCHMARK(PanStep)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
