// A chart loading 100,000 one-minute bars from 200 history files of 500 bars, as a store answers
// them, until every bar is in the chart: the time the window's thread spends (goal: at most
// 15 ns per bar) and the CPU time of the whole process (goal: at most 120 ns per bar), first
// from the store and then from the cache. Then the memory of nine such charts without
// indicators (goal: at most 120 bytes per loaded bar).
// build-rel/bin/kline_load_bench [repetitions] [loads]: with "loads", only the loads (for
// profiling).
#include <unistd.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/history_file.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "bench/chart_bench_history.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"
#include "engine/platform/stand_ins.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace {

using namespace quillon;
using Bytes = std::vector<std::uint8_t>;
constexpr int kFiles = 200;
constexpr int kBarsPerFile = 500;
constexpr int kBars = kFiles * kBarsPerFile;
constexpr std::int64_t kStart = 1'600'000'000;
constexpr const char* kOss = "mem://h/";

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double rssBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

Bytes gzipFile(int file) {
    std::string body(static_cast<std::size_t>(kBarsPerFile) * S_KLine::kWireBytes, '\0');
    for (int i = 0; i < kBarsPerFile; ++i) {
        const std::int64_t n = std::int64_t{file} * kBarsPerFile + i;
        const std::int64_t p = 3000'000'000 + (n % 997) * 10'000;
        S_KLine bar;
        bar.time = kStart + n * 60;
        bar.open = p;
        bar.high = p + 2'000'000;
        bar.low = p - 2'000'000;
        bar.close = p + (n % 7) * 100'000;
        bar.volume = 10 + n % 13;
        bar.toBytes(std::span<std::uint8_t, S_KLine::kWireBytes>(
            reinterpret_cast<std::uint8_t*>(body.data()) +
                static_cast<std::size_t>(i) * S_KLine::kWireBytes,
            S_KLine::kWireBytes));
    }
    const Bytes z = sandbox::gzipBytes(body);
    return z;
}

std::string fileName(int file) {
    const std::int64_t begin = kStart + std::int64_t{file} * kBarsPerFile * 60;
    return "k" + std::to_string(file) + ".1." + std::to_string(begin) + "." +
           std::to_string(begin + (kBarsPerFile - 1) * 60) + "." + std::to_string(file);
}

// The store's files, made once for every window.
const std::map<std::string, Bytes>& storeFiles() {
    static const std::map<std::string, Bytes> files = [] {
        std::map<std::string, Bytes> made;
        for (int f = 0; f < kFiles; ++f)
            made[std::string(kOss) + "BENCH.US/1/k" + std::to_string(f)] = gzipFile(f);
        return made;
    }();
    return files;
}

// The store in memory, answered as the HTTP client answers: a transfer thread of its own takes
// each request, receives the body (a copy of the store's) and posts it to the window in an event
// of its own, where the body moves into the transport's answer and on into the download.
class MemoryStore final : public KLineNetwork {
  public:
    MemoryStore() : transfers_([this] { transfer(); }) {}
    ~MemoryStore() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        transfers_.join();
    }
    bool requestFindHistoryFile(int, const std::string&, int, std::int64_t, int) override {
        return true;
    }
    void getHistoryFile(const std::string& url, DownloadDone done) override {
        ++downloads;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({url, std::move(done), &engine::Engine::requireCurrent()});
        }
        wake_.notify_one();
    }
    int downloads = 0;

  private:
    struct Request {
        std::string url;
        DownloadDone done;
        engine::Engine* engine;
    };
    void transfer() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Request request = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            const auto it = storeFiles().find(request.url);
            const long status = it == storeFiles().end() ? 404 : 200;
            Bytes received = it == storeFiles().end() ? Bytes{} : it->second;
            request.engine->post(
                [done = std::move(request.done), status, received = std::move(received)]() mutable {
                    done(HistoryDownload{status, std::move(received)});
                });
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    bool stopping_ = false;
    std::thread transfers_;
};

struct Window {
    Window() : engine(engine::Application::instance()->createEngine({.key = "main"})) {
        engine::Engine::Scope scope(engine);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        Config::GetInstance().set("oss", kOss);
        engine::PortRegistry::current().install<KLineNetwork>(store);
        // Made before any load is timed.
        storeFiles();
    }
    ~Window() { delete &engine; }

    QTemporaryDir dir;
    engine::Engine& engine;
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    StockInfo stock{"BENCH", "US"};
};

