// The news panel, the news cell and the chart news strip against the sandbox's news services.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_filter_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/news/chart_news_data.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCUI/chart/side/chart_news_panel.h"
#include "app/PCUI/news/news_cell.h"
#include "app/PCUI/news/news_flash_view.h"
#include "app/PCUI/news/news_panel.h"
#include "app/PCUI/tests/calendar/calendar_window.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "sandbox/services/news/news_service.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using sandbox::NewsService;

class NewsScreens : public testing::CalendarWindow<NewsService> {
  protected:
    void SetUp() override {
        CalendarWindow::SetUp();
        UserData::GetInstance().setServerTime(QDateTime::currentSecsSinceEpoch());
    }
    NewsPageView* openPanel() {
        panel_ = new NewsPanel(root_);
        panel_->setGeometry(0, 0, panel_->width(), 760);
        panel_->show();
        return panel_->pageView();
    }
    NewsFlashView* page(int i) const { return panel_->pageView()->page(i); }
    void scrollToEnd(NewsFlashView* view) {
        QScrollBar* bar = view->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        engine::testing::drainEvents();
    }
    NewsPanel* panel_ = nullptr;
};

TEST_F(NewsScreens, ThePanelShowsChannelsPagesBackAndTakesLiveItems) {
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    EXPECT_EQ(find<QWidget>("newsTab0")->property("text").toString().toStdString(), "全部");
    NewsFlashView* all = page(0);
    const int asked = service_.pageRequests();
    QScrollBar* bar = all->list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_TRUE(all->loadMorePending());
    // Scrolling on while the page is out asks for nothing more.
    bar->setValue(bar->maximum() - 1);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(pumpUntil([&] { return all->list()->count() == 40; }));
    EXPECT_EQ(service_.pageRequests(), asked + 1);
    EXPECT_FALSE(all->loadingMore());
    EXPECT_TRUE(all->showsBackTop());
    // The next page is asked for at the new end.
    scrollToEnd(all);
    ASSERT_TRUE(pumpUntil([&] { return all->list()->count() == 60; }));

    NewsDataManager::GetInstance().receiveMsg(
        R"({"id":"live-a","action":1,"channel":[3],"data":{"content":"实时快讯"}})");
    EXPECT_EQ(all->list()->count(), 61);
    EXPECT_EQ(all->list()->cell(0).model()->text.toStdString(), "实时快讯");
    all->setScrollCTop();
    engine::testing::drainEvents();
    EXPECT_FALSE(all->showsBackTop());
    // A right press copies the item, delivered as the running window delivers it.
    QTest::mouseClick(all->list()->viewport(), Qt::RightButton, {}, QPoint(60, 12));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "实时快讯");

    // An empty tab asks for its page when it is chosen; a loaded one asks nothing.
    click(find<QWidget>("newsTab2"));
    ASSERT_TRUE(pumpUntil([&] { return page(2)->list()->count() > 0; }));
    EXPECT_EQ(view->selectedIndex(), 2);
    const int now = service_.pageRequests();
    click(find<QWidget>("newsTab0"));
    EXPECT_EQ(service_.pageRequests(), now);
}

TEST_F(NewsScreens, AnOlderPageThatNeverComesLetsTheEndAskAgain) {
    clock_.install();
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    NewsFlashView* all = page(0);
    http_.setReachable(false);
    scrollToEnd(all);
    ASSERT_TRUE(all->loadingMore());
    clock_.advance(std::chrono::milliseconds(NewsFlashView::kPageTimeoutMs + 10));
    engine::testing::drainEvents();
    EXPECT_FALSE(all->loadingMore());
    EXPECT_FALSE(all->loadMorePending());
    http_.setReachable(true);
    all->list()->verticalScrollBar()->setValue(0);
    scrollToEnd(all);
    ASSERT_TRUE(pumpUntil([&] { return all->list()->count() == 40; }));
}

TEST_F(NewsScreens, ATabWaitsForItsPageOnlyOnceItIsAskedFor) {
    clock_.install();
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    clock_.advance(std::chrono::seconds(5));
    engine::testing::drainEvents();
    EXPECT_FALSE(page(2)->showsEmptyState()) << "a tab never asked for has not failed";
    // Asked for, and its page never comes: the retry shows.
    http_.setReachable(false);
    click(find<QWidget>("newsTab2"));
    EXPECT_FALSE(page(2)->showsEmptyState());
    clock_.advance(std::chrono::seconds(5));
    engine::testing::drainEvents();
    EXPECT_TRUE(page(2)->showsEmptyState());
}

