// Quote application: a full quote body read by the window's handler, its added information
// stored, the quote applied to the instrument with all its display texts, ticks and posts.
// Target: at least 500,000 quotes/s from a Release build (build-release/bin/quote_bench).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "bench/futures_quote_body.h"
#include "engine/core/application.h"
#include "engine/platform/stand_ins.h"
#include "sandbox/services/body.h"

// Every operator new of the process is counted, so a steady stream can be checked for
// allocations per quote.
namespace {
std::atomic<std::uint64_t> gNews{0};
[[gnu::noinline]] void* take(std::size_t size) {
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    if (void* p = take(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace quillon;
using Bytes = std::vector<std::uint8_t>;
constexpr std::int64_t M = 1'000'000;
constexpr int kInstruments = 1000;

std::string codeOf(int i) {
    return "c" + std::to_string(i);
}

// Futures quotes with their domestic-futures record (the largest kind) for every instrument,
// the price moving so that every quote makes a tick.
std::vector<Bytes> futuresBodies(int perInstrument) {
    std::vector<Bytes> bodies;
    for (int round = 0; round < perInstrument; ++round) {
        for (int i = 0; i < kInstruments; ++i) {
            sandbox::BodyWriter w;
            bench::writeFuturesQuote(w, codeOf(i) + ".SHF", i, round);
            bodies.push_back(w.take());
        }
    }
    return bodies;
}

class Window {
  public:
    Window() : engine_(engine::Application::instance()->createEngine({.key = "main"})) {
        engine::Engine::Scope scope(engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        bench::loadFuturesCatalogue(kInstruments);
        // A quote wall and a chart listening, as in the running terminal.
        posted_ = NotifyCenter::GetInstance().observeRaw(topics::kAdvQuote,
                                                         [this](const NotifyData&) { ++posts_; });
        subscription_ =
            EventDispatch::GetInstance().listen(events::kUpdateAdvQuote, [this] { ++events_; });
    }
    ~Window() {
        {
            engine::Engine::Scope scope(engine_);
            subscription_ = {};
        }
        delete &engine_;
    }

    engine::Engine& engine_;
    QTemporaryDir dir_;
    engine::Subscription subscription_;
    engine::Subscription posted_;
    std::int64_t posts_ = 0;
    std::int64_t events_ = 0;
};

// Applies one full quote; the coded event is delivered on the loop, which runs now and then as
// it would between bursts of the gateway, with the window's scope closed as the loop wants it.
void applyFullQuote(std::optional<engine::Engine::Scope>& scope, engine::Engine& engine,
                    const std::vector<Bytes>& bodies, std::size_t& next) {
    MsgPacket packet;
    packet.initWithByteData(bodies[next]);
    HandleMsg::GetInstance().handleAdvanceQuote(packet);
    if (++next == bodies.size()) next = 0;
    if (next % 256 == 0) {
        scope.reset();
        QCoreApplication::processEvents();
        scope.emplace(engine);
    }
}

// `warmRounds` quotes per instrument before timing: a terminal that has run for a while holds
// full tick lists, so the steady state allocates no new memory for them.
void fullQuoteApplication(benchmark::State& state, int warmRounds) {
    Window window;
    std::optional<engine::Engine::Scope> scope(std::in_place, window.engine_);
    const std::vector<Bytes> bodies = futuresBodies(20);
    std::size_t next = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(warmRounds) * kInstruments; ++i)
        applyFullQuote(scope, window.engine_, bodies, next);
    const std::int64_t postsBefore = window.posts_;
    const std::uint64_t newsBefore = gNews.load();
    for (auto _ : state)
        applyFullQuote(scope, window.engine_, bodies, next);
    scope.reset();
    QCoreApplication::processEvents();
    // The packet's own copy of the body is the bench's, one per quote; the rest is the handler's.
    state.counters["new/quote"] =
        static_cast<double>(gNews.load() - newsBefore) /
        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations());
    state.counters["posts"] = static_cast<double>(window.posts_ - postsBefore);
}

void BM_FullQuoteApplication(benchmark::State& state) {
    fullQuoteApplication(state, 0);
}
BENCHMARK(BM_FullQuoteApplication);

void BM_FullQuoteApplicationSteady(benchmark::State& state) {
    fullQuoteApplication(state, static_cast<int>(StockInfo::kMaxTicks) + 1);
}
BENCHMARK(BM_FullQuoteApplicationSteady);

void BM_ShortQuoteApplication(benchmark::State& state) {
    Window window;
    engine::Engine::Scope scope(window.engine_);
    std::vector<Bytes> bodies;
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < kInstruments; ++i)
            bodies.push_back(sandbox::BodyWriter()
                                 .str(codeOf(i) + ".SHF")
                                 .u32(0)
                                 .i64((3600 + round) * M)
                                 .i64(3595 * M)
                                 .take());
    HandleMsg& handler = HandleMsg::GetInstance();
    std::size_t next = 0;
    for (auto _ : state) {
        MsgPacket packet;
        packet.initWithByteData(bodies[next]);
        handler.handleShortQuote(packet);
        if (++next == bodies.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShortQuoteApplication);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    quillon::engine::Application app(argc, argv);
    app.setStandIns(&quillon::engine::registerStandIns);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
