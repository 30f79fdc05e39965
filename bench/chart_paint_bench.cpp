// One frame of a chart's price pane painted offscreen: 1920 x 1080, 500 bars in view, six
// moving averages (each with its three lines: eighteen antialiased polylines, put down together
// band by band of rows with the canvas's ground, the grid and the candles under them), over 1,000
// and 100,000 bars of history. Only the bars in view are walked, so the two must cost the same.
//
// Both charts are built first and then painted in turns into one canvas, a frame of each per
// round in alternating order (small-large, large-small), so that both see the same load of the
// machine and neither always follows the other. Each frame finds the other chart's data in the
// caches, as a window's frame finds the rest of the program's: one history painted alone runs
// up to a fifth faster. Every frame is timed on its own: the wall time, the
// CPU time of the painting thread and that of the process's other threads (Qt may hand a long
// span run to its worker threads), its page faults and how often the thread was preempted.
// The first frames are reported apart. The summary prints each history's median, p90, p99 and
// worst frame with the frames over 1.5 times the median, and compares the two by the median of
// the rounds' large/small ratios, the frames of a round being painted a millisecond apart. A
// fixed loop timed each round tells how fast the core ran then, and a streamed clearing of the
// canvas before each frame, untimed, how fast the memory took its 8 MB: the frames of their slow
// and fast halves show whose spread it is.
// Goals: a frame at most 1.0 ms, the two histories within 10 %. The fixed loop is the reference
// of the same run: a frame is also printed in its units, which a busy machine moves less.
//
// build-rel/bin/chart_paint_bench [rounds]   (default 1500)
// QUILLON_PAINT_BENCH_BARS=<n> paints only the history of n bars (1000 or 100000), for a
// profiler counting one of them: valgrind --tool=callgrind --toggle-collect='*Chart::frame*'.
// QUILLON_PAINT_BENCH_SHOTS=<folder> saves one frame of each history as a PNG there, to compare
// pictures before and after a change of the painting; with the view moving, one moved frame too.
// QUILLON_PAINT_BENCH_SCROLL=1 moves the view by a bar before every frame (the placement is not
// timed), as while the user drags the chart: no frame finds the lines where the one before put
// them.
#include <sys/resource.h>
#include <time.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Painter/candle_painter.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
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

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class Chart {
  public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    // The charts paint into one image, as a window's canvas is painted again and again: two
    // images in turn would each come back from memory for every frame.
    Chart(int bars, QImage& image)
        : engine_(engine::Application::instance()->createEngine({.key = "main"})), image_(image) {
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
    // A bar to the left and back by turns, the averages following the bars.
    void scroll() {
        engine::Engine::Scope scope(engine_);
        scrolled_ = !scrolled_;
        chart_->fOffsetX += scrolled_ ? -chart_->fSpaceX : chart_->fSpaceX;
        view_->getNeedDrawKLine();
        view_->updateExternalPos();
    }
    // Out of line, and apart from the warm-up, so that a profiler can count the measured
    // frames alone (valgrind --toggle-collect='*Chart::frame*').
    [[gnu::noinline]] void frame() { draw(); }
    // The first frames lay the texts out and fill the glyph caches.
    [[gnu::noinline]] void warmUpFrame() { draw(); }
    const QImage& image() const { return image_; }
    std::size_t shown() const { return chart_->vtDrawNode.size(); }
    // The canvas's 8 MB streamed past the caches, as the frame before left it: the CPU time it
    // took.
    double clearMemory() {
        QPainter p(&image_);
        const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        fillBackground(p, QRectF(0, 0, kWidth, kHeight), SkinMgr::Panel());
        return cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
    }

  private:
    // As the chart's canvas paints: the candle painter over the canvas's background.
    void draw() {
        QPainter p(&image_);
        painter_->paint(p, QSizeF(kWidth, kHeight), SkinMgr::Panel());
    }

    QTemporaryDir dir_;
    engine::Engine& engine_;
    StillClock clock_;
    std::unique_ptr<StockInfo> stock_;
    std::unique_ptr<KLineParse> chart_;
    std::unique_ptr<ChartViewport> view_;
    std::unique_ptr<CandlePainter> painter_;
    QImage& image_;
    bool scrolled_ = false;
};

// What one frame cost.
struct Frame {
    double wallMs = 0;
    double cpuMs = 0;     // the painting thread
    double otherMs = 0;   // the process's other threads meanwhile
    double memoryMs = 0;  // the clearing before it
    long faults = 0;
    long preempted = 0;  // involuntary context switches of the painting thread
};

Frame timedFrame(Chart& chart) {
    engine::Engine::Scope scope(chart.engine());
    const double memory = chart.clearMemory();
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double thread = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const auto wall = std::chrono::steady_clock::now();
    chart.frame();
    Frame f;
    f.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    f.cpuMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - thread;
    f.otherMs = std::max(0.0, cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process - f.cpuMs);
    f.memoryMs = memory;
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    f.faults = (after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt);
    f.preempted = after.ru_nivcsw - before.ru_nivcsw;
    return f;
}

// Where the reference loop leaves its result, so that the loop is not left out.
volatile std::uint64_t referenceResult = 0;

// A fixed chain of dependent integer steps, timed once a round: how fast the core runs this
// thread at that moment (its clock, a busy sibling, the host), whatever the chart does.
[[gnu::noinline]] double referenceMs() {
    const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    std::uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < 100000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    referenceResult = x;
    return cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
}

// The value below which the share q of the values lie (nearest rank).
double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(
        std::min<double>(static_cast<double>(values.size()) - 1,
                         std::floor(q * static_cast<double>(values.size()))));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

template <class Field>
std::vector<double> column(const std::vector<Frame>& frames, Field field) {
    std::vector<double> values;
    values.reserve(frames.size());
    for (const Frame& f : frames)
        values.push_back(static_cast<double>(f.*field));
    return values;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

struct History {
    int bars = 0;
    std::unique_ptr<Chart> chart;
    std::vector<Frame> warmUp;
    std::vector<Frame> frames;
};

void printHistory(const History& h) {
    const auto cpu = column(h.frames, &Frame::cpuMs);
    const auto wall = column(h.frames, &Frame::wallMs);
    const double p50 = quantile(cpu, 0.5);
    std::printf("%6d bars, %zu frames, %zu bars shown\n", h.bars, h.frames.size(),
                h.chart->shown());
    std::printf("  CPU  p50 %.2f  p90 %.2f  p99 %.2f  worst %.2f ms (goal p50 <= 1.0)\n", p50,
                quantile(cpu, 0.9), quantile(cpu, 0.99), quantile(cpu, 1));
    std::printf("  wall p50 %.2f  p90 %.2f  p99 %.2f  worst %.2f ms\n", quantile(wall, 0.5),
                quantile(wall, 0.9), quantile(wall, 0.99), quantile(wall, 1));
    std::printf(
        "  the canvas's clearing before a frame p50 %.2f ms; other threads %.3f ms a frame on "
        "average\n",
        quantile(column(h.frames, &Frame::memoryMs), 0.5), mean(column(h.frames, &Frame::otherMs)));
    // The slow frames, and what they share: a preemption shows in the wall time only, a page
    // fault or a cold cache in the CPU time as well.
    int slowCpu = 0, slowWall = 0, slowPreempted = 0, slowFaulted = 0;
    const double wallP50 = quantile(wall, 0.5);
    for (const Frame& f : h.frames) {
        const bool slow = f.cpuMs > 1.5 * p50;
        slowCpu += slow;
        slowWall += f.wallMs > 1.5 * wallP50;
        if (slow || f.wallMs > 1.5 * wallP50) {
            slowPreempted += f.preempted > 0;
            slowFaulted += f.faults > 0;
        }
    }
    std::printf("  over 1.5 x p50: %d by CPU, %d by wall; of those %d preempted, %d page-faulted\n",
                slowCpu, slowWall, slowPreempted, slowFaulted);
    std::printf("  page faults %.2f, preemptions %.2f a frame on average\n",
                mean(column(h.frames, &Frame::faults)), mean(column(h.frames, &Frame::preempted)));
    std::printf("  warm-up CPU:");
    for (const Frame& f : h.warmUp)
        std::printf(" %.2f", f.cpuMs);
    std::printf(" ms\n");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1500;
    constexpr int kWarmUp = 10;

    QImage canvas(Chart::kWidth, Chart::kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<History> histories;
    const char* only = std::getenv("QUILLON_PAINT_BENCH_BARS");
    for (const int bars : {1000, 100000})
        if (!only || std::atoi(only) == bars) histories.push_back({.bars = bars});
    if (histories.empty()) {
        std::fprintf(stderr, "QUILLON_PAINT_BENCH_BARS: 1000 or 100000\n");
        return 2;
    }
    for (History& h : histories) {
        h.chart = std::make_unique<Chart>(h.bars, canvas);
        h.frames.reserve(static_cast<std::size_t>(rounds));
    }
    for (History& h : histories) {
        for (int i = 0; i < kWarmUp; ++i) {
            engine::Engine::Scope scope(h.chart->engine());
            const double start = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            h.chart->warmUpFrame();
            h.warmUp.push_back({.cpuMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - start});
        }
        if (const char* shots = std::getenv("QUILLON_PAINT_BENCH_SHOTS"))
            h.chart->image().save(QStringLiteral("%1/paint_%2.png").arg(shots).arg(h.bars));
    }
    // The rounds' large/small ratios of the CPU and the wall time, and their reference times.
    std::vector<double> cpuRatio, wallRatio, reference;
    const bool scroll = std::getenv("QUILLON_PAINT_BENCH_SCROLL") != nullptr;
    if (scroll) std::printf("the view moves by a bar before every frame\n");
    for (int round = 0; round < rounds; ++round) {
        reference.push_back(referenceMs());
        const bool forward = round % 2 == 0;
        for (std::size_t i = 0; i < histories.size(); ++i) {
            History& h = histories[forward ? i : histories.size() - 1 - i];
            if (scroll) h.chart->scroll();
            h.frames.push_back(timedFrame(*h.chart));
        }
        if (histories.size() == 2) {
            const Frame& small = histories[0].frames.back();
            const Frame& large = histories[1].frames.back();
            if (small.cpuMs > 0) cpuRatio.push_back(large.cpuMs / small.cpuMs);
            if (small.wallMs > 0) wallRatio.push_back(large.wallMs / small.wallMs);
        }
    }

    // A frame of each moved view as well, painted once more after the timed ones.
    if (const char* shots = std::getenv("QUILLON_PAINT_BENCH_SHOTS"); shots && scroll) {
        for (History& h : histories) {
            h.chart->scroll();
            engine::Engine::Scope scope(h.chart->engine());
            h.chart->warmUpFrame();
            h.chart->image().save(QStringLiteral("%1/paint_%2_moved.png").arg(shots).arg(h.bars));
        }
    }
    double load[3] = {};
    if (getloadavg(load, 3) < 0) load[0] = load[1] = load[2] = -1;
    std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    for (const History& h : histories)
        printHistory(h);
    // The frames split by how fast the core ran their round (the reference loop) and by how
    // fast the memory took the clearing before them (8 MB written): the frames of the slow half
    // against the fast half tell whose spread it is, the core's or the memory's.
    std::printf("reference loop p10 %.3f  p50 %.3f  p90 %.3f ms\n", quantile(reference, 0.1),
                quantile(reference, 0.5), quantile(reference, 0.9));
    // Each frame over its round's reference loop: how many loops a frame costs moves less with
    // the machine's load than its milliseconds.
    for (const History& h : histories) {
        std::vector<double> loops;
        for (std::size_t i = 0; i < h.frames.size(); ++i)
            if (reference[i] > 0) loops.push_back(h.frames[i].cpuMs / reference[i]);
        std::printf("%6d bars: a frame p50 %.2f reference loops (middle half %.2f..%.2f)\n", h.bars,
                    quantile(loops, 0.5), quantile(loops, 0.25), quantile(loops, 0.75));
    }
    for (const History& h : histories) {
        const auto split = [&](const auto& key) {
            std::vector<double> keys;
            for (std::size_t i = 0; i < h.frames.size(); ++i)
                keys.push_back(key(i));
            const double middle = quantile(keys, 0.5);
            std::vector<double> slow, fast;
            for (std::size_t i = 0; i < h.frames.size(); ++i)
                (keys[i] > middle ? slow : fast).push_back(h.frames[i].cpuMs);
            return std::pair(quantile(slow, 0.5), quantile(fast, 0.5));
        };
        const auto [coreSlow, coreFast] = split([&](std::size_t i) { return reference[i]; });
        const auto [memorySlow, memoryFast] =
            split([&](std::size_t i) { return h.frames[i].memoryMs; });
        std::printf(
            "%6d bars: a frame p50 %.2f / %.2f ms in the core's slow / fast rounds, %.2f / %.2f "
            "in the memory's\n",
            h.bars, coreSlow, coreFast, memorySlow, memoryFast);
    }
    if (histories.size() == 2) {
        const auto apart = [](double ratio) { return std::abs(ratio - 1) * 100; };
        const double smallCpu = quantile(column(histories[0].frames, &Frame::cpuMs), 0.5);
        const double largeCpu = quantile(column(histories[1].frames, &Frame::cpuMs), 0.5);
        std::printf(
            "100,000 against 1,000 bars: median of the rounds' ratios CPU %.3f (%.1f %% apart, "
            "middle half %.3f..%.3f), wall %.3f (%.1f %%); the medians %.1f %% apart by CPU "
            "(goal <= 10)\n",
            quantile(cpuRatio, 0.5), apart(quantile(cpuRatio, 0.5)), quantile(cpuRatio, 0.25),
            quantile(cpuRatio, 0.75), quantile(wallRatio, 0.5), apart(quantile(wallRatio, 0.5)),
            smallCpu > 0 ? apart(largeCpu / smallCpu) : 0.0);
    }
    // The charts close in their engines' scopes.
    histories.clear();
    return 0;
}