TEST_F(NewsScreens, AReleaseTagWidensWhenTheCalendarClassesChange) {
    NewsPageView* view = openPanel();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4 && page(0)->list()->count() == 20; }));
    CalendarFilterManager::GetInstance().ltTypeAB = {1};
    NewsDataManager::GetInstance().receiveMsg(
        R"({"id":"live-r","type":1,"action":1,"channel":[3],"time":"2026-12-17 20:30:00",
            "data":{"country":"美国","time_period":"11月","name":"CPI年率","data_id":7001,
                    "star":4,"affect":1,"previous":"1.2","consensus":"1.5","actual":"3.5",
                    "unit":"%"}})");
    NewsListArea* list = page(0)->list();
    ASSERT_EQ(list->cell(0).model()->newsType, NewsType::eDataContenType);
    EXPECT_DOUBLE_EQ(list->cell(0).tagRect().width(), UiScale::pxF(68));
    CalendarFilterManager::GetInstance().ltTypeAB = {1, 2};
    post(topics::kUpateCalendarDate);
    engine::testing::drainEvents();
    EXPECT_DOUBLE_EQ(list->cell(0).tagRect().width(), UiScale::pxF(96));
}

TEST_F(NewsScreens, WithoutChannelsTheRetryShowsAfterThreeSeconds) {
    clock_.install();
    http_.setReachable(false);
    NewsPageView* view = openPanel();
    engine::testing::drainEvents();
    EXPECT_FALSE(view->showsNoNetwork());
    clock_.advance(std::chrono::milliseconds(NewsPageView::kNoTabsWaitMs + 10));
    engine::testing::drainEvents();
    EXPECT_TRUE(view->showsNoNetwork());
    http_.setReachable(true);
    NewsDataManager::GetInstance().requestNewsNavBar();
    ASSERT_TRUE(pumpUntil([&] { return view->tabCount() == 4; }));
    EXPECT_FALSE(view->showsNoNetwork());
}

TEST_F(NewsScreens, ALongTextFoldsToTenLinesAndUnfolds) {
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QString::fromUtf8("黄金价格持续走高，市场避险情绪升温。");
    auto model = std::make_shared<NewsModel>(
        NewsModel::fromJson(Json{{"data", {{"content", text.toStdString()}}}}));
    NewsCell cell(model, 340, 14);
    ASSERT_TRUE(cell.foldable());
    EXPECT_TRUE(cell.shownText().endsWith(QString::fromUtf8("... 展开")));
    const double folded = cell.height();
    EXPECT_EQ(cell.hitTest(QPointF(40, 40)).kind, NewsCellHit::Kind::fold);
    cell.showExceed();
    EXPECT_GT(cell.height(), folded);
    EXPECT_TRUE(cell.shownText().endsWith(QString::fromUtf8("收起")));
    // A short text does not fold.
    NewsCell short_(
        std::make_shared<NewsModel>(NewsModel::fromJson(Json{{"data", {{"content", "短讯"}}}})),
        340, 14);
    EXPECT_FALSE(short_.foldable());
    EXPECT_EQ(short_.hitTest(QPointF(40, 40)).kind, NewsCellHit::Kind::none);
}

