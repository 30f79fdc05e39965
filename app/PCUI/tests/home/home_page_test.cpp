// The home page as the user meets it: its regions at each scale, typed codes, the layout chooser
// and the notices that end a login.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/account_stores.h"
#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/chart/alerts/kline_vertical_warn_list.h"
#include "app/PCUI/chart/chart_panel.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/chart/popups/chart_menu_panel.h"
#include "app/PCUI/debug_log_panel.h"
#include "app/PCUI/feedback/feedback_page.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/home/home_page.h"
#include "app/PCUI/home/home_root.h"
#include "app/PCUI/home/home_subscribe.h"
#include "app/PCUI/home/min_quote_request.h"
#include "app/PCUI/home/status_bar.h"
#include "app/PCUI/notices/notify_list_page.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/center_master.h"
#include "app/PCUI/shell/layout_panel.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/shell/top_panel.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/kline_gesture_widget.h"
#include "app/UI/ChartWindow/overlay_manager.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/common/pictures/capture_logo.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/shot_widget.h"
#include "app/UI/common/tests/pointer_input.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;

// Stands in for the way back to the login page: what the home page asks for is kept in order, so a
// test can check both that a notice ended the login and with which message.
struct HomeRecordingRoot final : HomeRoot {
    void showLoginPage(const std::string& message) override { loginPages.push_back(message); }
    void showLoginPopup() override { ++popups; }
    std::vector<std::string> loginPages;
    int popups = 0;
};

// Takes the place of the gateway's subscriptions. The short quotes are kept as whole lists because
// the tests compare their codes and their order, while the other quotes are merely counted. With
// no trade connection reported, nothing here depends on a server.
struct HomeCountingGateway final : SubscriptionGateway {
    void sendShortQuote(const std::vector<std::string>& codes) override { shorts.push_back(codes); }
    void sendAdvQuote(const std::vector<std::string>&) override { ++advs; }
    void sendKlineQuote(const std::vector<KLineQuoteItem>&) override { ++bars; }
    void sendLongShort(const std::vector<std::string>&) override {}
    bool tradeConnected() override { return false; }
    std::vector<std::vector<std::string>> shorts;
    int advs = 0;
    int bars = 0;
};

class HomePageTest : public ::testing::Test {
  protected:
    // Builds the world a page expects, in an order that matters: the engine and its scope come
    // first because the ports belong to the current engine, and the writable path is set before
    // UserDefault::Init so that what a test stores lands in its temporary directory. The page
    // itself is left to open(), so a test can still change charts and settings beforehand.
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        MultiWindow::init(std::vector<std::string>{});
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        // The tour was seen on an earlier run.
        SettingData::GetInstance().showcase.setValue(false);
        (void)SettingData::GetInstance().saveToLocal();
        SkinMgr::setSkinIndex(1);
        http_ = testing::FakeHttp::install();
        root_ = std::make_shared<HomeRecordingRoot>();
        gateway_ = std::make_shared<HomeCountingGateway>();
        // Installed while scope_ makes this engine the current one and before a page exists, so
        // the page finds the recording doubles when it asks for its ports.
        engine::PortRegistry& ports = engine::PortRegistry::current();
        ports.install<HomeRoot>(root_);
        ports.install<SubscriptionGateway>(gateway_);
        ports.install<AccountNetwork>(Apis::accountNetwork());
        // The window's account stores empty on its account ends, as the wiring makes them.
        AccountStores::GetInstance();
        StockData& stocks = StockData::GetInstance();
        // The catalogue owns both instruments; rb_ and cl_ are plain pointers into it, used to
        // compare identity and not just codes.
        rb_ = &stocks.addStock(std::make_unique<StockInfo>("rb2410", "SHF", "螺纹钢2410"));
        cl_ = &stocks.addStock(std::make_unique<StockInfo>("CL", "NYM", "美原油"));
        stocks.setLoaded(true);
        rb_->strPrice = "3456";
        // Chart 0 holds rb and is selected, the other charts are empty, so a page opened without
        // further steps has a single tab.
        ChartManager::GetInstance().setStockInfo(ChartManager::GetInstance().chartAt(0), rb_);
        ChartManager::GetInstance().setSelect(ChartManager::GetInstance().chartAt(0));
        engine_->window().resize(1280, 720);
    }
    // Takes things down in reverse: the page first, then the events its deletion left behind, then
    // the scope, and last the engine that scope refers to. A test that deleted its page itself has
    // set page_ to nullptr, which makes the delete here do nothing.
    void TearDown() override {
        delete page_;
        drainEvents();
        scope_.reset();
        delete engine_;
    }
    // The page filling a window of `size`.
    HomePage& open(QSize size = {1280, 720}) {
        engine_->window().resize(size);
        // The pointer is simply replaced, so a test that opens the page several times has to
        // delete the former one and drain the events first; otherwise the old page stays in the
        // window beside the new one.
        page_ = new HomePage(&engine_->window());
        page_->setGeometry(QRect(QPoint(0, 0), size));
        engine_->window().show();
        page_->show();
        // Lets the queued work of building and showing finish, so callers can look up children and
        // measure them at once.
        drainEvents();
        return *page_;
    }
    template <class T>
    T* find(const char* name) const {
        // Looks below the page only, and needs an open one. Null means the widget is not there,
        // which the full-screen tests rely on; overlays such as the layout chooser are looked up
        // from the window instead.
        return page_->findChild<T*>(QString::fromUtf8(name));
    }
    // The layout chooser of the top bar, opened and picking a layout; false without it.
    bool pickLayout(int type) {
        auto* top = find<TopPanel>("topPanel");
        if (!top) return false;
        top->openLayoutChooser();
        // The chooser is looked up after the events have run and from the window, as it does not
        // lie inside the page.
        drainEvents();
        auto* chooser = engine_->window().findChild<LayoutPanel*>("layoutPanel");
        if (!chooser) return false;
        chooser->pick(type);
        drainEvents();
        return true;
    }

    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
    // Optional so that it can be left and entered again: the capture fixture does so around its
    // event loop, and TearDown ends it before the engine goes.
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<testing::FakeHttp> http_;
    std::shared_ptr<HomeRecordingRoot> root_;
    std::shared_ptr<HomeCountingGateway> gateway_;
    HomePage* page_ = nullptr;
    StockInfo* rb_ = nullptr;
    StockInfo* cl_ = nullptr;
};

// Checks the arithmetic of the tab strip without a window. Seven tabs at scale 1 need 7 · 135 +
// 380 = 1325 px, more than 1280, so the pitch drops to (1280 - 380 - 130 - 2) / 6 = 128. A single
// tab keeps 135 even when it does not fit, since there is no gap to divide. Four tabs in 300 px
// would come to about -70.7 and are held at 1.
TEST(TabGeometry, ThePitchShrinksWhenTheTabsDoNotFitAndNeverReachesZero) {
    struct Case {
        int n;
        double width;
        double s;
        bool compressed;
        double pitch;
    } cases[] = {
        {3, 1280, 1.0, false, 135},
        {7, 1280, 1.0, true, (1280 - 380 - 130 - 2) / 6.0},
        {5, 1280, 1.5, true, (1280 - 570 - 195 - 3) / 4.0},
        {1, 300, 1.0, true, 135},
        // A window narrower than the reserved area: the tabs pile up one pixel apart.
        {4, 300, 1.0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The reserved 380 is passed unscaled and multiplied by the scale inside: at 1.5 it
        // becomes 570, as the third row expects.
        const TabGeometry g = TabGeometry::of(c.n, c.width, 380, c.s);
        EXPECT_EQ(g.compressed, c.compressed);
        EXPECT_DOUBLE_EQ(g.pitch, c.pitch);
    }
    // With a pitch of 100, x = 250 lies in slot 2, while positions past either end are held to the
    // first or last tab. No tabs give -1, which callers must not use as an index, and a pitch of 0
    // still gives a valid tab instead of a division by zero.
    const TabGeometry g{true, 100};
    EXPECT_EQ(g.indexAt(-20, 4), 0);
    EXPECT_EQ(g.indexAt(250, 4), 2);
    EXPECT_EQ(g.indexAt(10000, 4), 3);
    EXPECT_EQ(g.indexAt(50, 0), -1);
    EXPECT_EQ((TabGeometry{true, 0}).indexAt(7, 3), 2);
}

TEST_F(HomePageTest, TheRegionsFollowTheScaleWhileTheGapsStayTwo) {
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Lives until the end of the round, after the page has been deleted, so no page is laid
        // out under a scale it was not built for.
        GlobalStartup::ScopedScale scoped(scale);
        HomePage& page = open();
        auto* caption = find<CaptionPanel>("captionPanel");
        auto* top = find<TopPanel>("topPanel");
        auto* left = find<LeftPanel>("leftPanel");
        auto* chart = find<ChartPanelMaster>("chartPanelMaster");
        ASSERT_TRUE(caption && top && left && chart);
        // The caption rounds while the top bar and the toolbar cut off: at 1.5 the caption is 37.5
        // and becomes 38, the others come out whole at 90 and 84.
        EXPECT_EQ(caption->height(), static_cast<int>(std::lround(25 * scale)));
        EXPECT_EQ(top->height(), static_cast<int>(60 * scale));
        EXPECT_EQ(left->width(), static_cast<int>(56 * scale));
        EXPECT_EQ(chart->mapTo(&page, QPoint(0, 0)).x(), left->width() + 2);
        // The 2 px gap is not scaled. At 1.5 the charts start at x = 84 + 2 = 86 and y = 38 + 90 +
        // 2 = 130; at 1.0 at 58 and 87.
        EXPECT_EQ(chart->mapTo(&page, QPoint(0, 0)).y(), caption->height() + top->height() + 2);
        for (int skin : {0, 1}) {
            SkinMgr::setSkinIndex(skin);
            // The skin is changed under a living page, so the rebuild has to replace the whole
            // content without losing the page.
            page.rebuild();
            drainEvents();
            // Pictures for the eye, written when the variable names a folder; nothing is compared
            // with them.
            if (const char* dir = std::getenv("QUILLON_SHOT_DIR"))
                page.grab().save(QStringLiteral("%1/home_page_%2_%3.png")
                                     .arg(dir)
                                     .arg(static_cast<int>(scale * 100))
                                     .arg(skin == 0 ? "day" : "dark"));
        }
        delete page_;
        page_ = nullptr;
        drainEvents();
    }
}

