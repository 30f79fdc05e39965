// The simulated dock under a full book: 500 live orders of the spot account on 50 instruments
// (ten each), all ticking at 20 Hz, with the account tabs and the open-order table of all 500
// rows shown. One frame is the ticks of 50 ms (one full quote of each instrument with its
// notices: the profit recomputed, the table's rows rebuilt, the cards' figures rewritten) and
// one paint of the dock. Prints the frame time and the allocations of a warm frame.
// build-rel/bin/simulated_dock_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/trading/simulated_records.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCUI/trading/simulated/simulated_dock.h"
#include "bench/counted_allocations.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace {

using namespace quillon;

constexpr int kInstruments = 50;
constexpr int kOrdersEach = 10;

struct Dock {
    engine::Engine* window = nullptr;
    std::vector<StockInfo*> stocks;
    std::unique_ptr<SimulatedPage> page;
    int tick = 0;
};

void quote(StockInfo& stock, double last) {
    stock.tAdvQuote->fPrice = last;
    stock.tAdvQuote->fBid = last - 0.0001;
    stock.tAdvQuote->fAsk = last + 0.0001;
    stock.iQuoteTime = 1;
}

Dock& dock() {
    static Dock& d = *new Dock;
    if (d.window) return d;
    d.window = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope(*d.window);
    UserData& user = UserData::GetInstance();
    user.setUserID(12);
    user.setIsVisitor(false);
    user.setDataFinish(true);
    StockData& catalogue = StockData::GetInstance();
    catalogue.setLoaded(true);
    SimulatedManager& books = SimulatedManager::GetInstance();
    books.arrStockAccount[StockAccountType::StockAccountType_FXSpot] = "12.FXSpot";
    books.arrSimulateData[StockAccountType::StockAccountType_FXSpot] = {1e6, 9e5, 100, 1e5, 0};
    for (int i = 0; i < kInstruments; ++i) {
        const std::string code = "PAIR" + std::to_string(i);
        auto stock = std::make_unique<StockInfo>();
        stock->init(false, true, 4, i, "货币" + std::to_string(i), code, "USD", "FXCM", "FOREX");
        stock->eAccountType = StockAccountType::StockAccountType_FXSpot;
        StockInfo& added = catalogue.addStock(std::move(stock));
        quote(added, 1.1);
        d.stocks.push_back(&added);
        for (int k = 0; k < kOrdersEach; ++k) {
            OrderCallback o;
            o.strOrderID = "O" + std::to_string(i * kOrdersEach + k);
            o.strCode = code;
            o.strMarket = "FXCM";
            o.iStatus = '2';
            o.iDirection = k % 2 ? 'S' : 'B';
            o.oderType = '0';
            o.iQuantity = o.iAvailable = 100000;
            o.iOrderTime = 1'700'000'000'000 + i * kOrdersEach + k;
            o.fPrice = o.fTradePrice = 1.1;
            o.fMultiplier = 1;
            o.strAccount = "12.FXSpot";
            books.dealWithHistoryOrder(o);
        }
    }
    SimulatedCache& cache = SimulatedCache::GetInstance();
    cache.selectTabTag = 1;
    cache.selectStockAccountType = StockAccountType::StockAccountType_FXSpot;
    cache.initCache();
    d.window->window().resize(1600, 900);
    d.window->window().show();
    d.page = std::make_unique<SimulatedPage>(&d.window->window());
    d.page->setGeometry(0, 0, 1600, 262);
    d.page->show();
    return d;
}

// The ticks of one 50-ms frame: a full quote of every instrument, posted as the quote road
// posts it.
void ticks(Dock& d) {
    ++d.tick;
    for (int i = 0; i < kInstruments; ++i) {
        StockInfo& stock = *d.stocks[static_cast<std::size_t>(i)];
        quote(stock, 1.1 + 0.0001 * ((d.tick + i) % 21 - 10));
        post(topics::kAdvQuote, &stock);
    }
}

void FrameOfTicksAndPaint(benchmark::State& state) {
    Dock& d = dock();
    QCoreApplication::sendPostedEvents();
    QImage frame(1600, 262, QImage::Format_ARGB32_Premultiplied);
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        long before = 0;
        {
            engine::Engine::Scope scope(*d.window);
            before = bench::allocations.load();
            ticks(d);
        }
        QCoreApplication::sendPostedEvents();
        {
            engine::Engine::Scope scope(*d.window);
            QPainter painter(&frame);
            d.page->render(&painter);
        }
        allocs += bench::allocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
}
BENCHMARK(FrameOfTicksAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// One instrument's quote through the books alone: its ten orders' profit, the totals.
void OneQuoteThroughTheBooks(benchmark::State& state) {
    Dock& d = dock();
    engine::Engine::Scope scope(*d.window);
    SimulatedManager& books = SimulatedManager::GetInstance();
    long count = 0;
    for (auto _ : state) {
        StockInfo& stock = *d.stocks[static_cast<std::size_t>(count++ % kInstruments)];
        books.updateProfit(stock.strCodeMarket, true, stock.tAdvQuote.get());
        books.updateAllProfitLoss();
    }
}
BENCHMARK(OneQuoteThroughTheBooks)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
