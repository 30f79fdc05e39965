// The order markers on a 1920 x 1080 chart of 100,000 one-minute bars with 5,000 futures order
// points, 500 bars in view: one frame painted with and without the markers, the marker layer
// alone, and the layout pass of a scroll step (which groups only the bars in view).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_order_feeds.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Painter/candle_painter.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/orders/kline_order_manager.h"
#include "bench/chart_bench_history.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace {

using namespace quillon;

// History long enough for the markers: point i sits on bar i * 20, so the last of the 5,000 lands
// on bar 99,980, still inside the 100,000. Raising kPoints alone would read past the end of the
// bars.
constexpr int kBars = 100'000;
constexpr int kPoints = 5'000;

// Time stands still here: now() always gives the same default value, and start() hands back a bare
// timer while dropping the callback, so no timed gesture step runs during a measurement.
class StillClock final : public GestureClock {
  public:
    Time now() const override { return {}; }
    std::unique_ptr<Timer> start(std::chrono::milliseconds, std::function<void()>) override {
        return std::make_unique<Timer>();
    }
};

class Points final : public KLineOrderFeed {
  public:
    bool trades(const StockInfo&) const override { return true; }
    // Hands out the same list whichever instrument is asked for; the vector is copied, the records
    // in it are shared.
    std::vector<KLineOrderRecordPtr> getStockOrder(const StockInfo&) const override {
        return records;
    }
    KLineOrderRecordPtr current(const std::string&) const override { return nullptr; }
    std::vector<KLineOrderRecordPtr> records;
};

// Owns an engine and one chart inside it. The constructor and destructor open the engine's scope
// themselves; callers of the other methods open it through engine().
class Chart {
  public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    explicit Chart(bool markers)
        : engine_(engine::Application::instance()->createEngine({.key = "main"})),
          image_(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
        engine::Engine::Scope scope(engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        SettingData::GetInstance().showTradePoint.setValue(true);
        stock_ = std::make_unique<StockInfo>("BENCH", "US", "Bench");
        chart_ =
            std::make_unique<KLineParse>(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
        // A plain pointer: stock_ keeps ownership and has to outlive chart_.
        chart_->pStockInfo = stock_.get();
        chart_->eKLineType = KLineType::candle;
        chart_->iTimeValue = 1;
        view_ = std::make_unique<ChartViewport>(*chart_, clock_);
        view_->setChartSize(kWidth, kHeight);
        const auto bars = bench::history(kBars);
        chart_->insertHistoryKLine(bars, 0);
        chart_->bLoadFinish = true;
        // Spreads 500 bars over the width left of the price axis. With an axis of 120, say, the
        // pitch is 1800 / 500 = 3.6 pixels and scaleX is 1.2.
        chart_->fSpaceX = (kWidth - view_->fPriceAxisWidth) / 500.0;
        chart_->scaleX = chart_->fSpaceX / 3;
        view_->fLineWidth = chart_->scaleX;
        scrollTo(0);
        if (markers) {
            auto feed = std::make_shared<Points>();
            // Every 20th bar, a few of them with two points.
            for (int i = 0; i < kPoints; ++i) {
                auto r = std::make_shared<KLineOrderRecord>();
                r->id = std::to_string(i);
                r->code = stock_->strCode;
                // Takes the bar's own time, so the point matches a bar exactly.
                r->time = bars[static_cast<std::size_t>(i) * 20].iTime;
                r->buy = i % 2 == 0;
                feed->records.push_back(r);
            }
            auto feeds = std::make_shared<KLineOrderFeeds>();
            feeds->setFeed(KLineOrderType::Futu, feed);
            // The feed is registered before the order manager is installed and refreshed, so the
            // records are in place when the markers are first built.
            engine::PortRegistry::current().install<KLineOrderFeeds>(feeds);
            installOrderManager(*chart_);
            chart_->managers.orders->refresDrawOrder();
        }
        painter_ = std::make_unique<CandlePainter>(*chart_);
    }
    // Takes the parts down in reverse order of building, users before what they refer to, with the
    // scope open. The engine goes last, once that scope has closed.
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
    // The newest bar `back` bars left of the right edge.
    void scrollTo(int back) {
        // Places bar 0 so that bar size - back starts at the price axis. With a pitch of 3.6, 1800
        // pixels of plot and back 0, the offset is 1800 - 360,000 = -358,200, which puts bar
        // 99,500 at x = 0.
        chart_->fOffsetX =
            kWidth - view_->fPriceAxisWidth -
            static_cast<double>(static_cast<int>(chart_->vtKLineNode.size()) - back) *
                chart_->fSpaceX;
        view_->getNeedDrawKLine();
    }
    void frame() {
        image_.fill(SkinMgr::Panel());
        QPainter p(&image_);
        painter_->paint(p, QSizeF(kWidth, kHeight));
    }
    // Needs a chart built with markers, and paints over whatever the image already holds.
    void markersOnly() {
        QPainter p(&image_);
        chart_->managers.orders->paint(p, QSizeF(kWidth, kHeight));
    }
    // Gives 0 when no order manager is installed, as in the run without markers.
    std::size_t shownMarkers() const {
        auto* m = dynamic_cast<KLineOrderManager*>(chart_->managers.orders.get());
        return m ? m->showPoints().size() : 0;
    }

  private:
    QTemporaryDir dir_;
    engine::Engine& engine_;
    StillClock clock_;
    std::unique_ptr<StockInfo> stock_;
    std::unique_ptr<KLineParse> chart_;
    std::unique_ptr<ChartViewport> view_;
    std::unique_ptr<CandlePainter> painter_;
    QImage image_;
};

void PaintFrame(benchmark::State& state) {
    Chart chart(state.range(0) != 0);
    // Declared after the chart so that it closes first: the chart's destructor deletes the engine
    // this scope refers to.
    engine::Engine::Scope scope(chart.engine());
    // One untimed frame, to keep first-paint costs out of the loop.
    chart.frame();
    for (auto _ : state)
        chart.frame();
    state.counters["markers"] = static_cast<double>(chart.shownMarkers());
}
BENCHMARK(PaintFrame)
    ->ArgName("markers")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void PaintMarkerLayer(benchmark::State& state) {
    Chart chart(true);
    engine::Engine::Scope scope(chart.engine());
    chart.frame();
    for (auto _ : state)
        chart.markersOnly();
    state.counters["markers"] = static_cast<double>(chart.shownMarkers());
}
BENCHMARK(PaintMarkerLayer)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// One scroll step: the shown bars move by one and the markers are regrouped and placed.
void ScrollStep(benchmark::State& state) {
    Chart chart(true);
    engine::Engine::Scope scope(chart.engine());
    int back = 0;
    for (auto _ : state) {
        // Runs 1 to 49,999, then back to 0, so a full 500 bars of history always remain to fill
        // the view.
        back = (back + 1) % 50'000;
        chart.scrollTo(back);
    }
}
BENCHMARK(ScrollStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
