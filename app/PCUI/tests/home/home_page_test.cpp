// The home page as the user meets it: its regions at each scale, typed codes, the layout chooser
// and the notices that end a login.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/home/home_page.h"
#include "app/PCUI/home/home_root.h"
#include "app/PCUI/home/home_subscribe.h"
#include "app/PCUI/home/min_quote_request.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/layout_panel.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/shell/top_panel.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;

struct HomeRecordingRoot final : HomeRoot {
    void showLoginPage(const std::string& message) override { loginPages.push_back(message); }
    void showLoginPopup() override { ++popups; }
    std::vector<std::string> loginPages;
    int popups = 0;
};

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
        engine::PortRegistry& ports = engine::PortRegistry::current();
        ports.install<HomeRoot>(root_);
        ports.install<SubscriptionGateway>(gateway_);
        ports.install<AccountNetwork>(Apis::accountNetwork());
        StockData& stocks = StockData::GetInstance();
        rb_ = &stocks.addStock(std::make_unique<StockInfo>("rb2410", "SHF", "螺纹钢2410"));
        cl_ = &stocks.addStock(std::make_unique<StockInfo>("CL", "NYM", "美原油"));
        stocks.setLoaded(true);
        rb_->strPrice = "3456";
        ChartManager::GetInstance().setStockInfo(ChartManager::GetInstance().chartAt(0), rb_);
        ChartManager::GetInstance().setSelect(ChartManager::GetInstance().chartAt(0));
        engine_->window().resize(1280, 720);
    }
    void TearDown() override {
        delete page_;
        drainEvents();
        scope_.reset();
        delete engine_;
    }
    HomePage& open() {
        page_ = new HomePage(&engine_->window());
        page_->setGeometry(0, 0, 1280, 720);
        engine_->window().show();
        page_->show();
        drainEvents();
        return *page_;
    }
    template <class T>
    T* find(const char* name) const {
        return page_->findChild<T*>(QString::fromUtf8(name));
    }

    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<testing::FakeHttp> http_;
    std::shared_ptr<HomeRecordingRoot> root_;
    std::shared_ptr<HomeCountingGateway> gateway_;
    HomePage* page_ = nullptr;
    StockInfo* rb_ = nullptr;
    StockInfo* cl_ = nullptr;
};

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
        const TabGeometry g = TabGeometry::of(c.n, c.width, 380, c.s);
        EXPECT_EQ(g.compressed, c.compressed);
        EXPECT_DOUBLE_EQ(g.pitch, c.pitch);
    }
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
        GlobalStartup::ScopedScale scoped(scale);
        HomePage& page = open();
        auto* caption = find<CaptionPanel>("captionPanel");
        auto* top = find<TopPanel>("topPanel");
        auto* left = find<LeftPanel>("leftPanel");
        auto* chart = find<ChartPanelMaster>("chartPanelMaster");
        ASSERT_TRUE(caption && top && left && chart);
        EXPECT_EQ(caption->height(), static_cast<int>(std::lround(25 * scale)));
        EXPECT_EQ(top->height(), static_cast<int>(60 * scale));
        EXPECT_EQ(left->width(), static_cast<int>(56 * scale));
        EXPECT_EQ(chart->mapTo(&page, QPoint(0, 0)).x(), left->width() + 2);
        EXPECT_EQ(chart->mapTo(&page, QPoint(0, 0)).y(), caption->height() + top->height() + 2);
        for (int skin : {0, 1}) {
            SkinMgr::setSkinIndex(skin);
            page.rebuild();
            drainEvents();
            page.grab().save(QStringLiteral("home_page_%1_%2.png")
                                 .arg(static_cast<int>(scale * 100))
                                 .arg(skin == 0 ? "day" : "dark"));
        }
        delete page_;
        page_ = nullptr;
        drainEvents();
    }
}

TEST_F(HomePageTest, TheTabAndTheChartCellShowTheInstrumentAndAskForItsQuote) {
    open();
    auto* tab = find<StockButton>("stockButton0");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->chart()->pStockInfo, rb_);
    HomeSubscribe::tick();
    ASSERT_FALSE(gateway_->shorts.empty());
    EXPECT_EQ(gateway_->shorts.back(), std::vector<std::string>{"rb2410.SHF"});
    // After the gateway came back the sets go again though nothing changed.
    const std::size_t before = gateway_->shorts.size();
    post(topics::kNetConnectSuccess);
    EXPECT_EQ(gateway_->shorts.size(), before + 1);
}

