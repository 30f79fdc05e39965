// The main window's frame as the user meets it: the left toolbar's items, the side panels beside
// the charts, the quote wall, the trading docks' items and their checks, the first-run tour, and
// full screen by the keys.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <functional>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/future_log.h"
#include "app/PCData/config.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/shell/account_cards.h"
#include "app/PCUI/shell/futu_open_panel.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/shell/showcase_page.h"
#include "app/PCUI/tests/shell/shell_fixture.h"
#include "app/PCUI/trading/dock/bottom_panel_master.h"
#include "app/PCUI/update_dialog.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

using testing::ShellFixture;

// Side panels and a quote wall that say which tag they are.
struct LabelScreens final : LeftPanelScreens {
    QWidget* makePanel(int tag, QWidget* parent) override {
        ++made[static_cast<std::size_t>(tag)];
        auto* panel = new QLabel(QString::number(tag), parent);
        panel->setObjectName(QStringLiteral("side_%1").arg(tag));
        return panel;
    }
    std::array<int, 5> made{};
};

struct FuturesLogin final : FuturesAccountFigures {
    bool loggedIn() override { return logged; }
    std::string brokerName() override { return "演示期货"; }
    bool isSimulated() override { return false; }
    std::string getShowTotalData(int) override { return "0.00"; }
    void openAccountInfoPage(QWidget*) override {}
    bool logged = false;
};

struct CountingRoot final : HomeRoot {
    void showLoginPage(const std::string&) override {}
    void showLoginPopup() override { ++popups; }
    int popups = 0;
};

class LeftPanelTest : public ShellFixture {
  protected:
    void beforeHome() override {
        engine::PortRegistry& ports = engine::PortRegistry::current();
        if (withScreens_) ports.install<LeftPanelScreens>(screens_);
        ports.install<FuturesAccountFigures>(futures_);
        ports.install<HomeRoot>(root_);
        UserData::GetInstance().setIsVisitor(visitor_);
    }
    MyRefreshIcon* item(int tag) const {
        return engine_->window().findChild<MyRefreshIcon*>(QStringLiteral("leftItem_%1").arg(tag));
    }
    // A click in the middle of the item's box.
    void tap(int tag) {
        MyRefreshIcon* icon = item(tag);
        ASSERT_NE(icon, nullptr) << tag;
        click(icon, QPoint(icon->width() / 2, UiScale::px(MyRefreshIcon::kBoxHeight) / 2));
    }
    std::vector<bool> flags() const {
        std::vector<bool> out;
        for (int tag = 0; tag < LeftPanel::kItemCount; ++tag)
            out.push_back(item(tag) && item(tag)->selected());
        return out;
    }
    QWidget* side(int tag) const {
        QWidget* w = find(QStringLiteral("side_%1").arg(tag).toUtf8().constData());
        return w && w->isVisible() ? w : nullptr;
    }
    QWidget* chartArea() const { return find("chartPanelMaster"); }

    bool withScreens_ = true;
    bool visitor_ = false;
    std::shared_ptr<LabelScreens> screens_ = std::make_shared<LabelScreens>();
    std::shared_ptr<FuturesLogin> futures_ = std::make_shared<FuturesLogin>();
    std::shared_ptr<CountingRoot> root_ = std::make_shared<CountingRoot>();
};

