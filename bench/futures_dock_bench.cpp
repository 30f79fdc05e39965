// The futures dock under a full book: 500 position rows (125 held instruments, four rows each)
// of which 50 instruments tick at 20 Hz, with the position table, the account strip, the
// account card and the fund table shown (and, for the UI thread's time per second, the order
// forms on a contract that does not tick). One frame is the ticks of 50 ms (one quote of each
// ticking instrument marked into the book, its notices delivered) and one paint of the dock.
// Prints the frame time, the allocations of a warm frame's ticks (the panels' posted refreshes,
// once a frame) and of each tick after the first, and of its paint, and the time
// of applying one position row and one funds reply to the books.
// build-rel/bin/futures_dock_bench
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

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/PCUI/trading/dock/futu_fund_account_panel.h"
#include "app/PCUI/trading/dock/futures_account_panels.h"
#include "app/PCUI/trading/dock/futures_dock.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "bench/counted_allocations.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace {

using namespace quillon;

constexpr int kHeld = 125;
constexpr int kTicking = 50;

struct Dock {
    engine::Engine* window = nullptr;
    std::vector<StockInfo*> stocks;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QWidget> forms;
    int tick = 0;
};

InvestorPosition row(const std::string& id, bool isLong, char date, int hands) {
    InvestorPosition p;
    p.InstrumentID = id;
    p.ExchangeID = "SHFE";
    p.PosiDirection = isLong ? '2' : '3';
    p.PositionDate = date;
    p.HedgeFlag = '1';
    p.Position = hands;
    p.TodayPosition = date == '1' ? hands : 0;
    p.OpenCost = 3600.0 * 10 * hands;
    p.PositionCost = 3600.0 * 10 * hands;
    p.UseMargin = 3600.0 * hands;
    return p;
}

void quote(StockInfo& stock, double last) {
    stock.tAdvQuote->fPrice = last;
    stock.tAdvQuote->fPercent = last >= 3600 ? 0.1 : -0.1;
    stock.iQuoteTime = 1;
}

// Built once and left to the process's end: its widgets must not outlive the application.
Dock& dock() {
    static Dock& d = *new Dock;
    if (d.window) return d;
    d.window = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope(*d.window);
    StockData& catalogue = StockData::GetInstance();
    catalogue.setLoaded(true);
    FuturesManager& manager = FuturesManager::GetInstance();
    manager.brokerID = "9999";
    manager.investorID = "0815";
    manager.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
    FuturesContracts& contracts = FuturesContracts::GetInstance();
    FuturesPositions& book = FuturesPositions::GetInstance();
    for (int i = 0; i < kHeld; ++i) {
        const std::string id = "rb" + std::to_string(2400 + i);
        StockInfo& stock =
            catalogue.addStock(std::make_unique<StockInfo>(id, "SHF", "螺纹钢" + id.substr(2)));
        stock.iDecimal = 0;
        stock.strNType = "FUTURES";
        auto h5 = std::make_shared<H5AddedInfo>();
        h5->iPreSettle = 3600'000'000;
        stock.tAdvQuote->pAddInfo = h5;
        quote(stock, 3600 + i % 7);
        d.stocks.push_back(&stock);
        FContractData contract;
        contract.InstrumentID = id;
        contract.ExchangeID = "SHFE";
        contract.volumeMultiple = 10;
        contracts.futuContracts[id] = contract;
        for (const bool isLong : {true, false})
            for (const char date : {'1', '2'})
                book.addPositionData(row(id, isLong, date, 1 + i % 9),
                                     i + 1 == kHeld && !isLong && date == '2');
    }
    TradingAccount account;
    account.PreSettlementReserve = 10'000'000;
    account.Available = 8'000'000;
    account.TotalMargin = 2'000'000;
    book.callTotalData(account);

    d.host = std::make_unique<QWidget>(&d.window->window());
    d.host->resize(1600, 560);
    auto* table = new FuturesContentPanel(d.host.get());
    table->setGeometry(0, 0, 1600, 262);
    auto* funds = new FutuFundAccountPanel(d.host.get());
    funds->setGeometry(0, 262, 1200, 262);
    auto* card = new FuturesAccountPanel(d.host.get());
    card->setGeometry(1200, 262, 400, 262);
    auto* strip = new FuturesAccountFoldPanel(d.host.get());
    strip->setGeometry(0, 524, 1600, 36);
    d.window->window().resize(1600, 900);
    d.window->window().show();
    d.host->show();
    return d;
}

// The ticks of one 50-ms frame: every ticking instrument's quote marked into the book with its
// notices (the table, the strip, the card and the fund table take them). Returns the
// allocations of the ticks after the first: the first of a frame posts each panel's one
// refresh, the others find it pending.
long ticks(Dock& d) {
    ++d.tick;
    long afterFirst = 0;
    for (int i = 0; i < kTicking; ++i) {
        StockInfo& stock = *d.stocks[static_cast<std::size_t>(i)];
        quote(stock, 3600 + ((d.tick + i) % 21) - 10);
        FuturesSelection::GetInstance().onAdvQuote(&stock);
        if (i == 0) afterFirst = bench::allocations.load();
    }
    return bench::allocations.load() - afterFirst;
}

