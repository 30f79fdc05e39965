// The instrument picker of the simulated order dialog over 5,000 tradable instruments, seven in
// ten of them with an "A" in the code: one keystroke's time on the UI thread from the key into
// the search field to the painted list, typing "a" on an empty field, or "b" after it.
// build-rel/bin/simulated_picker_bench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <string>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/PCUI/trading/simulated/simulated_sel_code_button.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace {

using namespace quillon;

constexpr int kInstruments = 5000;

// Singletons such as StockData are fetched inside an engine scope, so each method enters one
// before touching them or the list. The scope is closed again before processEvents runs the queued
// work.
class PickerLoad {
  public:
    PickerLoad() : engine_(engine::Application::instance()->createEngine({.key = "main"})) {
        {
            engine::Engine::Scope scope(engine_);
            UserData& user = UserData::GetInstance();
            user.setUserID(12);
            user.setIsVisitor(false);
            user.setDataFinish(true);
            StockData& catalogue = StockData::GetInstance();
            catalogue.m_vtSimTitle = nlohmann::ordered_json::array();
            StockInfo* first = nullptr;
            for (int i = 0; i < kInstruments; ++i) {
                // Last digits 0 to 6 give "AB", 7 to 9 give "ZY": i = 6 makes AB1006, i = 7 makes
                // ZY1007. So 3,500 codes contain "a", and the same 3,500 contain "ab".
                const char* letters = i % 10 < 7 ? "AB" : "ZY";
                const std::string code = letters + std::to_string(1000 + i);
                auto stock = std::make_unique<StockInfo>();
                stock->init(false, true, 4, i, "品种" + std::to_string(i), code, "USD", "FXCM",
                            "T");
                stock->eAccountType = StockAccountType::StockAccountType_FXSpot;
                stock->strPrice = "1.2345";
                stock->strPercent = "+0.12%";
                StockInfo& added = catalogue.addStock(std::move(stock));
                if (!first) first = &added;
            }
            catalogue.setLoaded(true);
            auto* root = new QWidget;
            // The engine takes ownership of the root, and the list is the root's child, so list_
            // is a plain pointer that must not be deleted here.
            engine_.setRootWidget(std::unique_ptr<QWidget>(root));
            root->resize(1200, 800);
            list_ = new StockList(*first, StockAccountType::StockAccountType_FXSpot, {}, root);
            list_->move(100, 100);
            engine_.window().resize(1200, 800);
            engine_.window().show();
            root->show();
        }
        // Drains the events of the first show, so they don't fall into the first timed keystroke.
        QCoreApplication::processEvents();
    }
    // One key into the search field and the events it leaves, the paint among them.
    void type(char key) {
        {
            engine::Engine::Scope scope(engine_);
            // Qt numbers its letter keys in a row, so 'b' gives Key_A + 1 = Key_B; key must be a
            // lower-case letter from a to z.
            const auto code = static_cast<Qt::Key>(Qt::Key_A + (key - 'a'));
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(QChar(key)));
            QCoreApplication::sendEvent(list_->searchField(), &press);
            QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(QChar(key)));
            QCoreApplication::sendEvent(list_->searchField(), &release);
        }
        QCoreApplication::processEvents();
    }
    void clear() {
        {
            engine::Engine::Scope scope(engine_);
            list_->searchField()->clear();
            // A QLineEdit that is already empty reports no change on clear(), so the list's
            // handler is called directly with an empty text.
            list_->onTextFieldChange({});
        }
        QCoreApplication::processEvents();
    }
    int matches() const { return list_->getShowCount(); }
    int subscribed() const {
        engine::Engine::Scope scope(engine_);
        CodeSet codes;
        list_->getShortQuote(codes);
        return static_cast<int>(codes.items().size());
    }

  private:
    engine::Engine& engine_;
    StockList* list_ = nullptr;
};

PickerLoad& load() {
    // Built on first use, when the application exists, and never deleted: a static destructor
    // would run after main's application is gone.
    static PickerLoad& l = *new PickerLoad;
    return l;
}

void PickerKeystroke(benchmark::State& state) {
    PickerLoad& picker = load();
    const bool second = state.range(0) == 2;
    for (auto _ : state) {
        // Emptying the field and, for "ab", typing the first letter stay off the clock. Both drain
        // their events before the timer resumes.
        state.PauseTiming();
        picker.clear();
        if (second) picker.type('a');
        state.ResumeTiming();
        picker.type(second ? 'b' : 'a');
    }
    // The goal: a keystroke in at most 8 ms.
    state.counters["goal_ms"] = 8;
    // Clearing happens at the start of an iteration, so the list still shows the last keystroke's
    // result here.
    state.counters["matches"] = picker.matches();
    state.counters["rows_subscribed"] = picker.subscribed();
    state.counters["instruments"] = kInstruments;
    state.SetLabel(second ? "typing \"ab\"" : "typing \"a\"");
}
BENCHMARK(PickerKeystroke)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
