// One frame of the news panel holding 10,000 items of a tab with 10 live items a second: a frame
// at 60 frames a second scrolls the list one wheel step (and back at its end), takes the live
// item due in it (one frame in six), and paints the panel (348 x 900) through the offscreen
// window's backing store. The figures also give the memory an item takes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/news/news_flash_view.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"

namespace {

using namespace quillon;
using Json = nlohmann::ordered_json;

constexpr int kItems = 10'000;
constexpr int kFramesPerLive = 6;

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

Json itemJson(int k) {
    static const char* const kTexts[] = {
        "央行开展逆回购操作，市场流动性保持合理充裕。",
        "国际油价震荡走高，布伦特原油站上关键位置，市场关注产油国会议的减产安排与库存数据。",
        "<b>现货黄金</b>短线拉升，日内涨幅扩大至1%，美元指数同步走弱。",
    };
    Json item = {{"id", "b" + std::to_string(k)},
                 {"time", "2026-12-17 09:30:00"},
                 {"important", k % 9 == 0 ? 1 : 0},
                 {"channel", {3}},
                 {"data", {{"content", kTexts[k % 3]}}}};
    if (k % 7 == 0)
        item["remark"] =
            Json::array({{{"type", "content"}, {"title", "柯维注"}, {"content", "编者按"}}});
    return item;
}

class Load {
  public:
    Load() : engine_(engine::Application::instance()->createEngine({.key = "main"})) {
        const long beforeView = build();
        QCoreApplication::processEvents();
        cellsKb_ = residentKb() - beforeView;
        // The first paints load the fonts: a second of frames before any is measured.
        for (int i = 0; i < 60; ++i)
            frame();
    }

  private:
    // The records of the tab, then the view; the memory before the view.
    long build() {
        engine::Engine::Scope scope(engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        MultiWindow::init({});
        UserData::GetInstance().setServerTime(QDateTime::currentSecsSinceEpoch());
        NewsDataManager& news = NewsDataManager::GetInstance();
        news.navBarList.push_back({.id = 1, .name = "全部", .channels = {-1}});
        const long before = residentKb();
        auto& list = news.navBarList.front().newsList;
        list.reserve(kItems);
        for (int k = 0; k < kItems; ++k)
            list.push_back(std::make_shared<NewsModel>(NewsModel::fromJson(itemJson(k))));
        recordsKb_ = residentKb() - before;
        root_ = new QWidget;
        engine_.setRootWidget(std::unique_ptr<QWidget>(root_));
        root_->resize(400, 950);
        const long beforeView = residentKb();
        view_ = new NewsFlashView(0, news.navBarList.front(), root_);
        view_->setGeometry(0, 0, 348, 900);
        engine_.window().resize(400, 950);
        engine_.window().show();
        root_->show();
        return beforeView;
    }

  public:
    void frame() {
        {
            engine::Engine::Scope scope(engine_);
            QScrollBar* bar = view_->list()->verticalScrollBar();
            const int step = bar->singleStep();
            if (bar->value() + step > bar->maximum() - 200) down_ = false;
            if (bar->value() - step < 0) down_ = true;
            bar->setValue(bar->value() + (down_ ? step : -step));
            if (++frames_ % kFramesPerLive == 0) {
                Json live = itemJson(static_cast<int>(frames_));
                live["id"] = "live" + std::to_string(frames_);
                live["action"] = 1;
                NewsDataManager::GetInstance().receiveMsg(live.dump());
            }
            view_->list()->viewport()->update();
        }
        QCoreApplication::processEvents();
    }

    long recordsKb() const { return recordsKb_; }
    long cellsKb() const { return cellsKb_; }
    int items() const { return view_->list()->count(); }

  private:
    QTemporaryDir dir_;
    engine::Engine& engine_;
    QWidget* root_ = nullptr;
    NewsFlashView* view_ = nullptr;
    long recordsKb_ = 0;
    long cellsKb_ = 0;
    long frames_ = 0;
    bool down_ = true;
};

Load& load() {
    static Load l;
    return l;
}

void NewsPanelScrollFrame(benchmark::State& state) {
    // Built before the clock runs: 10,000 records and their cells take a while.
    Load& panel = load();
    for (auto _ : state)
        panel.frame();
    // The goal: a frame in at most 4 ms.
    state.counters["goal_ms"] = 4;
    state.counters["items"] = load().items();
    state.counters["record_bytes_per_item"] =
        1024.0 * static_cast<double>(load().recordsKb()) / kItems;
    state.counters["cell_bytes_per_item"] = 1024.0 * static_cast<double>(load().cellsKb()) / kItems;
}
BENCHMARK(NewsPanelScrollFrame)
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