TEST(LeftPanelIcons, TheIconFollowsTheSkinAndTheSelection) {
    struct Case {
        int tag;
        bool selected;
        int skin;
        const char* path;
    } cases[] = {
        {0, false, 1, "img/left/homeIcon_1.png"},    {0, false, 0, "img/left/homeIcon_1_day.png"},
        {0, true, 1, "img/left/homeIcon_1_sel.png"}, {0, true, 0, "img/left/homeIcon_1_sel.png"},
        {6, false, 2, "img/left/homeIcon_7.png"},    {6, false, 0, "img/left/homeIcon_7_day.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MyRefreshIcon::iconPath(c.tag, c.selected, c.skin), c.path);
    }
}

TEST_F(LeftPanelTest, TheSevenItemsCarryTheirLabelsInTagOrder) {
    const char* labels[] = {"自选", "快讯", "日历", "报价", "视频", "期货", "模拟"};
    for (int tag = 0; tag < LeftPanel::kItemCount; ++tag) {
        ASSERT_NE(item(tag), nullptr) << tag;
        EXPECT_EQ(item(tag)->label(), QString::fromUtf8(labels[tag]));
        EXPECT_EQ(item(tag)->tag(), tag);
    }
    EXPECT_EQ(flags(), std::vector<bool>(7, false));
    // The host takes no room while nothing is open.
    EXPECT_EQ(LeftPanelMaster::getWidth(), 0);
    EXPECT_EQ(chartArea()->mapTo(page_, QPoint()).x(), find("leftPanel")->width() + 2);
}

TEST_F(LeftPanelTest, TwoSidePanelsStandSideBySideTheWatchListFirst) {
    const int chartX = chartArea()->mapTo(page_, QPoint()).x();
    tap(kLeftFavorites);
    tap(kLeftNews);
    ASSERT_TRUE(side(0) && side(1));
    EXPECT_LT(side(0)->mapTo(page_, QPoint()).x(), side(1)->mapTo(page_, QPoint()).x());
    EXPECT_EQ(side(0)->width(), 320);
    EXPECT_EQ(side(1)->width(), 348);
    EXPECT_EQ(LeftPanelMaster::getWidth(), 322 + 350);
    EXPECT_EQ(chartArea()->mapTo(page_, QPoint()).x(), chartX + 672);
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, false, false, false, false, false}));

    // Closing keeps the panel for the next opening.
    tap(kLeftFavorites);
    EXPECT_EQ(side(0), nullptr);
    EXPECT_EQ(LeftPanelMaster::getWidth(), 350);
    tap(kLeftFavorites);
    EXPECT_NE(side(0), nullptr);
    EXPECT_EQ(screens_->made[0], 1);
}

TEST_F(LeftPanelTest, TheQuoteWallGivesWayToASidePanelButLeavesThePanelsOpen) {
    tap(kLeftQuoteWall);
    run();
    EXPECT_TRUE(LeftPanelMaster::bShowQuoteWall());
    ASSERT_NE(side(3), nullptr);
    auto* layer = find("quoteWallLayer");
    EXPECT_EQ(layer->size(), layer->parentWidget()->size());

    // Opening a side panel puts the wall away and clears its item.
    tap(kLeftVideo);
    run();
    EXPECT_FALSE(LeftPanelMaster::bShowQuoteWall());
    EXPECT_EQ(side(3), nullptr);
    EXPECT_NE(side(4), nullptr);
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false, true, false, false}));

    // The wall comes back over the open panel, which stays.
    tap(kLeftQuoteWall);
    run();
    EXPECT_NE(side(3), nullptr);
    EXPECT_NE(side(4), nullptr);
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, true, true, false, false}));

    // An instrument picked elsewhere closes the wall.
    send([] { post(topics::kCloseQuotePanel); });
    EXPECT_FALSE(LeftPanelMaster::bShowQuoteWall());
    EXPECT_EQ(side(3), nullptr);
    EXPECT_FALSE(item(kLeftQuoteWall)->selected());
}

TEST_F(LeftPanelTest, NoticesToggleTheItemsTheyName) {
    // "openLeft" on an open panel changes nothing.
    send([] { post(topics::kOpenLeft, 4); });
    EXPECT_NE(side(4), nullptr);
    send([] { post(topics::kOpenLeft, 4); });
    EXPECT_NE(side(4), nullptr);
    EXPECT_TRUE(item(kLeftVideo)->selected());

    // With the wall shown, "openLeft" puts it away first.
    tap(kLeftQuoteWall);
    send([] { post(topics::kOpenLeft, 2); });
    EXPECT_FALSE(LeftPanelMaster::bShowQuoteWall());
    EXPECT_FALSE(item(kLeftQuoteWall)->selected());
    EXPECT_NE(side(2), nullptr);

    // The panels' own close buttons toggle their item.
    send([] { post(topics::kTapLeftPanel, 2); });
    EXPECT_EQ(side(2), nullptr);
    EXPECT_FALSE(item(kLeftCalendar)->selected());
}