TEST_F(HomePageTest, AtEachScaleInTheWindowItGetsEveryBarFitsWithTheDockOpen) {
    struct Case {
        double scale;
        QSize window;  // what the home frame gives on a 1920 x 1080 screen
    };
    for (const Case& c :
         {Case{1.0, {1280, 720}}, Case{1.25, {1600, 900}}, Case{1.5, {1920, 1080}}}) {
        SCOPED_TRACE(c.scale);
        GlobalStartup::ScopedScale scoped(c.scale);
        open(c.window);
        // Opens the dock before measuring, as that is when the page has the least height left for
        // its other bars. The same tag closes it at the end of the round, so the next scale starts
        // without it.
        post(topics::kChangeBottomShow, topics::Json{{"tag", 5}, {"show", true}});
        drainEvents();
        // A widget's rectangle in page coordinates, so that boxes from different parents can be
        // compared. A missing widget gives an invalid rectangle, which the isValid checks stop at
        // before its numbers are used.
        const auto box = [&](const char* name) {
            auto* w = find<QWidget>(name);
            return w ? QRect(w->mapTo(page_, QPoint(0, 0)), w->size()) : QRect();
        };
        const QRect status = box("statusBar");
        ASSERT_TRUE(status.isValid());
        // QRect::bottom() is the last row inside the rectangle, so in a window 720 high the lowest
        // value allowed is 719.
        EXPECT_LE(status.bottom(), c.window.height() - 1)
            << "the status bar and its ticker are cut";
        const QRect add = box("addStockButton");
        ASSERT_TRUE(add.isValid());
        EXPECT_TRUE(find<QWidget>("addStockButton")->isVisible()) << "the top + is gone";
        EXPECT_LE(add.right(), box("topPanel").right());
        // The toolbar gets its scroll area when its buttons do not fit, so finding none means they
        // all have room at this scale.
        EXPECT_EQ(find<QWidget>("leftPanelScroll"), nullptr) << "the left toolbar scrolls";
        // The chart menu opened low keeps every row inside the window.
        auto* grid = find<ChartPanelMaster>("chartPanelMaster");
        ASSERT_NE(grid, nullptr);
        // Asked for 5 px above the window's lower edge, where no menu has room below the pointer;
        // it has to move up as a whole without running out at the top.
        auto* menu = new ChartMenuPanel(*ChartManager::GetInstance().chartAt(0),
                                        QPointF(300, c.window.height() - 5), grid);
        menu->show(grid, QPointF(0, 0));
        drainEvents();
        const QRect rows(menu->column()->mapTo(&engine_->window(), QPoint(0, 0)),
                         menu->column()->size());
        EXPECT_GE(rows.top(), 0);
        EXPECT_LE(rows.bottom(), c.window.height() - 1) << "the chart menu runs past the window";
        menu->removeOverlay();
        drainEvents();
        if (const char* dir = std::getenv("QUILLON_SHOT_DIR"))
            page_->grab().save(QStringLiteral("%1/home_dock_%2.png")
                                   .arg(dir)
                                   .arg(static_cast<int>(c.scale * 100)));
        post(topics::kChangeBottomShow, topics::Json{{"tag", 5}, {"show", false}});
        delete page_;
        page_ = nullptr;
        drainEvents();
    }
}

TEST_F(HomePageTest, TheTabAndTheChartCellShowTheInstrumentAndAskForItsQuote) {
    open();
    // The tab's object name ends in its position in the strip, counted from 0.
    auto* tab = find<StockButton>("stockButton0");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->chart()->pStockInfo, rb_);
    // Runs one round of the subscriptions directly, so the test need not wait for it.
    HomeSubscribe::tick();
    ASSERT_FALSE(gateway_->shorts.empty());
    // The tab's instrument, then the status bar's indices that the catalogue holds.
    std::vector<std::string> expected{"rb2410.SHF"};
    // Built with the catalogue as filter: an index it does not hold must not be asked for. The
    // order counts too, as the lists are compared whole.
    for (std::string_view code : StatusBarState::kIndexCodes)
        if (StockData::GetInstance().getStock(std::string(code))) expected.emplace_back(code);
    EXPECT_EQ(gateway_->shorts.back(), expected);
    // After the gateway came back the sets go again though nothing changed.
    const std::size_t before = gateway_->shorts.size();
    post(topics::kNetConnectSuccess);
    // Exactly one more request: the reconnect has to resend the set, yet not twice.
    EXPECT_EQ(gateway_->shorts.size(), before + 1);
}

// The tabs as the strip shows them: the instruments of its charts, in tab order.
std::vector<StockInfo*> tabStocks(const QWidget& page) {
    // The strip is looked up anew on each call, so the result is right after a rebuild as well; a
    // page without a top bar gives an empty list.
    auto* top = page.findChild<TopPanel*>("topPanel");
    std::vector<StockInfo*> stocks;
    if (!top) return stocks;
    for (const StockButton* tab : top->stockList()->tabs())
        stocks.push_back(tab->chart()->pStockInfo);
    return stocks;
}

// The rows fit a step of 130 px per tab, rounded with a half going up, then wrapped round the
// number of tabs. For 200 from tab 2 of 3: 200 / 130 + 0.5 is 2.04, so two steps, and 2 + 2 = 4
// wraps to 1. For -65 the sum is exactly 0 and the tab stays, while -66 falls below 0 and goes one
// back. The wrap must also hold for negative sums, as -1 of 3 is tab 2.
TEST(StockListWheel, TheWheelLandsOnTheNearestTabAndWrapsRound) {
    struct Case {
        double amount;
        int current;
        int n;
        int target;
    } cases[] = {
        {0, 0, 3, 0},
        // One notch of the chart's wheel, 53 px × 1.7, either way.
        {90.1, 0, 3, 1},
        {-90.1, 0, 3, 2},
        // Half a tab forwards reaches the next one; backwards it takes a little more.
        {64, 1, 3, 1},
        {65, 1, 3, 2},
        {-65, 1, 3, 1},
        {-66, 1, 3, 0},
        // Past the last tab the row starts again; a whole round lands where it began.
        {100, 2, 3, 0},
        {200, 2, 3, 1},
        {390, 1, 3, 1},
        {-90.1, 0, 1, 0},
        // Four tabs: several rounds at once, and backwards from the first.
        {260 * 3, 2, 4, 0},
        {-130, 0, 4, 3},
        {500, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.amount << " from " << c.current << " of " << c.n);
        EXPECT_EQ(StockListPanel::wheelTarget(c.amount, c.current, c.n), c.target);
    }
}

TEST_F(HomePageTest, InSwitchModeTheWheelOverAChartSelectsTheNeighbouringInstrument) {
    ChartManager& charts = ChartManager::GetInstance();
    charts.setStockInfo(charts.chartAt(1), cl_);
    UserData::GetInstance().setMouseOperation();
    // With this value the wheel changes the instrument instead of zooming; it is stored before the
    // page opens.
    SettingData::GetInstance().scaleType.setValue(std::int64_t{1});
    open();
    std::vector<KLineParse*> opened;
    auto heard = observe(topics::kOpenStock, [&](KLineParse* chart) { opened.push_back(chart); });
    auto* top = find<TopPanel>("topPanel");
    ASSERT_EQ(top->stockList()->tabs().size(), 2u);
    ASSERT_EQ(charts.getSelectChart(), charts.chartAt(0));
    // A notch upwards, as the chart's wheel hands it over: the next tab after the tick.
    charts.changeMouse(-KLineGestureWidget::kPixelsPerNotch);
    // The change comes on a later tick and not in the call itself, so real time has to pass here.
    engine::testing::wait(300);
    // One notch, one opening: the chart that was picked is reported once, and the registry's
    // selection agrees with it below.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front()->pStockInfo, cl_);
    EXPECT_EQ(charts.getSelectChart()->pStockInfo, cl_);
    // The observer writes into a vector of this test, so it is cancelled before that vector goes.
    heard.cancel();
}

TEST_F(HomePageTest, TheTabsShowTheSavedChartsFromTheStartAndKeepTheirOrder) {
    ChartManager& charts = ChartManager::GetInstance();
    charts.setStockInfo(charts.chartAt(1), cl_);
    // Saved while the models still hold their instruments. Cleared first, they would write an
    // empty list and the page would have nothing to bring back.
    ASSERT_TRUE(charts.saveDataToLocal());
    // As at a start: the models are empty until the grid reads the saved list.
    for (KLineParse* chart : charts.charts())
        chart->setStockInfo(nullptr);
    HomePage& page = open();
    drainEvents();
    EXPECT_EQ(tabStocks(page), (std::vector<StockInfo*>{rb_, cl_}));

    // The registry's order changed (a chart went last) and one chart took another period;
    // every rebuild of the page (into full screen and back) keeps each chart's instrument and
    // period, so the tabs keep their order and the headers match the bars.
    charts.chartAt(0)->eQuoteType = QuoteType::QuoteType_MINUTE;
    // Moving chart 0 behind the others puts rb after CL. The empty charts now in between have no
    // tab, so the strip shows just CL and rb.
    charts.setLast(charts.chartAt(0));
    // Written again so that the saved list and the registry agree; a rebuild that reads an older
    // list would bring back the former order.
    ASSERT_TRUE(charts.saveDataToLocal());
    post(topics::kUpdateCharts, static_cast<StockInfo*>(nullptr));
    drainEvents();
    const std::vector<StockInfo*> order = tabStocks(page);
    ASSERT_EQ(order, (std::vector<StockInfo*>{cl_, rb_}));
    // The nine charts with instrument and period, those without a tab included, so a shift among
    // the empty ones shows as well.
    const auto models = [&] {
        std::vector<std::pair<StockInfo*, QuoteType>> out;
        for (int i = 0; i < 9; ++i)
            out.emplace_back(charts.chartAt(i)->pStockInfo, charts.chartAt(i)->eQuoteType);
        return out;
    };
    const auto before = models();
    // Compared after each round and not just at the end, so that two charts swapped by one round
    // and swapped back by the next are still noticed.
    for (int round = 0; round < 3; ++round) {
        for (const bool full : {true, false}) {
            SettingData::GetInstance().fullScreen.setValue(full);
            post(topics::kFullScreen);
            drainEvents();
        }
        EXPECT_EQ(tabStocks(page), order) << "after rebuild " << round;
        EXPECT_EQ(models(), before) << "after rebuild " << round;
    }
}