TEST_F(HomePageTest, TypedTextOpensTheSearchOnlyWhenCommitted) {
    HomePage& page = open();
    std::vector<std::string> opened;
    int closes = 0;
    auto heard = observe(topics::kShortcutOpenStockByStr,
                         [&](const std::string& text) { opened.push_back(text); });
    auto closed = observe(topics::kClosePanel, [&](bool now) { closes += now ? 1 : 0; });
    page.updateEditingValue(QStringLiteral("螺纹"), true);  // still composing
    page.updateEditingValue(QStringLiteral("   "), false);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(closes, 0);
    QInputMethodEvent composing(QStringLiteral("luo"), {});
    QApplication::sendEvent(&page, &composing);
    EXPECT_TRUE(opened.empty());
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("螺纹"));
    QApplication::sendEvent(&page, &committed);
    EXPECT_EQ(opened, std::vector<std::string>{"螺纹"});
    EXPECT_EQ(closes, 1);
    heard.cancel();
    closed.cancel();
    ASSERT_NE(engine_->window().findChild<AddStockPanel*>("addStockPanel"), nullptr);
    post(topics::kClosePanel, true);
    drainEvents();

    // A key typed on the focused page opens the search with it; the search then has the keys.
    page.setFocus();
    QTest::keyClick(&page, Qt::Key_C, Qt::NoModifier);
    drainEvents();
    auto* panel = engine_->window().findChild<AddStockPanel*>("addStockPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->searchField()->text(), "c");
    ASSERT_FALSE(panel->results().empty());
    EXPECT_EQ(panel->results().front(), cl_);
    QTest::keyClick(panel->searchField(), Qt::Key_L);
    QTest::keyClick(panel->searchField(), Qt::Key_Return);
    drainEvents();
    // The selected chart now shows the picked instrument.
    EXPECT_EQ(ChartManager::GetInstance().getSelectChart()->pStockInfo, cl_);
}

TEST_F(HomePageTest, APickedLayoutIsStoredAndCutsTheChartArea) {
    open();
    auto* chart = find<ChartPanelMaster>("chartPanelMaster");
    auto* top = find<TopPanel>("topPanel");
    ASSERT_TRUE(chart && top);
    EXPECT_EQ(chart->cellList().size(), chart_layouts::cellsOf(chart->layoutType()).size());
    int posted = 0;
    auto heard = observe(topics::kSetLayoutType, [&] { ++posted; });
    top->openLayoutChooser();
    drainEvents();
    auto* chooser = engine_->window().findChild<LayoutPanel*>("layoutPanel");
    ASSERT_NE(chooser, nullptr);
    chooser->pick(8);
    drainEvents();
    EXPECT_EQ(SettingData::GetInstance().getLayoutType(), 8);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(chart->cellList().size(), 4u);
    heard.cancel();
}

TEST_F(HomePageTest, FullScreenKeepsOnlyTheChartsAndComesBack) {
    HomePage& page = open();
    SettingData::GetInstance().fullScreen.setValue(true);
    post(topics::kFullScreen);
    drainEvents();
    EXPECT_TRUE(page.isFullScreen());
    EXPECT_EQ(find<CaptionPanel>("captionPanel"), nullptr);
    EXPECT_EQ(find<TopPanel>("topPanel"), nullptr);
    EXPECT_NE(find<ChartPanelMaster>("chartPanelMaster"), nullptr);
    SettingData::GetInstance().fullScreen.setValue(false);
    post(topics::kFullScreen);
    drainEvents();
    EXPECT_FALSE(page.isFullScreen());
    EXPECT_NE(find<CaptionPanel>("captionPanel"), nullptr);
}

TEST_F(HomePageTest, AMiniQuoteRequestOpensItsInstrumentOnce) {
    open();
    std::vector<StockInfo*> opened;
    auto heard =
        observe(topics::kOpenStockInfoInSel, [&](StockInfo* stock) { opened.push_back(stock); });
    const std::string dir = GlobalStartup::getWritablePath();
    ASSERT_TRUE(MinQuoteRequest::write(dir, "CL.NYM"));
    HomePage::takeMinQuoteRequest();
    HomePage::takeMinQuoteRequest();
    ASSERT_TRUE(MinQuoteRequest::write(dir, "XX.NONE"));
    HomePage::takeMinQuoteRequest();
    EXPECT_EQ(opened, (std::vector<StockInfo*>{cl_, nullptr}));
    heard.cancel();
}

TEST_F(HomePageTest, OnlyASignInElsewhereEndsTheLogin) {
    open();
    post(topics::kDisconnect, 2);
    EXPECT_TRUE(root_->loginPages.empty());
    post(topics::kDisconnect, 1);
    EXPECT_EQ(root_->loginPages, std::vector<std::string>{"该帐户已在其他地方登录"});
    post(topics::kLoginGatewayFail, 7);
    EXPECT_EQ(root_->loginPages.back(), "网关登录失败，错误代码： 7");
}

}  // namespace
}  // namespace quillon