TEST_F(LeftPanelTest, EveryToggleGoesToTheUsageLog) {
    FutureLog& log = FutureLog::GetInstance();
    const std::size_t before = log.cacheSize();
    tap(kLeftCalendar);
    send([] { post(topics::kTapLeftPanel, 2); });
    // A click the rules refuse is not a toggle.
    tap(kLeftFutures);
    EXPECT_EQ(log.cacheSize(), before + 2);
}

TEST_F(LeftPanelTest, OneDockAtATimeAndTheFuturesDockWaitsForItsLogin) {
    std::vector<topics::Json> told;
    auto heard =
        observe(topics::kChangeBottomShow, [&](const topics::Json& data) { told.push_back(data); });
    // Not logged in to the futures account: its login opens in the centre instead.
    tap(kLeftFutures);
    EXPECT_FALSE(item(kLeftFutures)->selected());
    EXPECT_TRUE(told.empty());
    run(600);
    EXPECT_NE(engine_->window().findChild<QWidget*>("futuOpenPanel"), nullptr);
    // The login succeeds: the item opens the dock by itself.
    send([] { post(topics::kDaraDedovSuccess); });
    EXPECT_TRUE(item(kLeftFutures)->selected());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (topics::Json{{"tag", 5}, {"show", true}}));

    // The simulated dock takes the futures dock's place.
    tap(kLeftSimulated);
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false, false, false, true}));
    EXPECT_EQ(BottomPanelMaster::vtIsShowPanel(), (std::array<bool, 2>{false, true}));
    // A rebuilt toolbar shows the same.
    page_->rebuild();
    run();
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false, false, false, true}));

    // The quick-order shortcut opens the futures dock, now with its login done.
    futures_->logged = true;
    send([] { post(topics::kPopShowFutu); });
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false, false, true, false}));
    send([] { post(topics::kPopShowFutu); });
    EXPECT_TRUE(item(kLeftFutures)->selected());
    // The side panels never hear of the docks.
    EXPECT_EQ(LeftPanelMaster::getWidth(), 0);
    heard.cancel();
}

class VisitorLeftPanelTest : public LeftPanelTest {
  protected:
    VisitorLeftPanelTest() { visitor_ = true; }
};

TEST_F(VisitorLeftPanelTest, AVisitorIsSentToTheLoginByEitherDock) {
    for (int tag : {kLeftFutures, kLeftSimulated}) {
        SCOPED_TRACE(tag);
        const int before = root_->popups;
        tap(tag);
        EXPECT_EQ(root_->popups, before + 1);
        EXPECT_EQ(flags(), std::vector<bool>(7, false));
    }
    // The side panels need no login.
    tap(kLeftNews);
    EXPECT_NE(side(1), nullptr);
}

class MissingScreensTest : public LeftPanelTest {
  protected:
    MissingScreensTest() { withScreens_ = false; }
};

TEST_F(MissingScreensTest, AnItemWithoutItsScreenShowsNothingAndDoesNotStayLit) {
    const int chartX = chartArea()->mapTo(page_, QPoint()).x();
    for (int tag : {kLeftFavorites, kLeftNews, kLeftCalendar, kLeftQuoteWall, kLeftVideo}) {
        SCOPED_TRACE(tag);
        tap(tag);
        run();
        EXPECT_FALSE(item(tag)->selected());
        EXPECT_FALSE(LeftPanelMaster::bShowQuoteWall());
        EXPECT_EQ(LeftPanelMaster::getWidth(), 0);
        EXPECT_EQ(chartArea()->mapTo(page_, QPoint()).x(), chartX);
        EXPECT_FALSE(find("quoteWallLayer")->isVisible());
    }
}