TEST_F(HomePageTest, AChartShowsTheOverlaysItsSavedEntryKeeps) {
    ChartManager& charts = ChartManager::GetInstance();
    // Set on the model and saved with it: the stored form holds the code and the kind of overlay,
    // which the page must turn back into a living overlay on CL.
    charts.chartAt(0)->vtStoredOverlay = {{"CL.NYM", StoredOverlay::kByTrend}};
    ASSERT_TRUE(charts.saveDataToLocal());
    // As at a start: the models know nothing until the grid reads the saved list, and the
    // window gives each its canvas first.
    for (KLineParse* chart : charts.charts()) {
        chart->setStockInfo(nullptr);
        chart->vtStoredOverlay.clear();
        // The canvas brings the overlay manager that the saved entry is restored into, so it has
        // to be there before open() reads the list.
        ChartCanvases::GetInstance().install(*chart);
    }
    open();
    drainEvents();
    KLineParse* chart = charts.chartAt(0);
    ASSERT_EQ(chart->pStockInfo, rb_);
    // The model knows its overlay manager by a base type; the cast reaches the list of overlays,
    // and the null check covers a chart that got no canvas or a different manager.
    const auto* overlays = dynamic_cast<const OverlayManager*>(chart->managers.overlay.get());
    ASSERT_NE(overlays, nullptr);
    ASSERT_EQ(overlays->overlays().size(), 1u);
    EXPECT_EQ(overlays->overlays()[0]->chart->pStockInfo, cl_);
    EXPECT_EQ(overlays->overlays()[0]->eOverlayType, OverlayType::Trend);
}

TEST_F(HomePageTest, ALayoutChangeGivesEveryNewChartItsTab) {
    for (const char* code : {"XAUUSD", "XAGUSD", "USOIL"})
        StockData::GetInstance().addStock(std::make_unique<StockInfo>(code, "GOODS", code));
    HomePage& page = open();
    ASSERT_EQ(tabStocks(page).size(), 1u);
    // Layout 8 has four cells, so the strip must grow from one tab to four although the test gives
    // no chart an instrument itself.
    ASSERT_TRUE(pickLayout(8));
    EXPECT_EQ(tabStocks(page).size(), 4u);
}

TEST_F(HomePageTest, CompressedTabsShowTheirChangeAndSlideAsideForTheHoveredOne) {
    ChartManager& charts = ChartManager::GetInstance();
    // CL on all nine charts fills the strip to its limit. The pitch becomes (1280 - 380 - 130 - 2)
    // / 8 = 96, less than a tab's width, so each tab but the last is partly covered.
    for (KLineParse* chart : charts.charts())
        charts.setStockInfo(chart, cl_);
    cl_->strPercent = "+1.23%";
    open();
    auto* top = find<TopPanel>("topPanel");
    const auto& tabs = top->stockList()->tabs();
    ASSERT_EQ(tabs.size(), 9u);
    const double pitch = tabs[1]->x() - tabs[0]->x();
    ASSERT_LT(pitch, StockButton::kWidth);
    // Each covered tab draws within what its neighbour leaves; the last one is whole.
    EXPECT_DOUBLE_EQ(tabs[2]->visibleWidth(), pitch);
    EXPECT_DOUBLE_EQ(tabs[8]->visibleWidth(), tabs[8]->width());
    const QFontMetrics small(Font::Font_SmallSize_NormalWeight().font());
    // The change text and 16 px beside it must fit in the part the next tab leaves free, or the
    // figure would be cut off in a full strip.
    EXPECT_LE(small.horizontalAdvance("+1.23%") + 16, pitch);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The event is sent straight to the tab, so the test does not depend on where the real pointer
    // is.
    QApplication::sendEvent(tabs[2], &enter);
    EXPECT_TRUE(tabs[2]->hovered());
    EXPECT_DOUBLE_EQ(tabs[2]->visibleWidth(), tabs[2]->width());
    EXPECT_LE(tabs[2]->closeMark().right(), tabs[2]->visibleWidth());
    // The neighbours slide over kSlideMs; the extra 200 ms keep a slow machine from measuring them
    // halfway.
    engine::testing::wait(StockButton::kSlideMs + 200);
    // The part of a tab its neighbour hides. The tabs right of the hovered one move by exactly
    // this much, so it is seen whole, while it and those to its left keep their slots.
    const int shift = static_cast<int>(std::lround(tabs[3]->width() - pitch));
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const int slot = static_cast<int>(std::lround(static_cast<double>(i) * pitch));
        // One pixel of tolerance, because the pitch need not be whole and widget positions are.
        EXPECT_NEAR(tabs[i]->x(), i > 2 ? slot + shift : slot, 1) << i;
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tabs[2], &leave);
    engine::testing::wait(StockButton::kSlideMs + 200);
    // Back in its slot after the pointer left: with a pitch of 96 tab 5 stands at 480 again.
    EXPECT_NEAR(tabs[5]->x(), 5 * pitch, 1);
}

// The futures order entry follows a tab picked by click while that chart fills the grid, and a
// tab picked by number always.
TEST_F(HomePageTest, APickedTabMovesTheFuturesOrderEntryToItsContract) {
    FuturesManager::GetInstance().allowLogin = true;
    StockInfo* cu = &StockData::GetInstance().addStock(
        std::make_unique<StockInfo>("cu2410", "SHF", "沪铜2410"));
    for (StockInfo* contract : {rb_, cu}) {
        contract->isCnFuture = true;
        contract->isTradable = true;
    }
    ChartManager& charts = ChartManager::GetInstance();
    charts.setStockInfo(charts.chartAt(1), cu);
    open();
    // A reference, so each check below reads the value of that moment and not a copy from before
    // the clicks.
    const std::string& entry = FuturesSelection::GetInstance().selFutuStockInfo;
    // Fetched from the strip for each click, because the layout change further down may replace
    // the tabs and a kept pointer would then dangle.
    const auto tab = [&](std::size_t i) {
        return find<TopPanel>("topPanel")->stockList()->tabs()[i];
    };
    const auto click = [&](std::size_t i) {
        QTest::mouseClick(tab(i), Qt::LeftButton, {}, QPoint(20, 30));
        drainEvents();
    };
    // Positions count from 0 here: 1 is the second tab, Ctrl+2, and 5 would be a sixth, which does
    // not exist and must leave the entry as it is.
    const auto byNumber = [&](int k) {
        post(topics::kChartSwitch, k);
        drainEvents();
    };
    ASSERT_EQ(tabStocks(*page_), (std::vector<StockInfo*>{rb_, cu}));

    // Four charts in the grid: a click leaves the entry, a number moves it.
    FuturesSelection::GetInstance().selFutuStockInfo.clear();
    // The entry was emptied just before, so if it is still empty afterwards the click did not
    // write to it.
    click(1);
    EXPECT_EQ(entry, "") << "a click in a grid of four";
    byNumber(1);
    EXPECT_EQ(entry, "cu2410.SHF") << "Ctrl+2";
    byNumber(5);
    EXPECT_EQ(entry, "cu2410.SHF") << "Ctrl+6 without a sixth tab";

    // One chart: a click moves it too.
    ASSERT_TRUE(pickLayout(0));
    click(0);
    EXPECT_EQ(entry, "rb2410.SHF") << "a click on a single chart";
    click(1);
    EXPECT_EQ(entry, "cu2410.SHF");
}

// The top-right advert takes 540 of the bar while it shows, the buttons alone 380.
TEST_F(HomePageTest, TheTopRightAdvertWidensWhatTheTabsLeaveFree) {
    ChartManager& charts = ChartManager::GetInstance();
    for (int i = 1; i < 6; ++i)
        charts.setStockInfo(charts.chartAt(i), cl_);
    open();
    StockListPanel* strip = find<TopPanel>("topPanel")->stockList();
    ASSERT_EQ(strip->tabs().size(), 6u);
    // 6 · 135 + 380 < 1280.
    EXPECT_FALSE(strip->geometry().compressed);
    post(topics::kGetAd, AdItem{DisplayType::ql_home_tr, true, "https://a/p.png", "77"});
    drainEvents();
    // 6 · 135 + 540 ≥ 1280.
    EXPECT_TRUE(strip->geometry().compressed);
    // Six tabs share 1280 - 540 - 130 - 2 = 608 px over five gaps, a pitch of 121.6.
    EXPECT_DOUBLE_EQ(strip->geometry().pitch, (1280 - 540 - 130 - 2) / 5.0);
    post(topics::kExpireAd, DisplayType::ql_home_tr);
    drainEvents();
    // The strip has to widen again when the advert runs out, without a new tab or a rebuild asking
    // for it.
    EXPECT_FALSE(strip->geometry().compressed);
    EXPECT_DOUBLE_EQ(strip->geometry().pitch, 135);
}