void FrameOfTicksAndPaint(benchmark::State& state) {
    Dock& d = dock();
    // The posted layouts of the set-up run as the application's loop runs them: with no scope.
    QCoreApplication::sendPostedEvents();
    QImage frame(1600, 560, QImage::Format_ARGB32_Premultiplied);
    long tickAllocations = 0, laterTickAllocations = 0, paintAllocations = 0, frames = 0;
    for (auto _ : state) {
        long before = 0, afterTicks = 0;
        {
            engine::Engine::Scope scope(*d.window);
            before = bench::allocations.load();
            laterTickAllocations += ticks(d);
            afterTicks = bench::allocations.load();
            QPainter painter(&frame);
            d.host->render(&painter);
        }
        paintAllocations += bench::allocations.load() - afterTicks;
        tickAllocations += afterTicks - before;
        QCoreApplication::sendPostedEvents();
        ++frames;
    }
    state.counters["ticks_allocs_per_frame"] = static_cast<double>(tickAllocations) / frames;
    state.counters["allocs_per_later_tick"] =
        static_cast<double>(laterTickAllocations) / (frames * (kTicking - 1));
    state.counters["paint_allocs_per_frame"] = static_cast<double>(paintAllocations) / frames;
}
BENCHMARK(FrameOfTicksAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ticks of one frame without the paint: 50 quotes marked, their notices delivered.
void TicksOfOneFrame(benchmark::State& state) {
    Dock& d = dock();
    for (auto _ : state) {
        {
            engine::Engine::Scope scope(*d.window);
            ticks(d);
        }
        state.PauseTiming();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(TicksOfOneFrame)->Unit(benchmark::kMicrosecond);

// The dock's three order forms beside the tables, on a contract that is not among the ticking
// ones (built once, on the first use).
void addForms(Dock& d) {
    if (d.forms) return;
    engine::Engine::Scope scope(*d.window);
    FuturesSelection::GetInstance().selectStockInfo(d.stocks.back());
    d.forms = std::make_unique<FuturesFuncPanel>(&d.window->window());
    d.forms->setGeometry(0, 0, 400, 262);
    d.forms->show();
}

// One second of the UI thread under 50 held instruments ticking at 20 Hz with the forms up:
// twenty frames of ticks, each with its posted refreshes run. The time per iteration is the
// dock's UI-thread time per second.
void OneSecondOfTicksWithTheForms(benchmark::State& state) {
    Dock& d = dock();
    addForms(d);
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        for (int frame = 0; frame < 20; ++frame) {
            {
                engine::Engine::Scope scope(*d.window);
                ticks(d);
            }
            QCoreApplication::sendPostedEvents();
        }
    }
}
BENCHMARK(OneSecondOfTicksWithTheForms)->Unit(benchmark::kMillisecond)->UseRealTime();

// The books alone: one instrument's quote marked (its four rows of 500, the totals).
void MarkOneQuote(benchmark::State& state) {
    Dock& d = dock();
    engine::Engine::Scope scope(*d.window);
    FuturesPositions& book = FuturesPositions::GetInstance();
    long before = 0, count = 0, allocs = 0;
    for (auto _ : state) {
        StockInfo& stock = *d.stocks[static_cast<std::size_t>(count % kTicking)];
        quote(stock, 3600 + (count % 21) - 10);
        before = bench::allocations.load();
        book.updateProfitAndLoss(stock.strCodeMarket);
        allocs += bench::allocations.load() - before;
        ++count;
    }
    state.counters["allocs_per_quote"] = static_cast<double>(allocs) / count;
}
BENCHMARK(MarkOneQuote)->Unit(benchmark::kMicrosecond);

void ApplyOnePositionRow(benchmark::State& state) {
    Dock& d = dock();
    engine::Engine::Scope scope(*d.window);
    FuturesPositions& book = FuturesPositions::GetInstance();
    const InvestorPosition p = row("rb2400", true, '1', 3);
    for (auto _ : state)
        book.addPositionData(p, false);
}
BENCHMARK(ApplyOnePositionRow)->Unit(benchmark::kMicrosecond);

void ApplyOneFundsReply(benchmark::State& state) {
    Dock& d = dock();
    engine::Engine::Scope scope(*d.window);
    FuturesPositions& book = FuturesPositions::GetInstance();
    TradingAccount account;
    account.PreSettlementReserve = 10'000'000;
    account.Available = 8'000'000;
    account.TotalMargin = 2'000'000;
    for (auto _ : state)
        book.callTotalData(account);
}
BENCHMARK(ApplyOneFundsReply)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