TEST_F(NewsScreens, NoteButtonsOpenPanelsAndLinks) {
    Json notes = Json::array();
    for (int i = 0; i < 6; ++i)
        notes.push_back({{"type", i == 1 ? "link" : "content"},
                         {"title", "注" + std::to_string(i)},
                         {"link", "https://n/" + std::to_string(i)},
                         {"content", "内容"}});
    auto model = std::make_shared<NewsModel>(
        NewsModel::fromJson(Json{{"remark", notes}, {"data", {{"content", "带注的快讯"}}}}));
    NewsCell cell(model, 340, 14);
    // Six notes show five buttons.
    ASSERT_EQ(cell.noteButtons(), 5);
    const double closed = cell.height();
    // The buttons share rows of three and two, under the text.
    const auto hitNote = [&](int k) {
        for (double y = 0; y < cell.height(); y += 2)
            for (double x = 30; x < 340; x += 20) {
                const NewsCellHit hit = cell.hitTest(QPointF(x, y));
                if (hit.note == k) return hit;
            }
        return NewsCellHit{};
    };
    EXPECT_EQ(hitNote(1).kind, NewsCellHit::Kind::openLink);
    EXPECT_EQ(hitNote(1).url.toStdString(), "https://n/1");
    EXPECT_EQ(hitNote(0).kind, NewsCellHit::Kind::note);
    cell.toggleNote(0);
    EXPECT_TRUE(cell.noteOpen(0));
    EXPECT_GT(cell.height(), closed);
    cell.toggleNote(0);
    EXPECT_DOUBLE_EQ(cell.height(), closed);
    EXPECT_EQ(hitNote(5).kind, NewsCellHit::Kind::none);

    // A note taller than the window allows is held to that height.
    std::string tall;
    for (int i = 0; i < 60; ++i)
        tall += "很长的编者注释内容。";
    auto longNote = std::make_shared<NewsModel>(NewsModel::fromJson(
        Json{{"remark", {{{"type", "content"}, {"title", "长注"}, {"content", tall}}}},
             {"data", {{"content", "快讯"}}}}));
    NewsCell held(longNote, 340, 14, 60);
    const double before = held.height();
    held.toggleNote(0);
    EXPECT_LE(held.height() - before, 60 + 8);
    NewsCell free(longNote, 340, 14);
    free.toggleNote(0);
    EXPECT_GT(free.height() - before, 120);
}

// The chart's news box writes its captions in the window's language and rewrites them when the
// language changes.
TEST_F(NewsScreens, TheChartStripsCaptionsReadInTheWindowsLanguage) {
    StockInfo gold;
    gold.strCode = "rb2501";
    gold.strMarket = "SHF";
    gold.strCodeMarket = "rb2501.SHF";
    KLineParse chart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
    chart.pStockInfo = &gold;
    auto* strip = new ChartNewsPanel(chart, root_);
    const auto captions = [&] {
        QStringList out;
        for (const QLabel* label : strip->findChildren<QLabel*>())
            if (!label->text().isEmpty()) out << label->text();
        for (const QPushButton* button : strip->findChildren<QPushButton*>())
            if (!button->text().isEmpty()) out << button->text();
        return out.join('|');
    };
    struct Case {
        std::size_t locale;
        std::vector<const char*> shown;
    };
    for (const Case& c : {Case{0, {"News", "refresh", "fold"}}, Case{2, {"資訊", "刷新", "折疊"}},
                          Case{1, {"资讯", "刷新", "折叠"}}}) {
        S::load(intl::supportedLocales()[c.locale]);
        post(topics::kSetLanguage);
        const QString text = captions();
        for (const char* word : c.shown)
            EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << text.toStdString();
        if (c.locale == 0)
            for (const QChar ch : text)
                EXPECT_LT(ch.unicode(), 0x3400) << text.toStdString() << " holds Chinese";
    }
    delete strip;
}

TEST_F(NewsScreens, TheChartStripShowsTheInstrumentsNewsAndPagesToItsEnd) {
    StockInfo gold;
    gold.strCode = "rb2501";
    gold.strMarket = "SHF";
    gold.strCodeMarket = "rb2501.SHF";
    KLineParse chart(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 0);
    chart.pStockInfo = &gold;
    auto* strip = new ChartNewsPanel(chart, root_);
    strip->setGeometry(0, 0, 600, static_cast<int>(ChartNewsPanel::fExpandHeight()));
    strip->show();
    ChartNewsData& data = ChartNewsData::GetInstance();
    ASSERT_TRUE(pumpUntil([&] { return data.vtNewsItem.size() == 15; }));
    EXPECT_EQ(strip->servedInstrument(), "rb2501.SHF");
    for (std::size_t n : {30u, 45u}) {
        QScrollBar* bar = strip->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        ASSERT_TRUE(pumpUntil([&] { return data.vtNewsItem.size() == n; }));
    }
    QScrollBar* bar = strip->list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(pumpUntil([&] { return data.bNoMore; }));
    const int asked = service_.searchRequests();
    bar->setValue(bar->maximum() - 5);
    bar->setValue(bar->maximum());
    engine::testing::drainEvents();
    EXPECT_EQ(service_.searchRequests(), asked);
    delete strip;
}

}  // namespace
}  // namespace quillon