// A tab dragged sideways takes its chart to the slot it is dropped on: the tabs, the registry
// and the saved list follow; the charts without an instrument go behind the others.
TEST_F(HomePageTest, ATabDraggedSidewaysReordersTheChartsAndTheSavedList) {
    StockInfo* gold =
        &StockData::GetInstance().addStock(std::make_unique<StockInfo>("XAUUSD", "GOODS", "黄金"));
    ChartManager& charts = ChartManager::GetInstance();
    KLineParse* rbChart = charts.chartAt(0);
    // Chart 1 is left empty on purpose: the strip closes the gap, so a tab's position and its
    // chart's place in the registry differ before the first drag.
    charts.setStockInfo(charts.chartAt(2), cl_);
    charts.setStockInfo(charts.chartAt(3), gold);
    open();
    StockListPanel* strip = find<TopPanel>("topPanel")->stockList();
    ASSERT_EQ(tabStocks(*page_), (std::vector<StockInfo*>{rb_, cl_, gold}));
    const double pitch = strip->geometry().pitch;
    // Drags the tab at `from` by dx pixels and returns the slot it was held over. The tab moves
    // along with the pointer, so the path is worked out from its global starting point and not
    // from its own coordinates.
    const auto drag = [&](std::size_t from, double dx) {
        StockButton* tab = strip->tabs()[from];
        const QPoint at(40, 20);
        const QPointF start = tab->mapToGlobal(QPointF(at));
        QTest::mousePress(tab, Qt::LeftButton, {}, at);
        // Ten short moves instead of one jump, as a hand would make them, so the strip follows the
        // whole way.
        for (int step = 1; step <= 10; ++step)
            testing::dragMove(tab, start + QPointF(dx * step / 10, 0));
        // Read before the release, because letting go ends the drag and with it the target.
        const int held = strip->dragTarget();
        // The release point is mapped through the tab's present place, as it no longer stands
        // where it was pressed.
        QTest::mouseRelease(tab, Qt::LeftButton, {},
                            tab->mapFromGlobal(start + QPointF(dx, 0)).toPoint());
        drainEvents();
        return held;
    };
    // The codes in the order the chart list is encoded for saving; empty charts have an empty code
    // and are left out.
    const auto savedCodes = [&] {
        std::vector<std::string> codes;
        for (const auto& entry : charts.encodeChart())
            if (!entry["code"].get<std::string>().empty()) codes.push_back(entry["code"]);
        return codes;
    };

    // Two slots right: rb goes last, and it is not opened as a click would.
    std::vector<KLineParse*> opened;
    auto heard = observe(topics::kOpenStock, [&](KLineParse* chart) { opened.push_back(chart); });
    // Two pitches to the right take tab 0 to slot 2, and the two it passes move up one place each.
    EXPECT_EQ(drag(0, 2 * pitch), 2);
    EXPECT_EQ(strip->draggedChart(), nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(tabStocks(*page_), (std::vector<StockInfo*>{cl_, gold, rb_}));
    // The chart object itself moved, not just its instrument: what else it holds goes along to its
    // new place.
    EXPECT_EQ(charts.charts()[2], rbChart);
    EXPECT_EQ(savedCodes(), (std::vector<std::string>{"CL.NYM", "XAUUSD.GOODS", "rb2410.SHF"}));
    for (std::size_t i = 3; i < charts.charts().size(); ++i)
        EXPECT_EQ(charts.charts()[i]->pStockInfo, nullptr) << i;

    // Dropped where it started: the order stays.
    EXPECT_EQ(drag(1, pitch * 0.3), 1);
    EXPECT_EQ(tabStocks(*page_), (std::vector<StockInfo*>{cl_, gold, rb_}));
    // Past either end: the first or the last slot.
    EXPECT_EQ(drag(1, -5 * pitch), 0);
    EXPECT_EQ(tabStocks(*page_), (std::vector<StockInfo*>{gold, cl_, rb_}));
    // Nine slots are more than there are, so the target is held at the last one, 2, and gold goes
    // from first to last.
    EXPECT_EQ(drag(0, 9 * pitch), 2);
    EXPECT_EQ(tabStocks(*page_), (std::vector<StockInfo*>{cl_, rb_, gold}));
    heard.cancel();
}

TEST_F(HomePageTest, TheCloseMarkClosesItsChartOnceAndNotTheLastOne) {
    ChartManager& charts = ChartManager::GetInstance();
    charts.setStockInfo(charts.chartAt(1), cl_);
    HomePage& page = open();
    int closes = 0;
    auto heard = observe(topics::kCloseChart, [&](KLineParse*) { ++closes; });
    // Enters the tab before clicking, since the click is aimed at the close mark of a hovered tab.
    // The tab is looked up for each press because closing one changes the strip.
    const auto pressClose = [&](std::size_t i) {
        StockButton* tab = find<TopPanel>("topPanel")->stockList()->tabs()[i];
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(tab, &enter);
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->closeMark().center().toPoint());
        drainEvents();
    };
    pressClose(1);
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(tabStocks(page), std::vector<StockInfo*>{rb_});
    pressClose(0);
    // The last tab's press posts nothing, so the count stays at 1 and the page keeps an instrument
    // to show.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(tabStocks(page), std::vector<StockInfo*>{rb_});
    heard.cancel();
}

TEST_F(HomePageTest, AChartMenuOpenedLowKeepsEveryRowAboveTheStatusBar) {
    open();
    auto* grid = find<ChartPanelMaster>("chartPanelMaster");
    auto* status = find<QWidget>("statusBar");
    ASSERT_TRUE(grid && status);
    // Taken in window coordinates, the same as the menu's rows below, because the two have
    // different parents.
    const int statusTop = status->mapTo(&engine_->window(), QPoint(0, 0)).y();
    auto* menu = new ChartMenuPanel(*ChartManager::GetInstance().chartAt(0),
                                    QPointF(300, engine_->window().height() - 5), grid);
    menu->show(grid, QPointF(0, 0));
    drainEvents();
    const QRect rows(menu->column()->mapTo(&engine_->window(), QPoint(0, 0)),
                     menu->column()->size());
    // Stricter than staying inside the window: the rows must end where the status bar begins,
    // though the menu was asked for lower than that.
    EXPECT_LE(rows.bottom(), statusTop);
    EXPECT_GE(rows.top(), 0);
    menu->removeOverlay();
}

TEST_F(HomePageTest, TypedTextOpensTheSearchOnlyWhenCommitted) {
    HomePage& page = open();
    std::vector<std::string> opened;
    int closes = 0;
    auto heard = observe(topics::kShortcutOpenStockByStr,
                         [&](const std::string& text) { opened.push_back(text); });
    auto closed = observe(topics::kClosePanel, [&](bool now) { closes += now ? 1 : 0; });
    // The second argument says whether the input method is still composing. Neither unfinished
    // text nor blanks alone may open the search, hence the two empty checks that follow.
    page.updateEditingValue(QStringLiteral("螺纹"), true);  // still composing
    page.updateEditingValue(QStringLiteral("   "), false);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(closes, 0);
    // The same two stages through Qt's own event: letters being composed open nothing, the
    // committed string opens the search once.
    QInputMethodEvent composing(QStringLiteral("luo"), {});
    QApplication::sendEvent(&page, &composing);
    EXPECT_TRUE(opened.empty());
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("螺纹"));
    QApplication::sendEvent(&page, &committed);
    EXPECT_EQ(opened, std::vector<std::string>{"螺纹"});
    // The search closes other panels first, and does so once, with the value that means at once.
    EXPECT_EQ(closes, 1);
    heard.cancel();
    closed.cancel();
    ASSERT_NE(engine_->window().findChild<AddStockPanel*>("addStockPanel"), nullptr);
    // Closed again so that the key typed next meets a page without a search.
    post(topics::kClosePanel, true);
    drainEvents();

    // A key typed on the focused page opens the search with it; the search then has the keys.
    page.setFocus();
    // The key that opens the search must also be its first letter, so "c" stands in the field and
    // already finds CL. Lose it and the user's code would lack its beginning.
    QTest::keyClick(&page, Qt::Key_C, Qt::NoModifier);
    drainEvents();
    auto* panel = engine_->window().findChild<AddStockPanel*>("addStockPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->searchField()->text(), "c");
    ASSERT_FALSE(panel->results().empty());
    EXPECT_EQ(panel->results().front(), cl_);
    // Sent to the field, which should hold the focus by now; together with the first key the text
    // is "cl".
    QTest::keyClick(panel->searchField(), Qt::Key_L);
    // A second request while it is open leaves the typed text alone.
    post(topics::kShortcutOpenStockByStr, std::string("rb"));
    post(topics::kShortcutOpenAddStock);
    drainEvents();
    // Both requests end at the panel already open: there is one panel, and "rb" has not replaced
    // what was typed.
    EXPECT_EQ(engine_->window().findChildren<QWidget*>("addStockPanel").size(), 1u);
    EXPECT_EQ(panel->searchField()->text(), "cl");
    QTest::keyClick(panel->searchField(), Qt::Key_Return);
    drainEvents();
    // The selected chart now shows the picked instrument.
    EXPECT_EQ(ChartManager::GetInstance().getSelectChart()->pStockInfo, cl_);
}