std::unique_ptr<KLineParse> chartOf(StockInfo& stock) {
    auto chart =
        std::make_unique<KLineParse>(QuoteType::QuoteType_MINUTE, KLineViewType::normal, 0);
    chart->fChartWidth = 1920;
    chart->pStockInfo = &stock;
    chart->setKLineTimeType(QuoteType::QuoteType_MINUTE);
    return chart;
}

struct Load {
    double uiSeconds = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
};

// The loop runs with no engine open, as the application's does. `downloads`: how many files
// the load should take from the store.
Load loadOnce(Window& window, int downloads) {
    std::unique_ptr<KLineParse> chart;
    double ui0 = 0;
    double cpu0 = 0;
    double wall0 = 0;
    {
        engine::Engine::Scope scope(window.engine);
        chart = chartOf(window.stock);
        window.store->downloads = 0;
        HistoryFileResult reply;
        reply.strCodeMarket = "BENCH.US";
        reply.iQuoteType = quoteTypeIndex(QuoteType::QuoteType_MINUTE);
        reply.iTime = HistoryFiles::kLatestTime;
        reply.iCount = kFiles;
        for (int f = kFiles; f-- > 0;)
            reply.vtFileName.push_back(fileName(f));
        ui0 = seconds(CLOCK_THREAD_CPUTIME_ID);
        cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        wall0 = seconds(CLOCK_MONOTONIC);
        chart->getHistoryFileName(reply);
    }
    while (chart->vtKLineNode.size() < static_cast<std::size_t>(kBars))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Load load{seconds(CLOCK_THREAD_CPUTIME_ID) - ui0, seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0,
              seconds(CLOCK_MONOTONIC) - wall0};
    engine::Engine::Scope scope(window.engine);
    if (!chart->bLoadFinish) std::printf("warning: loading did not finish\n");
    if (window.store->downloads != downloads)
        std::printf("warning: %d files downloaded instead of %d\n", window.store->downloads,
                    downloads);
    chart.reset();
    return load;
}

// Medians, and the least of the loads: on a shared machine other work only adds to a load.
void report(const char* what, std::vector<Load> loads) {
    const auto sorted = [&](double Load::*field) {
        std::vector<double> v;
        for (const Load& l : loads)
            v.push_back(l.*field);
        std::sort(v.begin(), v.end());
        return v;
    };
    const auto ui = sorted(&Load::uiSeconds);
    const auto cpu = sorted(&Load::cpuSeconds);
    const auto wall = sorted(&Load::wallSeconds);
    const auto perBar = [](double s) { return s * 1e9 / kBars; };
    std::printf(
        "%-24s window thread %6.1f ns/bar (least %5.1f, goal 15)   process CPU %6.1f ns/bar "
        "(least %5.1f, goal 120)   wall %5.1f ms\n",
        what, perBar(ui[ui.size() / 2]), perBar(ui.front()), perBar(cpu[cpu.size() / 2]),
        perBar(cpu.front()), wall[wall.size() / 2] * 1e3);
}

// Figures of a shared machine are read against its load.
double loadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    double oneMinute = 0;
    loadavg >> oneMinute;
    return oneMinute;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    engine::Application app(argc, argv);
    app.setStandIns(&engine::registerStandIns);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    {
        std::vector<Load> fromStore;
        std::vector<Load> fromCache;
        for (int r = 0; r < repetitions; ++r) {
            Window window;
            fromStore.push_back(loadOnce(window, kFiles));
            // The newest file is never taken from the cache.
            fromCache.push_back(loadOnce(window, 1));
        }
        report("200 files from the store", fromStore);
        report("200 files from the cache", fromCache);
        std::printf("machine load (1-minute average) %.1f\n", loadAverage());
    }
    if (argc > 2 && std::string(argv[2]) == "loads") return 0;
    {
        Window window;
        engine::Engine::Scope scope(window.engine);
        const std::vector<KLine> bars = bench::history(kBars);
        const double before = rssBytes();
        std::vector<std::unique_ptr<KLineParse>> charts;
        for (int i = 0; i < 9; ++i) {
            charts.push_back(chartOf(window.stock));
            charts.back()->insertHistoryKLine(bars, 0);
        }
        const double after = rssBytes();
        std::printf(
            "nine charts of %d bars: RSS %.1f MB more, %.1f bytes per bar (goal 120); "
            "%zu bytes per displayed bar record\n",
            kBars, (after - before) / 1e6, (after - before) / (9.0 * kBars), sizeof(KLineNode));
    }
    return 0;
}
