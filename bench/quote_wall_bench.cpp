// The quote wall's table on a category of about 5,000 instruments: opening it, one frame of the
// 40 rows in view after each of them got a new quote (with the allocations of the quote's
// handling once warm), and the sort requests while scrolling a page every 100 ms.
// build-rel/bin/quote_wall_bench prints the times (milliseconds) and the counts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <new>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/quotewall/quote_list_panel.h"
#include "app/UI/common/basics/sync_scroll_controller_manager.h"
#include "app/UI/common/controls/horizontal_data_table.h"
#include "bench/counted_allocations.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace {

using namespace quillon;

constexpr int kWidth = 1600;
// The header and 40 rows of 33.
constexpr int kHeight = 32 + 40 * 33 + 20;

struct Wall {
    Wall() : window(engine::Application::instance()->createEngine({.key = "main"})) {
        engine::Engine::Scope scope(window);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        UserDefault::Init();
        engine::PortRegistry::current().install<HttpTransport>(http);
        StockData::GetInstance().parseSymbleList(sandbox::Catalogue(6000).symbolFile(), false);
        GlobalMarketData& model = GlobalMarketData::GetInstance();
        for (std::size_t i = 0; i < model.vtTabItem.size(); ++i)
            if (model.vtTabItem[i]->strNameCN == "期权") model.iCurType = static_cast<int>(i);
        model.mapSortSize[model.getGroupName()] =
            static_cast<std::int64_t>(model.getStockInfoList().size());
        window.window().resize(kWidth, kHeight);
        window.window().show();
    }
    QuoteListPanel* open() {
        QuoteListPanel* table = nullptr;
        {
            engine::Engine::Scope scope(window);
            table = new QuoteListPanel(std::nullopt, &window.window());
            table->setGeometry(0, 0, kWidth, kHeight);
            table->show();
        }
        settle();
        return table;
    }
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTemporaryDir dir;
    std::shared_ptr<testing::FakeHttp> http = std::make_shared<testing::FakeHttp>();
    engine::Engine& window;
};

Wall& wall() {
    static Wall* one = new Wall;
    return *one;
}

void OpenA5000RowCategory(benchmark::State& state) {
    Wall& w = wall();
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QuoteListPanel* table = w.open();
        {
            QPainter painter(&frame);
            table->render(&painter);
        }
        state.PauseTiming();
        {
            engine::Engine::Scope scope(w.window);
            state.counters["rows"] = table->getCount();
            delete table;
        }
        w.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenA5000RowCategory)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<StockInfo*> shownStocks(Wall& w, QuoteListPanel& table) {
    std::vector<StockInfo*> shown;
    engine::Engine::Scope scope(w.window);
    for (int row : GlobalMarketData::GetInstance().setVisibleIndex)
        if (StockInfo* s = table.getStockInfoByIndex(row); s && shown.size() < 40)
            shown.push_back(s);
    return shown;
}

// One frame of a tick: the quotes of the 40 rows arrive in an event, then the part that changed,
// the scrolled block of the rows in view, is painted again offscreen.
void FortyShownRowsTick(benchmark::State& state) {
    Wall& w = wall();
    QuoteListPanel* table = w.open();
    const std::vector<StockInfo*> shown = shownStocks(w, *table);
    QWidget* rows = table->table()->rightList()->viewport();
    QImage frame(rows->size(), QImage::Format_ARGB32_Premultiplied);
    long tick = 0;
    long tickAllocations = 0;
    long ticks = 0;
    for (auto _ : state) {
        ++tick;
        // The allocations are counted inside the event, around the rows' handling only.
        long during = 0;
        {
            engine::Engine::Scope scope(w.window);
            engine::singleShot(0, table, [&shown, &during, tick] {
                const long before = bench::allocations.load();
                for (StockInfo* s : shown) {
                    // A new last price of the same length, as most quotes are.
                    s->strPrice[s->strPrice.size() - 1] = static_cast<char>('0' + tick % 10);
                    post(topics::kAdvQuote, s);
                }
                during = bench::allocations.load() - before;
            });
        }
        w.settle();
        {
            QPainter painter(&frame);
            rows->render(&painter);
        }
        if (tick > 10) {
            tickAllocations += during;
            ++ticks;
        }
    }
    state.counters["shown"] = static_cast<double>(shown.size());
    // The goal: a frame in at most 4 ms, with no allocation in the quotes' handling.
    state.counters["goal_ms"] = 4;
    state.counters["allocs_per_tick"] = ticks ? static_cast<double>(tickAllocations) / ticks : 0;
    {
        engine::Engine::Scope scope(w.window);
        delete table;
    }
    w.settle();
}
BENCHMARK(FortyShownRowsTick)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole wall painted offscreen at once: header, frozen column and every row in view.
void WholeWallRepaint(benchmark::State& state) {
    Wall& w = wall();
    QuoteListPanel* table = w.open();
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        table->render(&painter);
    }
    {
        engine::Engine::Scope scope(w.window);
        delete table;
    }
    w.settle();
}
BENCHMARK(WholeWallRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten seconds of scrolling a page every 100 ms: the one-second tick asks at most once each.
void SortRequestsWhileScrolling(benchmark::State& state) {
    Wall& w = wall();
    QuoteListPanel* table = w.open();
    QuoteSortState* price = nullptr;
    {
        engine::Engine::Scope scope(w.window);
        price = &GlobalMarketData::GetInstance().vtSortState[0];
        price->setNextState();
        post(topics::kQuoteSort, price);
    }
    w.settle();
    std::size_t requests = 0;
    for (auto _ : state) {
        w.http->sent.clear();
        for (int tenth = 1; tenth <= 100; ++tenth) {
            {
                engine::Engine::Scope scope(w.window);
                table->table()->rightController()->jumpTo(tenth * 40 * table->rowPitch());
            }
            w.settle();
            if (tenth % 10 == 0) {
                engine::Engine::Scope scope(w.window);
                table->tick();
            }
        }
        requests = w.http->sent.size();
    }
    state.counters["requests_in_10s"] = static_cast<double>(requests);
    {
        engine::Engine::Scope scope(w.window);
        price->reset();
        delete table;
    }
    w.settle();
}
BENCHMARK(SortRequestsWhileScrolling)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