TEST_F(HomePageTest, AKeyCountsOnlyWhenItsPressCameToTheHomePage) {
    // Counts the calls that reach the chart's Enter port. It is installed before the page opens,
    // in place of the chart's own handler.
    struct CountingEnter final : ChartEnterKey {
        void onKeyEnterCall() override { ++calls; }
        int calls = 0;
    };
    auto enter = std::make_shared<CountingEnter>();
    engine::PortRegistry::current().install<ChartEnterKey>(enter);
    HomePage& page = open();
    page.setFocus();
    drainEvents();
    // The Enter that accepted a dialog: only its release reaches the page.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&page, &release);
    drainEvents();
    // A dialog closes on the press, so the release arrives at the page alone. Counting it would
    // make accepting a dialog also press Enter on the chart.
    EXPECT_EQ(enter->calls, 0);
    // Pressed and released over the charts, Enter goes to the selected chart.
    QTest::keyClick(&page, Qt::Key_Return, Qt::NoModifier);
    drainEvents();
    EXPECT_EQ(enter->calls, 1);
}

// Alt+A, the listed key of the screenshot, starts the screenshot program as the tools row does.
TEST_F(HomePageTest, AltAStartsTheScreenshotProgram) {
    // Reports no areas to leave out, so the screenshot needs nothing but the program start that is
    // recorded below.
    struct NoAreas final : CaptureAreas {
        void removeAll() override {}
        std::vector<Rect> list() const override { return {}; }
    };
    engine::PortRegistry::current().install<CaptureAreas>(std::make_shared<NoAreas>());
    std::vector<std::vector<std::string>> started;
    // No process is started: the program and its arguments are written down as one list, and true
    // tells the caller that it worked.
    GlobalProcesses::setProgramStarter(
        [&](const std::string& program, const std::vector<std::string>& args) {
            std::vector<std::string> call{program};
            call.insert(call.end(), args.begin(), args.end());
            started.push_back(std::move(call));
            return true;
        });
    HomePage& page = open();
    page.setFocus();
    drainEvents();
    QTest::keyClick(&page, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return started.size() == 1; }));
    // Alt let go an instant before A, as quick fingers (and xdotool) do: still Alt+A.
    const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
        QKeyEvent event(type, key, mods);
        QApplication::sendEvent(&page, &event);
    };
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    send(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier);
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    // This release carries no Alt any more, so the page must remember with which modifiers A was
    // pressed; going by the release alone it would see a plain letter and open the search.
    send(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    const bool ran = engine::testing::pumpUntil([&] { return started.size() == 2; });
    // Taken back before the ASSERT, which may leave the test: the starter holds references to its
    // locals.
    GlobalProcesses::setProgramStarter({});
    ASSERT_TRUE(ran) << started.size() << " programs started";
    for (const auto& call : started) {
        ASSERT_GE(call.size(), 2u);
        // Element 0 is the program, so 1 is its first argument.
        EXPECT_EQ(call[1], "--shot");
    }
    EXPECT_TRUE(engine_->window().findChildren<AddStockPanel*>("addStockPanel").empty())
        << "the letter opened the search";
}

TEST_F(HomePageTest, APickedLayoutIsStoredAndCutsTheChartArea) {
    open();
    auto* chart = find<ChartPanelMaster>("chartPanelMaster");
    auto* top = find<TopPanel>("topPanel");
    ASSERT_TRUE(chart && top);
    // Before the change the grid already has the number of cells its layout defines, so the four
    // cells checked later come from the pick.
    EXPECT_EQ(chart->cellList().size(), chart_layouts::cellsOf(chart->layoutType()).size());
    int posted = 0;
    auto heard = observe(topics::kSetLayoutType, [&] { ++posted; });
    ASSERT_TRUE(pickLayout(8));
    EXPECT_EQ(SettingData::GetInstance().getLayoutType(), 8);
    // One pick, one notice; a second would make the listeners lay out the charts again.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(chart->cellList().size(), 4u);
    heard.cancel();
}

TEST_F(HomePageTest, FullScreenKeepsOnlyTheChartsAndComesBack) {
    HomePage& page = open();
    SettingData::GetInstance().fullScreen.setValue(true);
    // The topic carries no value: the page reads the setting, so the setting has to be stored
    // before the post.
    post(topics::kFullScreen);
    drainEvents();
    EXPECT_TRUE(page.isFullScreen());
    // The bars are removed and not hidden, which is why they cannot be found; leaving full screen
    // has to build them anew.
    EXPECT_EQ(find<CaptionPanel>("captionPanel"), nullptr);
    EXPECT_EQ(find<TopPanel>("topPanel"), nullptr);
    EXPECT_NE(find<ChartPanelMaster>("chartPanelMaster"), nullptr);
    SettingData::GetInstance().fullScreen.setValue(false);
    post(topics::kFullScreen);
    drainEvents();
    EXPECT_FALSE(page.isFullScreen());
    EXPECT_NE(find<CaptionPanel>("captionPanel"), nullptr);
}

// The feedback panel hangs from under the top bar at the window's right, as the user menu opens
// it, and ends above the status bar whatever the scale, the window and the language; at 100 % it
// keeps the height of the window less 120.
// The right-hand panels opened from the top bar and the chart's alert button.
TEST_F(HomePageTest, TheRightHandPanelsEndAboveTheStatusBar) {
    struct Panel {
        const char* name;
        // One signature for three ways of opening, so that the loop can treat them alike; the
        // lambdas capture nothing and convert to this plain pointer.
        BasePopupPanel* (*open)(QWidget* context, QPointF at);
    };
    const Panel panels[] = {
        {"feedback",
         [](QWidget* c, QPointF at) -> BasePopupPanel* { return FeedbackPage::open(c, at); }},
        {"notices",
         [](QWidget* c, QPointF at) -> BasePopupPanel* { return NotifyListPage::open(c, at); }},
        {"alert list",
         [](QWidget* c, QPointF at) -> BasePopupPanel* {
             KLineVerticalWarnList::open(c, at);
             // The floating list is the one just opened; a list that is docked elsewhere in the
             // window must not be measured in its place.
             for (auto* list : c->window()->findChildren<KLineVerticalWarnList*>())
                 if (list->isFloating()) return list;
             return nullptr;
         }},
    };
    struct Case {
        double scale;
        QSize window;
    };
    // Three panels, four windows and three languages make 36 rounds, each with a page of its own,
    // because language and scale have to stand before the page is built.
    for (const Panel& p : panels)
        for (const Case& c : {Case{1.0, {1280, 720}}, Case{1.0, {1920, 1080}},
                              Case{1.5, {1600, 900}}, Case{1.5, {1920, 1080}}})
            for (const int language : {0, 1, 2}) {
                SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(c.scale) + " in " +
                             std::to_string(c.window.width()) + ", language " +
                             std::to_string(language));
                intl::applyLanguage(language);
                GlobalStartup::ScopedScale scoped(c.scale);
                open(c.window);
                // Where the top bar would open it. At scale 1 in a window 1280 wide this is x =
                // 1280 - 360 = 920 and y = 60 + 25 + 3 = 88; both heights follow the scale, so
                // this is read while `scoped` lives.
                const QPointF at(c.window.width() - 360 * c.scale,
                                 TopPanel::Height() + CaptionPanel::Height() + 3);
                // A QPointer, so a panel that closes itself while the events run turns null and
                // stops the test at the ASSERT instead of leaving a dangling pointer.
                QPointer<BasePopupPanel> panel = p.open(page_, at);
                drainEvents();
                ASSERT_TRUE(panel);
                QWidget& window = engine_->window();
                // The contents rectangle leaves out the margins round the panel, so what is
                // measured is the panel's own frame.
                const QRect frame(panel->mapTo(&window, panel->contentsRect().topLeft()),
                                  panel->contentsRect().size());
                auto* status = find<QWidget>("statusBar");
                ASSERT_NE(status, nullptr);
                EXPECT_LT(frame.bottom(), status->mapTo(&window, QPoint(0, 0)).y())
                    << "the panel covers the status bar";
                EXPECT_NEAR(frame.top(), at.y(), 1);
                if (c.scale == 1.0) {
                    // With a window 720 high that is 600, so a panel starting at 88 ends at 687.
                    // At the other scale just the two edges are checked.
                    EXPECT_EQ(frame.height(), c.window.height() - 120);
                }
                // Removed while the page still stands, and drained together with it, so the next
                // round finds neither of them.
                panel->removeOverlay();
                delete page_;
                page_ = nullptr;
                drainEvents();
            }
    // The language outlasts a test; later ones find the same language again whatever the last
    // round used.
    intl::applyLanguage(1);
}

// Escape stores "not full screen" again on a page that is not in full screen: the page stays as
// it is, with the same caption and top bar (their badges and the maximise state are theirs).
TEST_F(HomePageTest, AnEscapeOverThePlainPageRebuildsNothing) {
    HomePage& page = open();
    // QPointers turn null when their widget is deleted. A rebuilt caption therefore cannot pass
    // for the old one, even if it were created at the same address.
    const QPointer<CaptionPanel> caption = find<CaptionPanel>("captionPanel");
    const QPointer<TopPanel> top = find<TopPanel>("topPanel");
    ASSERT_TRUE(caption && top);
    // Twice, because the first Escape could leave a state in which the second one rebuilds.
    for (int esc = 0; esc < 2; ++esc) {
        SettingData::GetInstance().fullScreen.setValue(false);
        post(topics::kFullScreen);
        drainEvents();
        EXPECT_FALSE(page.isFullScreen());
        EXPECT_EQ(find<CaptionPanel>("captionPanel"), caption.data()) << esc;
        EXPECT_EQ(find<TopPanel>("topPanel"), top.data()) << esc;
    }
}