TEST_F(LeftPanelTest, ALowWindowPutsTheItemsInOneScrollingList) {
    // Caption 25 and top bar 60 at scale 1: seven items need 441.
    struct Case {
        int height;
        bool oneList;
    } cases[] = {{480, true}, {525, true}, {526, false}, {600, false}, {900, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        engine_->window().resize(1200, c.height);
        page_->setGeometry(0, 0, 1200, c.height);
        run();
        auto* bar = static_cast<LeftPanel*>(find("leftPanel"));
        EXPECT_EQ(bar->inOneList(), c.oneList);
        EXPECT_EQ(bar->findChild<QScrollArea*>("leftPanelScroll") != nullptr, c.oneList);
        ASSERT_NE(item(kLeftFutures), nullptr);
        const int futuresY = item(kLeftFutures)->mapTo(bar, QPoint()).y();
        const int videoBottom =
            item(kLeftVideo)->mapTo(bar, QPoint()).y() + item(kLeftVideo)->height();
        // In one list the docks follow the panels; else they stand at the bottom.
        if (c.oneList) {
            EXPECT_EQ(futuresY, videoBottom);
        } else if (c.height >= 600) {
            EXPECT_GT(futuresY, videoBottom);
            EXPECT_EQ(
                item(kLeftSimulated)->mapTo(bar, QPoint()).y() + item(kLeftSimulated)->height(),
                bar->height() - 12);
        }
    }
}

class FirstStartTest : public LeftPanelTest {
  protected:
    FirstStartTest() { tourSeen_ = false; }
};

TEST_F(FirstStartTest, TheTourCoversTheWindowOverTheOpenWatchListAndGoesForGood) {
    run(100);
    auto* tour = engine_->window().findChild<ShowcasePage*>("showcasePage");
    ASSERT_NE(tour, nullptr);
    EXPECT_TRUE(tour->isVisible());
    EXPECT_EQ(tour->size(), engine_->window().size());
    // The watch list the tour points at is open.
    EXPECT_TRUE(item(kLeftFavorites)->selected());
    EXPECT_NE(side(0), nullptr);
    // The close button, as a user clicks it.
    click(tour, tour->closeRect().center());
    for (int i = 0; i < 40 && engine_->window().findChild<ShowcasePage*>("showcasePage"); ++i)
        run(100);
    EXPECT_EQ(engine_->window().findChild<ShowcasePage*>("showcasePage"), nullptr);
    EXPECT_FALSE(SettingData::GetInstance().showcase);
    // The next start finds it off: the stored table says so.
    const auto stored =
        nlohmann::ordered_json::parse(UserDefault::GetStringForKey("setting", ""), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.value("showcase", true), false);
}

TEST_F(FirstStartTest, ANewerVersionWaitsForTheTourToClose) {
    Config::GetInstance().set("WinVerUrl", "http://updates.test/ver.json");
    http_->script.push_back(
        {"ver.json", testing::FakeHttp::answer(200, R"({"ver":9999,"msg":["new"],"zipurl":"z"})")});
    const auto updates = [this] { return engine_->window().findChildren<UpdateDialog*>().size(); };
    run(1300);
    auto* tour = engine_->window().findChild<ShowcasePage*>("showcasePage");
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(updates(), 0u);
    click(tour, tour->closeRect().center());
    // It comes within a second or two of the tour's end (retries are a second apart).
    for (int i = 0; i < 40 && updates() == 0; ++i)
        run(100);
    EXPECT_EQ(updates(), 1u);
}

TEST_F(LeftPanelTest, F11GoesFullScreenWithTheChartsAloneAndEscapeComesBack) {
    const auto key = [this](Qt::Key k) {
        scope_.reset();
        page_->setFocus();
        QTest::keyClick(page_, k);
        testing::drainEvents();
        scope_.emplace(*engine_);
    };
    tap(kLeftNews);
    key(Qt::Key_F11);
    EXPECT_TRUE(SettingData::GetInstance().fullScreen);
    EXPECT_TRUE(page_->isFullScreen());
    for (const char* gone :
         {"captionPanel", "topPanel", "leftPanel", "leftPanelMaster", "quoteWallLayer"})
        EXPECT_EQ(find(gone), nullptr) << gone;
    ASSERT_NE(chartArea(), nullptr);
    EXPECT_EQ(QRect(chartArea()->mapTo(page_, QPoint()), chartArea()->size()), page_->rect());
    // The quote wall cannot come over the full-screen charts.
    send([] { post(topics::kTapLeftPanel, 3); });
    EXPECT_EQ(find("quoteWallLayer"), nullptr);
    send([] { post(topics::kTapLeftPanel, 3); });

    key(Qt::Key_Escape);
    EXPECT_FALSE(SettingData::GetInstance().fullScreen);
    EXPECT_FALSE(page_->isFullScreen());
    ASSERT_NE(find("captionPanel"), nullptr);
    // The side panel opened before is still there.
    EXPECT_TRUE(item(kLeftNews)->selected());
    EXPECT_NE(side(1), nullptr);
    EXPECT_EQ(LeftPanelMaster::getWidth(), 350);
    // So does a new skin.
    send([] { post(topics::kThemeMode); });
    EXPECT_TRUE(item(kLeftNews)->selected());
    EXPECT_NE(side(1), nullptr);
}

// A skin change or a full-screen round trip makes the home page again: the news and video panels
// are the same panels after it, open or closed, while the others are made again.
TEST_F(LeftPanelTest, TheNewsAndVideoPanelsOutliveARebuildOfTheHomePage) {
    const auto key = [this](Qt::Key k) {
        scope_.reset();
        page_->setFocus();
        QTest::keyClick(page_, k);
        testing::drainEvents();
        scope_.emplace(*engine_);
    };
    tap(kLeftFavorites);
    tap(kLeftNews);
    tap(kLeftVideo);
    const QPointer<QWidget> news = side(kLeftNews);
    const QPointer<QWidget> video = side(kLeftVideo);
    ASSERT_TRUE(news && video && side(kLeftFavorites));
    const std::vector<std::pair<const char*, std::function<void()>>> rebuilds = {
        {"skin", [&] { send([] { post(topics::kThemeMode); }); }},
        {"full screen and back",
         [&] {
             key(Qt::Key_F11);
             EXPECT_EQ(side(kLeftNews), nullptr);
             key(Qt::Key_Escape);
         }},
    };
    int made = 1;
    for (const auto& [what, rebuild] : rebuilds) {
        SCOPED_TRACE(what);
        rebuild();
        testing::drainEvents();
        EXPECT_EQ(side(kLeftNews), news.data());
        EXPECT_EQ(side(kLeftVideo), video.data());
        EXPECT_EQ(screens_->made[kLeftNews], 1);
        EXPECT_EQ(screens_->made[kLeftVideo], 1);
        EXPECT_EQ(screens_->made[kLeftFavorites], ++made);
        EXPECT_EQ(LeftPanelMaster::getWidth(), 320 + 2 + 348 + 2 + 320 + 2);
    }
    // Closed across a rebuild, it comes back as it was.
    tap(kLeftVideo);
    EXPECT_EQ(side(kLeftVideo), nullptr);
    send([] { post(topics::kThemeMode); });
    testing::drainEvents();
    tap(kLeftVideo);
    EXPECT_EQ(side(kLeftVideo), video.data());
    EXPECT_EQ(screens_->made[kLeftVideo], 1);
}

}  // namespace
}  // namespace quillon
