// One frame of the watch list and the charts' right columns under load: a watch list of 500
// instruments whose short quotes arrive at 20 Hz each, and the tick and depth pages of four
// charts whose instruments tick as well. A frame at 60 frames a second applies a third of the
// instruments' quotes (those due in 1/60 s), lets the rows and pages take them (the window
// repaints what changed), then paints the whole side panel (320 x 900) and the eight pages
// (148 x 400) again through the offscreen window's backing store.
// Also the instrument search over the whole sandbox catalogue: typing "a", then "ag", each
// keystroke's time on the UI thread from the key to the painted list.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/isolate_thread.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/chart/side/chart_right_panel.h"
#include "app/PCUI/watchlist/match_list.h"
#include "app/PCUI/watchlist/search_stock_page.h"
#include "app/PCUI/watchlist/watch_list_page.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace {

using namespace quillon;

constexpr int kInstruments = 500;
constexpr int kCharts = 4;

class Load {
  public:
    Load() : engine_(engine::Application::instance()->createEngine({.key = "main"})) {
        build();
        QCoreApplication::processEvents();
    }

  private:
    void build() {
        engine::Engine::Scope scope(engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        UserData::GetInstance().setIsVisitor(true);
        StockData& catalogue = StockData::GetInstance();
        std::vector<StockInfo*> list;
        for (int i = 0; i < kInstruments; ++i) {
            auto stock = std::make_unique<StockInfo>("B" + std::to_string(i), "SHF",
                                                     "品种" + std::to_string(i));
            list.push_back(stock.get());
            catalogue.addStock(std::move(stock));
        }
        catalogue.setLoaded(true);
        stocks_ = list;
        FavoritesData::GetInstance().setFavorites(list);
        // The screens live in the engine's window, as they do in the application.
        root_ = new QWidget;
        engine_.setRootWidget(std::unique_ptr<QWidget>(root_));
        root_->resize(1600, 1000);
        page_ = new Page1Page("全部", root_);
        page_->setGeometry(0, 0, 320, 900);
        engine_.window().resize(1600, 1000);
        engine_.window().show();
        root_->show();
        for (int c = 0; c < kCharts; ++c) {
            StockInfo& s = *stocks_[static_cast<std::size_t>(c)];
            s.eAddedInfo = AddedInfo::eAddedInfo_h5futures;
            auto book = std::make_shared<H5AddedInfo>();
            for (int k = 0; k < 5; ++k) {
                book->vtBidPrice.push_back((3600 - k) * 1'000'000LL);
                book->vtAskPrice.push_back((3601 + k) * 1'000'000LL);
                book->vtBidVolume.push_back(10 + k);
                book->vtAskVolume.push_back(20 + k);
            }
            H5FutureData::GetInstance().updateInfo(s.strCodeMarket, book);
            auto chart = std::make_unique<KLineParse>(QuoteType::QuoteType_MINUTE,
                                                      KLineViewType::horizonal, c);
            chart->pStockInfo = &s;
            auto* ticks = new ChartStockTickPanel(*chart, root_);
            auto* levels = new ChartLevelPanel(*chart, root_);
            ticks->setGeometry(330 + 150 * c, 0, 148, 400);
            levels->setGeometry(330 + 150 * c, 410, 148, 400);
            ticks->show();
            levels->show();
            charts_.push_back(std::move(chart));
            tickPages_.push_back(ticks);
            levelPages_.push_back(levels);
        }
    }

  public:
    // The quotes due in one frame, then the events they leave, then the paint.
    void frame() {
        take();
        paint();
    }
    // The quotes of a frame and the events they leave.
    void take() {
        apply();
        QCoreApplication::processEvents();
    }
    void paint() {
        // Everything on screen marked for painting, then painted through the window's backing
        // store, as a full frame of the application paints it.
        {
            engine::Engine::Scope scope(engine_);
            page_->update();
            page_->scrollArea()->viewport()->update();
            for (int c = 0; c < kCharts; ++c) {
                tickPages_[static_cast<std::size_t>(c)]->update();
                levelPages_[static_cast<std::size_t>(c)]->update();
            }
        }
        QCoreApplication::processEvents();
    }

    engine::Engine& engine() { return engine_; }
    // The watch list's rows that exist as widgets.
    std::size_t builtRows() const { return page_->builtRows(); }

  private:
    void apply() {
        engine::Engine::Scope scope(engine_);
        const int due = kInstruments * 20 / 60;
        for (int i = 0; i < due; ++i) {
            StockInfo& s = *stocks_[static_cast<std::size_t>(next_ % kInstruments)];
            ++next_;
            mS_AdvancedQuoteShort q;
            q.strCodeMarket = s.strCodeMarket;
            q.iHstClose = 3600'000'000LL;
            q.iCurPrice = (3600 + static_cast<std::int64_t>(next_ % 7)) * 1'000'000LL;
            q.updateRiseFall();
            s.updateShortQuote(q);
            if (next_ % kInstruments < kCharts) s.insertTick();
        }
    }

    QTemporaryDir dir_;
    engine::Engine& engine_;
    std::vector<StockInfo*> stocks_;
    // Owned by the engine's window.
    QWidget* root_ = nullptr;
    Page1Page* page_ = nullptr;
    std::vector<ChartStockTickPanel*> tickPages_;
    std::vector<ChartLevelPanel*> levelPages_;
    std::vector<std::unique_ptr<KLineParse>> charts_;
    std::int64_t next_ = 0;
};

Load& load() {
    static Load l;
    return l;
}

void WatchListFrame(benchmark::State& state) {
    for (auto _ : state) {
        load().frame();
    }
    // The goal: a frame in at most 4 ms.
    state.counters["goal_ms"] = 4;
    state.counters["rows_built"] = static_cast<double>(load().builtRows());
}
BENCHMARK(WatchListFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The two halves of a frame.
void WatchListQuotes(benchmark::State& state) {
    for (auto _ : state)
        load().take();
}
BENCHMARK(WatchListQuotes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
void WatchListPaint(benchmark::State& state) {
    for (auto _ : state)
        load().paint();
}
BENCHMARK(WatchListPaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The search page of the side panel in a window of its own, over the sandbox's whole catalogue
// with its pinyin.
class SearchLoad {
  public:
    SearchLoad() : engine_(engine::Application::instance()->createEngine({.key = "main"})) {
        {
            engine::Engine::Scope scope(engine_);
            GlobalStartup::setWritablePath(dir_.path().toStdString());
            UserDefault::Init();
            MultiWindow::init({});
            UserData::GetInstance().setIsVisitor(true);
            StockData& catalogue = StockData::GetInstance();
            catalogue.parseSymbleList(sandbox::Catalogue().symbolFile(), false);
            std::vector<std::string> names;
            for (const StockInfo* s : catalogue.stocksInOrder())
                names.push_back(s->strName);
            catalogue.vtAllStock = catalogue.stocksInOrder();
            catalogue.onDecodePinYin(IsolateThread::convertNames(names));
            catalogue.setLoaded(true);
            instruments_ = catalogue.stocksInOrder().size();
            auto* root = new QWidget;
            engine_.setRootWidget(std::unique_ptr<QWidget>(root));
            root->resize(1600, 1000);
            page_ = new SearchStockPage(root);
            page_->setGeometry(0, 0, 320, 900);
            engine_.window().resize(1600, 1000);
            engine_.window().show();
            root->show();
        }
        QCoreApplication::processEvents();
    }
    // One key into the search field and the events it leaves, the paint among them.
    void type(const QString& text) {
        {
            engine::Engine::Scope scope(engine_);
            page_->field()->insert(text);
        }
        QCoreApplication::processEvents();
    }
    void clear() {
        {
            engine::Engine::Scope scope(engine_);
            page_->field()->clear();
        }
        QCoreApplication::processEvents();
    }
    std::size_t matches() const { return page_->results().size(); }
    int painted() const { return page_->resultList()->paintedRows(); }
    std::size_t instruments() const { return instruments_; }

  private:
    QTemporaryDir dir_;
    engine::Engine& engine_;
    SearchStockPage* page_ = nullptr;
    std::size_t instruments_ = 0;
};

SearchLoad& searchLoad() {
    static SearchLoad l;
    return l;
}

// The first key "a" on an empty field, or the second "g" after it.
void SearchKeystroke(benchmark::State& state) {
    SearchLoad& load = searchLoad();
    const bool second = state.range(0) == 2;
    for (auto _ : state) {
        state.PauseTiming();
        load.clear();
        if (second) load.type("a");
        state.ResumeTiming();
        load.type(second ? "g" : "a");
    }
    // The goal: a keystroke in at most 8 ms.
    state.counters["goal_ms"] = 8;
    state.counters["matches"] = static_cast<double>(load.matches());
    // Painted by the keystroke's own events: the rows in view.
    state.counters["rows_painted"] = load.painted();
    state.counters["instruments"] = static_cast<double>(load.instruments());
    state.SetLabel(second ? "typing \"ag\"" : "typing \"a\"");
}
BENCHMARK(SearchKeystroke)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