// The environment is read once per window start, so each case is its own test.
class HomePageLogPanelTest : public HomePageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HomePageLogPanelTest, TheLogPanelLiesOverTheCentreOnlyInTheTestEnvironment) {
    const bool debugServer = GetParam();
    // Stored before open(), as the page reads the environment while it starts.
    UserDefault::SetBoolForKey("isDebugServer", debugServer);
    open();
    // The panel has no meta-object of its own: found by its name, then its type.
    const auto panels = [this] {
        return page_->findChildren<QWidget*>(QStringLiteral("errorPanel"));
    };
    if (!debugServer) {
        EXPECT_TRUE(panels().isEmpty());
        return;
    }
    ASSERT_EQ(panels().size(), 1);
    auto* panel = dynamic_cast<ErrorPanel*>(panels().front());
    ASSERT_NE(panel, nullptr);
    auto* centre = find<CenterMaster>("centerMaster");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(panel->parentWidget(), centre);
    EXPECT_TRUE(panel->isVisible());
    // Qt draws siblings in the order of their parent's child list, so the last child lies on top.
    // A widget added to the centre later would cover the panel and take its clicks.
    EXPECT_EQ(centre->children().last(), panel) << "the panel is not the top layer";
    panel->toggleLog();
    EXPECT_TRUE(panel->logShown());
    // Full screen keeps the charts alone: no log panel there.
    SettingData::GetInstance().fullScreen.setValue(true);
    post(topics::kFullScreen);
    drainEvents();
    EXPECT_TRUE(panels().isEmpty());
    SettingData::GetInstance().fullScreen.setValue(false);
    post(topics::kFullScreen);
    drainEvents();
    // Exactly one after the way back: the panel returned and no earlier one was left behind.
    EXPECT_EQ(panels().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Environments, HomePageLogPanelTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // The returned text becomes the end of the test's name, for which
                             // GoogleTest accepts letters, digits and underscores.
                             return param.param ? "TestEnvironment" : "NormalServer";
                         });

TEST_F(HomePageTest, AMiniQuoteRequestOpensItsInstrumentOnce) {
    open();
    std::vector<StockInfo*> opened;
    auto heard =
        observe(topics::kOpenStockInfoInSel, [&](StockInfo* stock) { opened.push_back(stock); });
    const std::string dir = GlobalStartup::getWritablePath();
    // Written to the writable path, the way another window hands over its request; the page is
    // told nothing directly.
    ASSERT_TRUE(MinQuoteRequest::write(dir, "CL.NYM"));
    HomePage::takeMinQuoteRequest();
    // The first call used the request up, so this one finds none: three calls are made in this
    // part but just two openings are expected.
    HomePage::takeMinQuoteRequest();
    ASSERT_TRUE(MinQuoteRequest::write(dir, "XX.NONE"));
    HomePage::takeMinQuoteRequest();
    // A code the catalogue does not know still posts, with nullptr, so an observer of this topic
    // has to expect a null instrument.
    EXPECT_EQ(opened, (std::vector<StockInfo*>{cl_, nullptr}));
    // The pressed row is the latest search-history entry, as a press of any quote row is.
    ASSERT_FALSE(HotSearchData::GetInstance().vtHistory.empty());
    // CL stays in front although the unknown code came later, as a null instrument does not enter
    // the history.
    EXPECT_EQ(HotSearchData::GetInstance().vtHistory.front(), cl_);
    // Signed out: the request stays in its file for the next home page.
    delete page_;
    page_ = nullptr;
    drainEvents();
    ASSERT_TRUE(MinQuoteRequest::write(dir, "CL.NYM"));
    HomePage::takeMinQuoteRequest();
    // Still two openings: without a page the call neither posts nor uses up the file, so the same
    // request is answered once a page is open again.
    EXPECT_EQ(opened.size(), 2u);
    open();
    HomePage::takeMinQuoteRequest();
    EXPECT_EQ(opened, (std::vector<StockInfo*>{cl_, nullptr, cl_}));
    heard.cancel();
}

TEST_F(HomePageTest, OnlyASignInElsewhereEndsTheLogin) {
    open();
    // The number is the reason for the disconnect. 2 leaves the user signed in; 1 is the sign-in
    // elsewhere and ends the login with its message.
    post(topics::kDisconnect, 2);
    EXPECT_TRUE(root_->loginPages.empty());
    post(topics::kDisconnect, 1);
    EXPECT_EQ(root_->loginPages, std::vector<std::string>{Own().signedInElsewhere().toStdString()});
    // The failure code is put into the message, so the text for 7 has to contain that number.
    post(topics::kLoginGatewayFail, 7);
    EXPECT_EQ(root_->loginPages.back(),
              intl::formatText(Own().gatewayLoginFailed(), {7}).toStdString());
}

// The loading overlay's steps, in one list with the notices a test records.
struct HomeLoadingLog final : DialogPresenter {
    // Keeps a reference to the caller's list, so overlay steps and observed notices end up in one
    // sequence whose order can be compared. The list must outlive the presenter, which the test
    // therefore takes down at its end.
    explicit HomeLoadingLog(std::vector<std::string>& steps) : steps(steps) {}
    void showToast(const QString&) override {}
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    void showLoading(const QString& text, bool) override {
        steps.push_back("loading " + text.toStdString());
    }
    void dismissLoading() override { steps.push_back("hide"); }
    void showSuccess(const QString&) override {}
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}
    std::vector<std::string>& steps;
};

TEST_F(HomePageTest, ATradingServerOutageOffersItsHelpPageAndANetworkOutageDoesNot) {
    open();
    std::vector<std::shared_ptr<RemindData>> reminders;
    auto heard = observe(topics::kAddRemindInfo,
                         [&](const std::shared_ptr<RemindData>& r) { reminders.push_back(r); });
    std::vector<std::string> opened;
    // Records the address instead of opening a browser; true reports success to the caller.
    GlobalProcesses::setUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The value tells the two outages apart: false is the network, whose reminder has no action,
    // and true the trading server, whose reminder brings a link.
    post(topics::kNetDisconnect, false);
    post(topics::kNetDisconnect, true);
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_EQ(reminders[0]->strMsg, Own().networkTrouble().toStdString());
    EXPECT_EQ(reminders[0]->action, nullptr);
    EXPECT_EQ(reminders[1]->strMsg, S().tradeServerError().toStdString());
    // The action is a widget handed over with the reminder. The cast confirms that it is a label
    // and gives null for a missing one, which the ASSERT catches.
    auto* link = qobject_cast<QLabel*>(reminders[1]->action.data());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), Own().serverHelp());
    // As the reminder shows it.
    link->show();
    // Given the size of its text, so that a click in the middle of the rectangle meets the link
    // itself.
    link->resize(link->sizeHint());
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    drainEvents();
    EXPECT_EQ(opened,
              std::vector<std::string>{Config::GetInstance().getString("TradeServerErrorUrl")});
    // The launcher refers to a vector of this test and is taken back before that goes.
    GlobalProcesses::setUrlLauncher({});
    heard.cancel();
}

TEST_F(HomePageTest, EveryLoginLoadsTheLastUsedIndicatorSettings) {
    IndicatorTempData& temp = IndicatorTempData::GetInstance();
    // Written before the page opens, since opening it counts as a login and reads the file.
    ASSERT_TRUE(IndicatorTempData::saveToFile(R"({"3":[{"period":7}]})"));
    open();
    EXPECT_EQ(temp.mapTemp.dump(), R"({"3":[{"period":7}]})");
    // Another window confirmed settings meanwhile; the next login reads them.
    ASSERT_TRUE(IndicatorTempData::saveToFile(R"({"3":[{"period":7}],"5":[{"period":9}]})"));
    post(topics::kLoginSuccess);
    // The whole content is compared: indicator 5 has to appear and 3 to stay, so the file replaces
    // what was in memory.
    EXPECT_EQ(temp.mapTemp.dump(), R"({"3":[{"period":7}],"5":[{"period":9}]})");
}

TEST_F(HomePageTest, SigningOutClearsTheSessionAndPostsTheLogoutNoticesInOrder) {
    open();
    std::vector<std::string> steps;
    std::vector<engine::Subscription> heard;
    // These topics carry no value, so one loop can observe them and note each by its own name. The
    // pointer is copied into the lambda; a reference to the loop variable would dangle.
    for (const Topic<void>* topic :
         {&topics::kCleanDataKey, &topics::kFutuLogout, &topics::kSimulatedLogout,
          &topics::kRefreshRTrade, &topics::kRemoveRemind})
        heard.push_back(observe(*topic, [&steps, topic] { steps.emplace_back(topic->name); }));
    // Observed apart because of its value: signing out has to close the panels at once, and the
    // text noted tells the two kinds apart.
    heard.push_back(observe(topics::kClosePanel, [&](bool now) {
        steps.push_back(now ? "closePanel now" : "closePanel");
    }));
    // Sets up something to clear: a login that is allowed and one piece of news. Without them the
    // checks after exitClean would hold even if it did nothing.
    FuturesManager::GetInstance().allowLogin = true;
    UserNewsInfo news;
    news.msgID = "n1";
    UserNewsMgr::GetInstance().pushNews(news);
    ASSERT_FALSE(UserNewsMgr::GetInstance().vtUserNews().empty());
    HomePage::exitClean(true);
    // The order is part of the promise: a notice that moves to another place fails here even if
    // all six are still posted.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"cleanDataKey", "onFutuLogout", "onSimulatedLogout",
                                        "onRefresRTrade", "closePanel now", "onRemoveRemind"}));
    EXPECT_FALSE(FuturesManager::GetInstance().allowLogin);
    EXPECT_TRUE(UserNewsMgr::GetInstance().vtUserNews().empty());
    EXPECT_EQ(UserNewsMgr::GetInstance().getAllRedDotNum(), 0);
    // The gateway sockets are gone: a second free finds none of them.
    for (int id :
         {SocketHelper::kTradeSocketId, SocketHelper::kQuoteSocketId, SocketHelper::kFutuSocketId})
        EXPECT_FALSE(SocketHelper::freeClientSocket(id)) << id;
}

TEST_F(HomePageTest, SavingOnCloseShowsTheOverlaySavesTheToolsChartsAndSettingsThenFinishes) {
    open();
    std::vector<std::string> steps;
    GlobalDialogs::setDialogPresenter(std::make_shared<HomeLoadingLog>(steps));
    auto tools = observe(topics::kSaveTools, [&] {
        steps.push_back("onSaveTools");
        // The chart list is not written yet when the tools save.
        EXPECT_TRUE(UserDefault::GetStringForKey("chart").empty());
    });
    // Starts without a stored list, so a value found later can come from closeToSave alone.
    UserDefault::removeKey("chart");
    SettingData::GetInstance().fullScreen.setValue(false);
    bool finished = false;
    // Hands over what is to happen after the save, such as closing the window; it must run once
    // the overlay is gone, as the order of the steps below shows.
    HomePage::closeToSave([&] {
        steps.push_back("done");
        finished = true;
    });
    // Checked straight after the call and before events run: the charts are saved inside the call,
    // while the finish arrives through the event loop.
    EXPECT_FALSE(UserDefault::GetStringForKey("chart").empty()) << "the chart list is saved";
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return finished; }));
    // The charts and settings leave no step of their own here; their keys in the store are checked
    // instead.
    EXPECT_EQ(steps, (std::vector<std::string>{"loading " + S().saving().toStdString(),
                                               "onSaveTools", "hide", "done"}));
    EXPECT_NE(UserDefault::GetStringForKey("setting"), "");
    tools.cancel();
    // The presenter refers to the local list of steps, so it goes before that list does.
    GlobalDialogs::setDialogPresenter(nullptr);
}

// The overlays of the window as the capture uses them: only the success message is kept.
struct HomeSuccessLog final : DialogPresenter {
    void showToast(const QString&) override {}
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString& text) override { successes.push_back(text.toStdString()); }
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}
    std::vector<std::string> successes;
};

// A chart asks for its history and gets none: the picture is the test, not the bars.
struct HomeNoHistory final : KLineNetwork {
    // True means the request was accepted; no bars follow, so the chart shows what the test
    // inserts itself.
    bool requestFindHistoryFile(int, const std::string&, int, std::int64_t, int) override {
        return true;
    }
    // Answers at once with nothing, so a caller waiting for the file is not left hanging.
    void getHistoryFile(const std::string&, DownloadDone done) override { done(std::nullopt); }
};

// Home, End, "+" and "-" pressed over a chart act as the shortcut list shows them: the chart
// goes to its oldest and its newest bar and zooms, and no search opens with the key typed.
TEST_F(HomePageTest, HomeEndPlusAndMinusOverAChartJumpAndZoomAndOpenNoSearch) {
    engine::PortRegistry::current().install<KLineNetwork>(std::make_shared<HomeNoHistory>());
    // The saved list is what the page builds its charts from, so it is written before open();
    // `using` marks the chart that becomes the selected one.
    UserDefault::SetStringForKey("chart", R"([{"code":"rb2410.SHF","timeType":2,"using":true}])");
    HomePage& page = open();
    page.setFocus();
    drainEvents();
    auto* grid = find<ChartPanelMaster>("chartPanelMaster");
    KLineParse* selected = ChartManager::GetInstance().getSelectChart();
    ASSERT_TRUE(grid && selected);
    ChartPanel* cell = grid->cellOf(selected);
    ASSERT_NE(cell, nullptr);
    KLineParse& chart = *selected;
    std::vector<KLine> bars;
    // 2000 bars one minute apart in rising time. The price runs through 3000 to 3006 and starts
    // again, with high and low 2 away, so the scale has a real range to work with.
    for (int i = 0; i < 2000; ++i) {
        KLine k;
        k.iTime = 1'700'000'000 + i * 60;
        k.fOpen = k.fClose = 3000 + i % 7;
        k.fHight = k.fOpen + 2;
        k.fLow = k.fOpen - 2;
        k.volume = 1;
        bars.push_back(k);
    }
    chart.insertHistoryKLine(bars, 0);
    // Marks the history as complete, matching a network that has nothing to add.
    chart.bLoadFinish = true;
    ChartViewport* view = ChartViewport::of(chart);
    ASSERT_NE(view, nullptr);
    // Moves the view about 1000 bars back from the newest, so that Home and End both have a way to
    // go.
    chart.fOffsetX = -1000 * chart.fSpaceX;
    // Works out vtDrawNode, the indices of the bars in view, for the new offset; without it the
    // list would still belong to the former position.
    view->getNeedDrawKLine();
    ASSERT_FALSE(chart.vtDrawNode.empty()) << chart.fChartWidth << " x " << chart.fChartHeight;
    ASSERT_GT(chart.vtDrawNode.front(), 0u) << "the chart starts in the middle of its bars";
    auto* candles = cell->findChild<QWidget*>("klineCandle");
    ASSERT_NE(candles, nullptr);
    std::vector<std::string> searched;
    auto heard = observe(topics::kShortcutOpenStockByStr,
                         [&](const std::string& text) { searched.push_back(text); });

    // Sent to the candles and not to the page, because after a click on the chart that is where
    // the keys arrive; the shortcut has to work from there too.
    QTest::keyClick(candles, Qt::Key_Home);
    drainEvents();
    ASSERT_FALSE(chart.vtDrawNode.empty());
    EXPECT_EQ(chart.vtDrawNode.front(), 0u) << "Home shows the oldest bar";
    QTest::keyClick(candles, Qt::Key_End);
    drainEvents();
    ASSERT_FALSE(chart.vtDrawNode.empty());
    // The newest of the 2000 bars has index 1999.
    EXPECT_EQ(chart.vtDrawNode.back(), bars.size() - 1) << "End shows the newest bar";

    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool in;
    };
    const Case cases[] = {
        {"+ of the main row", Qt::Key_Plus, Qt::ShiftModifier, true},
        {"- of the main row", Qt::Key_Minus, Qt::NoModifier, false},
        {"+ of the keypad", Qt::Key_Plus, Qt::KeypadModifier, true},
        {"- of the keypad", Qt::Key_Minus, Qt::KeypadModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken for each row anew, because the zooms add up over the loop.
        const double before = chart.scaleX;
        QTest::keyClick(candles, c.key, c.mods);
        drainEvents();
        if (c.in) {
            EXPECT_GT(chart.scaleX, before);
        } else {
            EXPECT_LT(chart.scaleX, before);
        }
    }
    // Shift let go before the key, as quick fingers (and xdotool) do: the key of the main row
    // is released as "=", and it is still the "+" pressed.
    const double before = chart.scaleX;
    // Builds the events by hand to control the native scan code, which names the physical key
    // whatever Shift makes of it. The text "+" goes with the plus key alone.
    const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers mods, quint32 scan) {
        QKeyEvent event(type, key, mods, scan, 0, 0, key == Qt::Key_Plus ? "+" : QString());
        QApplication::sendEvent(candles, &event);
    };
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50);
    send(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier, 21);
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50);
    // Another key value but the same scan code 21 as the press. Matching press and release by key
    // value would miss the pair, and the zoom would not happen.
    send(QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier, 21);
    drainEvents();
    EXPECT_GT(chart.scaleX, before) << "+ released as = after Shift";
    // The message is evaluated when the check fails, and then the list has an entry, so front() is
    // not called on an empty one.
    EXPECT_TRUE(searched.empty()) << searched.front();
    EXPECT_TRUE(engine_->window().findChildren<AddStockPanel*>("addStockPanel").empty());
}

// A picture saved by the user: the platform's save dialog is answered by the test, the logo
// streams and the reminders are recorded.
class HomeCaptureTest : public HomePageTest {
  protected:
    // One event of a logo stream: which of the two streams it came from and what it carried. True
    // shows the logo, an empty value hides it.
    struct Logo {
        EventCode code;
        std::optional<bool> value;
        bool operator==(const Logo&) const = default;
    };
    void SetUp() override {
        // The base comes first, as the channel and the ports below need the engine it creates.
        HomePageTest::SetUp();
        ImageMgr::load([](bool ok) { EXPECT_TRUE(ok); });
        engine::PortRegistry::current().install<KLineNetwork>(std::make_shared<HomeNoHistory>());
        engine::MethodChannel(engine_->platformMessenger(), "file_selector")
            .setMethodCallHandler([this](const engine::MethodCall& call, auto reply) {
                // The one method the capture uses. Others are answered as not implemented, so an
                // unexpected call gets a reply instead of waiting for one.
                if (call.method != "getSavePath") {
                    reply->notImplemented();
                    return;
                }
                asked.push_back(call.arguments);
                // Without an answer the reply is an empty value, which is how the dialog reports
                // that the user cancelled. Tests therefore set `answer` before they post the
                // request.
                reply->success(answer ? engine::EncodableValue(*answer) : engine::EncodableValue());
            });
        GlobalDialogs::setDialogPresenter(overlays_);
        // Both streams are observed, so a capture of one chart that showed the window's logo by
        // mistake would be seen.
        for (EventCode code : {EventCode::showCaptureLogo, EventCode::showPanelCaptureLogo})
            listening_.push_back(EventDispatch::GetInstance().getStream<bool>(code).listen(
                [this, code](const std::optional<bool>& v) {
                    logos.push_back({code, v});
                }));
        listening_.push_back(
            observe(topics::kAddRemindInfo, [this](const std::shared_ptr<RemindData>& remind) {
                reminders.push_back(remind->strMsg);
            }));
    }
    // Runs the window's loop, as the application does, until `done` or the time is up.
    bool pumpUntil(const std::function<bool()>& done, int ms = 2000) {
        // The scope is left while the loop runs, so that queued work has to find its engine as it
        // does in the application; it is entered again afterwards because the rest of the test
        // uses the current engine. Capture tests need this version and not the helper of the same
        // name.
        scope_.reset();
        const bool ok = engine::testing::pumpUntil(done, std::chrono::milliseconds(ms));
        scope_.emplace(*engine_);
        return ok;
    }
    // Below the temporary directory, so the pictures go with it at the end of the test.
    std::string pathOf(const char* name) const { return (dir_.path() + "/" + name).toStdString(); }

    std::optional<std::string> answer;
    std::vector<engine::EncodableValue> asked;
    std::vector<Logo> logos;
    std::vector<std::string> reminders;
    std::shared_ptr<HomeSuccessLog> overlays_ = std::make_shared<HomeSuccessLog>();
    // Declared last and so destroyed first: the subscriptions go before the vectors their
    // callbacks write into.
    std::vector<engine::Subscription> listening_;
};

TEST_F(HomeCaptureTest, ACancelledSaveDialogDoesNothing) {
    open();
    // The seconds before and after the request enclose the moment the name was made, so the test
    // needs no fixed clock.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    post(topics::kCapture, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return asked.size() == 1; }));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    // "澜策" and the Unix seconds, a PNG file; pictures only.
    const auto* name = asked[0].member("suggestedName");
    ASSERT_TRUE(name && name->as<std::string>());
    const QString suggested = QString::fromStdString(*name->as<std::string>());
    ASSERT_TRUE(suggested.startsWith(QString::fromUtf8("澜策")) && suggested.endsWith(".png"))
        << suggested.toStdString();
    bool number = false;
    // Takes off the two characters in front and the four of ".png", six together: from
    // "澜策1797510600.png", 16 characters long, ten digits remain.
    const qint64 seconds = suggested.mid(2, suggested.size() - 6).toLongLong(&number);
    EXPECT_TRUE(number && seconds >= before && seconds <= after) << suggested.toStdString();
    const auto* types = asked[0].member("acceptedTypeGroups");
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(*types, (engine::EncodableValue(engine::EncodableList{engine::EncodableMap{
                          {"label", "图片"}, {"extensions", engine::EncodableList{"png"}}}})));
    // A condition that stays false makes this a plain wait of 300 ms, in which a capture that
    // ignored the cancel would show its logo or write its file.
    pumpUntil([] { return false; }, 300);
    EXPECT_TRUE(logos.empty());
    EXPECT_TRUE(overlays_->successes.empty());
    EXPECT_TRUE(reminders.empty());
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.png"}).isEmpty());
}

TEST_F(HomeCaptureTest, AChosenPathGetsThePictureWhileTheLogoShows) {
    // Names the selected chart through the saved list, so there is a cell to take the second
    // picture from.
    UserDefault::SetStringForKey("chart", R"([{"code":"rb2410.SHF","timeType":2,"using":true}])");
    HomePage& page = open();
    auto* grid = find<ChartPanelMaster>("chartPanelMaster");
    KLineParse* selected = ChartManager::GetInstance().getSelectChart();
    ASSERT_TRUE(grid && selected);
    ChartPanel* cell = grid->cellOf(selected);
    ASSERT_NE(cell, nullptr);
    QWidget* content = find<QWidget>("homeContent");
    ASSERT_NE(content, nullptr);
    // Searches direct children only, as the chart cells further down have logos of their own and
    // one of them could be taken for the window's.
    CaptureLogo* windowLogo =
        content->findChild<CaptureLogo*>("captureLogo", Qt::FindDirectChildrenOnly);
    ASSERT_NE(windowLogo, nullptr);
    struct Case {
        const char* what;
        const char* file;
        // Posts the request.
        std::function<void()> ask;
        EventCode code;
        CaptureLogo* logo;
        // The region the picture shows.
        QWidget* region;
    };
    const Case cases[] = {
        {"the whole window", "window.png", [] { post(topics::kCapture, nullptr); },
         EventCode::showCaptureLogo, windowLogo, page.shotController().globalKey()},
        {"the selected chart, from the grid's command", "chart.png",
         [] { post(topics::kCaptureChart); }, EventCode::showPanelCaptureLogo, cell->captureLogo(),
         cell->shotBoundary()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's records run on from one case to the next; emptied here, the positions 0
        // and 1 below mean this case's events.
        logos.clear();
        overlays_->successes.clear();
        ASSERT_NE(c.region, nullptr);
        // Set before the request, because the handler answers from it as soon as the dialog is
        // asked for.
        answer = pathOf(c.file);
        c.ask();
        ASSERT_TRUE(pumpUntil([&] { return !logos.empty(); }));
        EXPECT_EQ(logos[0], (Logo{c.code, true}));
        EXPECT_TRUE(c.logo->isVisible());
        // The picture waits for the logo to be drawn.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(*answer)));
        // The success message comes after the file is written, so the picture can be read from
        // here on.
        ASSERT_TRUE(pumpUntil([&] { return !overlays_->successes.empty(); }));
        EXPECT_EQ(overlays_->successes, std::vector<std::string>{S().saveSuccess().toStdString()});
        const QImage picture(QString::fromStdString(*answer), "PNG");
        ASSERT_FALSE(picture.isNull());
        // The picture is in device pixels: on a screen with a ratio of 2 a region of 1280 x 720
        // gives 2560 x 1440.
        EXPECT_EQ(picture.size(), c.region->size() * c.region->devicePixelRatioF());
        QDir().mkpath(QDir::temp().filePath("capture-shots"));
        // A copy for the eye that stays after the test's own directory is gone; nothing is checked
        // against it.
        picture.save(QDir::temp().filePath("capture-shots/home_") + c.file);
        // Waits for the second event, as the logo is hidden only after the picture has been taken.
        ASSERT_TRUE(pumpUntil([&] { return logos.size() == 2; }));
        EXPECT_EQ(logos[1], (Logo{c.code, std::nullopt}));
        EXPECT_FALSE(c.logo->isVisible());
        EXPECT_TRUE(reminders.empty());
        // The saved picture carries the logo: without it the region looks otherwise.
        const auto bare = ShotController::renderPng(*c.region, c.region->devicePixelRatioF());
        ASSERT_TRUE(bare.ok());
        // Both are brought to one format first: QImage counts images of different formats as
        // unequal, and the check would then pass without saying anything about the logo.
        EXPECT_NE(QImage::fromData(bare.value().data(), static_cast<int>(bare.value().size()))
                      .convertToFormat(QImage::Format_ARGB32),
                  picture.convertToFormat(QImage::Format_ARGB32));
    }
    // The whole window's picture is the whole content.
    EXPECT_EQ(page.shotController().globalKey()->size(), page.size());
}

TEST_F(HomeCaptureTest, AnUnwritablePathShowsTheErrorAndHidesTheLogo) {
    open();
    // The folder does not exist and nobody creates it, so writing the file fails although the
    // dialog gave a path.
    answer = pathOf("missing/folder/shot.png");
    post(topics::kCapture, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return logos.size() == 2; }));
    // The same pair of events as on success: the logo must go away whichever way the capture ends.
    EXPECT_EQ(logos, (std::vector<Logo>{{EventCode::showCaptureLogo, true},
                                        {EventCode::showCaptureLogo, std::nullopt}}));
    ASSERT_EQ(reminders.size(), 1u);
    // The message formatted with an empty reason gives the fixed beginning; the reminder has to
    // start with it and be longer, the rest being the reason, whose wording depends on the system.
    const std::string head = intl::formatText(Own().captureFailedRetry(), {""}).toStdString();
    EXPECT_TRUE(reminders[0].starts_with(head)) << reminders[0];
    EXPECT_GT(reminders[0].size(), head.size()) << "with the reason";
    EXPECT_TRUE(overlays_->successes.empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(*answer)));
}

// The slide question takes the keys for its fields; whichever way it ends, they go back to the
// home page, so the next arrow slides the chart instead of going nowhere. (The capture
// fixture gives the chart its history port.)
TEST_F(HomeCaptureTest, AfterTheSlideQuestionTheKeysGoBackToTheHomePage) {
    UserDefault::SetStringForKey("chart", R"([{"code":"rb2410.SHF","timeType":2,"using":true}])");
    HomePage& page = open();
    ASSERT_NE(ChartManager::GetInstance().getSelectChart(), nullptr);
    // The question's body, while it shows.
    const auto question = [this]() -> QWidget* {
        for (QWidget* w : engine_->window().findChildren<QWidget*>("directionKeyPanel"))
            if (w->isVisible()) return w;
        return nullptr;
    };
    // Cancel comes first and OK last, so the checks after the loop see what OK stored.
    for (const char* answer : {"directionCancel", "directionOk"}) {
        SCOPED_TRACE(answer);
        // Put back to false in each round, since the question is asked only as long as the sliding
        // has not been agreed to.
        SettingData::GetInstance().scrollKLine.setValue(false);
        page.setFocus();
        drainEvents();
        QTest::keyClick(&page, Qt::Key_Left);
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return question() != nullptr; }))
            << "the first arrow did not ask";
        QWidget* asked = question();
        auto* field = asked->findChild<QLineEdit*>("directionLeft");
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Selects the old number so that "5" replaces it; otherwise the digit would be added to
        // what stands there.
        field->selectAll();
        drainEvents();
        QTest::keyClicks(field, "5");
        auto* button = asked->findChild<QWidget*>(answer);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return question() == nullptr; }))
            << "the question stayed";
        // The focus may return a little after the panel has gone, so it is waited for and not read
        // at once.
        EXPECT_TRUE(engine::testing::pumpUntil([&] {
            return QApplication::focusWidget() == &page;
        })) << "the keys stayed with "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
    }
    EXPECT_TRUE(SettingData::GetInstance().scrollKLine.get());
    // Shows that the typed 5 was taken over and not the number the field opened with.
    EXPECT_EQ(SettingData::GetInstance().leftCount.get(), 5);
    // The answer holds: the next arrow slides without asking again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    // That something does not appear can be checked only after it had the time to, hence the fixed
    // wait.
    engine::testing::wait(300);
    EXPECT_EQ(question(), nullptr) << "the arrow asked again";
}

}  // namespace
}  // namespace quillon
